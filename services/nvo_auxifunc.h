#pragma once
// nvo_auxifunc: the module program's stateless utility service. Input checks,
// the amount in Chinese capital characters, text layout and padding, pinyin
// initials, whole-file reading and writing in GBK, the issue report file,
// digit edit masks and row copying between data windows and data stores.
//
// A "character" here is one UTF-16 unit of the text, as the windows count
// them; a "byte" is one byte of the text's GBK form. Arguments that the
// callers may leave null are std::optional; a null behaves as the run time's
// null does (a null text has no length, a test on null is not taken).
//
// Files: a relative file name is taken inside the installation folder
// (of_get_systemdir), never the current folder. A write goes to a temporary
// file beside the target and is renamed over it, so a failed write leaves the
// old content (or no file) behind, never a cut-off one.
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class nvo_auxifunc {
public:
    using Text = std::optional<std::string>;

    // --- input checks ----------------------------------------------------------
    // Every character a digit; the empty and the null text pass.
    bool of_isfphm(const Text& as_fphm) const;
    bool of_isfpdm(const Text& as_fpdm) const { return of_isfphm(as_fpdm); }
    bool of_isnumber(const Text& as_number) const { return of_isfphm(as_number); }
    // ai_min..ai_max characters, all digits (a null bound skips its test).
    bool of_isswjgdm(const Text& as_swjgdm, std::optional<int> ai_min, std::optional<int> ai_max) const;
    // ai_min..ai_max characters, all ASCII digits or letters.
    bool of_isnsrdm(const Text& as_nsrdm, std::optional<int> ai_min, std::optional<int> ai_max) const;
    // Width: 2 for each character above code 255, else 1; a null text is 0.
    long of_string_len(const Text& as_data) const;
    // False at the first character of U+0080..U+00FF; as_returninfo gets
    // "含有非法字符：" and that character (shown under "错误信息" when ab_tip).
    bool of_isalpha(const Text& as_data, std::optional<bool> ab_tip, std::string& as_returninfo) const;
    // False (after "此税控盘目前无法使用本功能！") when the trimmed id has fewer than 15 GBK bytes.
    bool of_check_nsrdm(const Text& as_nsrdm) const;

    // --- amounts and text ------------------------------------------------------
    // 1001 -> "壹仟零壹元整", -3.2 -> "负数：叁元贰角", 0 -> "零元整",
    // 1e13 and beyond -> "Infinity"; a null amount gives "负数：".
    std::string of_numtocap(const std::optional<rt::Decimal>& adc_rmb) const;
    // The trimmed text in lines of at most al_len places (CR LF breaks).
    std::string of_get_string(const Text& as_str, std::optional<long> al_len) const;
    // Padded to al_len GBK bytes with the first byte of as_character, in front
    // (ai_type 0) or behind; never shortened.
    std::string of_fill_character(const Text& as_str, std::optional<int> ai_type, std::optional<long> al_len,
                                  const Text& as_character) const;
    // The leading digits (of_get_swjgdm) or ASCII letters and digits
    // (of_get_nsrdm), at most al_len characters.
    std::string of_get_swjgdm(const Text& as_swjgdm, std::optional<long> al_len) const;
    std::string of_get_nsrdm(const Text& as_nsrsbh, std::optional<long> al_len) const;
    // One letter (A..Z without I, U, V) per Chinese character in PRC pinyin
    // order, at most 25; never null.
    std::string of_get_initialspell(const Text& as_data) const;

    // --- files -----------------------------------------------------------------
    // Messages (when ab_tip): "文件不存在！", "文件名错误！", "打开文件失败！",
    // "读文件失败！", "写文件失败！" under "错误信息".
    bool of_readtxtfile(const Text& as_filename, std::string& as_data, bool ab_tip) const;   // lines joined
    bool of_writetxtfile(const Text& as_filename, const Text& as_data, bool ab_tip) const;
    bool of_readblobfile(const Text& as_filename, std::string& as_data, bool ab_tip) const;  // whole file from GBK
    // The whole file's bytes as they are, for a caller that judges their
    // encoding itself; the same messages as of_readblobfile.
    bool of_readfilebytes(const Text& as_filename, std::string& as_bytes, bool ab_tip) const;
    bool of_writeblobfile(const Text& as_filename, const std::optional<rt::Blob>& ablb_data, bool ab_tip) const;
    // The installation folder, without a trailing separator.
    std::string of_get_systemdir() const;

    // --- issue report ----------------------------------------------------------
    // Writes report/<fpbm>_<YYYYMMDD>_<skpbh>_<fpdm>_<fphm>.txt in the
    // installation folder: the sent record (as_front) above the one read back
    // (as_after) in blocks of 236 columns, each difference marked "#" and
    // counted ("TOTAL = n"). Name parts keep only ASCII letters, digits and
    // '-'; anything else becomes '-', so a part can never leave report/.
    // True when the file was written; false (no message) when the folder
    // cannot be made, a part is null or the file cannot be written.
    bool of_write_report(const Text& as_fpbm, const Text& as_skpbh, const std::optional<rt::Date>& as_date,
                         const Text& as_fpdm, const Text& as_fphm, const Text& as_front, const Text& as_after) const;
    // Adds one line to the same file: the invoice (type, issue date, disk,
    // code, number) and as_note, for a check that could not be made. False
    // when the file could not be written (or a part is null).
    bool of_write_report_note(const Text& as_fpbm, const Text& as_skpbh, const std::optional<rt::Date>& as_date,
                              const Text& as_fpdm, const Text& as_fphm, const std::string& as_note) const;
    // The path of_write_report writes to (nullopt when a part is null);
    // `namePrefix` (a constant of the program) leads the file name.
    static std::optional<std::string> reportPath(const Text& as_fpbm, const Text& as_skpbh,
                                                 const std::optional<rt::Date>& as_date, const Text& as_fpdm,
                                                 const Text& as_fphm, std::string_view namePrefix = {});
    // The report text itself (CR LF line ends, UTF-8 in memory).
    static std::string reportText(const std::string& fpbm, const std::string& skpbh, const rt::Date& date,
                                  const std::string& fpdm, const std::string& fphm, const Text& as_front,
                                  const Text& as_after);

protected:
    // How a program's export talks to its user and lays out its sheet.
    struct ExportManner {
        bool exclamation = false;          // its questions and notes carry the exclamation icon
        bool reportUnreplaceable = false;  // an existing target that cannot be replaced is named
        bool stateNouns = false;           // see fiservices::ExportStyle
        bool headerCountsCharacters = false;
    };
    bool saveToExcel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param,
                     const ExportManner& manner) const;

    // of_write_report under a file name led by `namePrefix`.
    bool writeReport(std::string_view namePrefix, const Text& as_fpbm, const Text& as_skpbh,
                     const std::optional<rt::Date>& as_date, const Text& as_fpdm, const Text& as_fphm,
                     const Text& as_front, const Text& as_after) const;

public:
    // --- spreadsheet export -------------------------------------------------------
    // Saves the rows as an .xlsx workbook the user names (see
    // spreadsheet_export.h for the sheet): "没有找到符合条件的数据！" with no
    // rows; false when the dialog is cancelled or an existing file is not to
    // be replaced; "保存数据失败" and false when the file cannot be written
    // (an existing one is then left whole). After a save it offers to open
    // the file with the desktop's program. as_param is the packed header text.
    // The form for a data-window control is in services/control_adapter.h.
    bool of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const;

    // --- edit masks and declared no-ops -----------------------------------------
    // Pairs of column name and digit count: one modify of "<col>.editmask.mask = \"###\" ".
    // False after "修改数据格式失败！" when the data window refuses it.
    bool of_fphm_setmask(rt::DataStore& adw_win, const std::vector<std::string>& as_param) const;
    void of_write_log(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) const {}
    bool of_printer_setup0000(rt::DataStore&, bool, int, int, int, int, int) const { return true; }

    // --- row copying -------------------------------------------------------------
    // Copies rows startrow..endrow (either order) of the source's copybuffer into
    // the target's targetbuffer before beforerow (0: after the last row), column
    // by column by name. 1, or nullopt when an argument is null. A filter or
    // delete target receives the rows without leaving a staging row in its
    // primary buffer. The calls for data-window controls are in
    // services/control_adapter.h.
    std::optional<int> of_rowscopy(rt::DataStore& source, std::optional<long> startrow, std::optional<long> endrow,
                                   std::optional<rt::Buffer> copybuffer, rt::DataStore& target,
                                   std::optional<long> beforerow, std::optional<rt::Buffer> targetbuffer) const;
};
