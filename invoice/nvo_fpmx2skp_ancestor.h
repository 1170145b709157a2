#pragma once
// nvo_fpmx2skp_ancestor: the device reads of the module's function windows
// (clock, invoice template, next invoice number, management data), the report
// data written to the tax-reporting disk, the usage hints, the XML text
// helpers and the spreadsheet export hand-off.
//
// Every device operation is one complete session of the module's device
// session (open with the cached PIN, one command, close); nothing stays open
// between calls. Results follow the session: 1 done, 0 the device failed
// (its text in as_returninfo); some reads answer -1 as documented below.
//
// Tax rates are percentages everywhere in the client (11 means 11 %); the
// device keeps thousandths, and the rate reader converts.
#include "base/nvo_ancestor.h"
#include "invoice/xml_text.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "services/nvo_auxifunc.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class nvo_skpcmd_inherit;

namespace rt { class DataWindow; }

namespace fiinvoice {
// Monitoring data (management record "01") that holds every field: at least
// 90 characters, real dates (YYYYMMDD) at 7-14, 53-60 and 61-68, hexadecimal
// digits in the amount and day fields. A record short of that is no record
// of limits of zero or dates of nothing.
bool monitoringRecordUsable(const std::string& record);
extern const char* const kMonitoringDataFault;   // "税控盘中的监控管理数据异常！"

// The spreadsheet export service (of_saveto_excel of the printer and export
// service): the list, the title and the packed header text. The program
// installs it; without one the hand-off reports that no export is available.
using SpreadsheetExport = std::function<bool(rt::DataStore& list, const std::string& title,
                                             const std::string& header)>;
void setSpreadsheetExport(SpreadsheetExport exporter);
const SpreadsheetExport& spreadsheetExport();

// The header text of a spreadsheet export: label/value pairs packed as
// 4-byte GBK length fields and texts, last pair first. A trailing label
// without value is dropped; an item over 9999 bytes is cut to its first
// 9999 bytes (whole characters only).
std::string packExportHeader(const std::vector<std::string>& pairs);
// The spreadsheet hand-off of both device-operation classes: 0 when the user
// declines "是否保存为Excel文件？", else 1 after the list went to the export
// service; with `restoreDir` the current folder is gs_systemdir again.
int saveListToSpreadsheet(rt::DataStore& list, const std::string& title, const std::vector<std::string>& pairs,
                          bool restoreDir);

// The void record: void date, the amount twice, five zero amounts (12 hex
// digits each), the voider (40 hex digits: the GBK bytes of the name's whole
// characters that fit 20 bytes, filled with blanks), then code and number as
// passed.
// False when the amount does not fit 12 hex digits (a negative amount takes
// the 48-bit two's complement, so no field ever widens).
bool buildVoidRecord(nvo_skpcmd_inherit& session, const std::optional<rt::Decimal>& adc_hjje,
                     const std::optional<rt::DateTime>& adt_zfrq, const std::optional<std::string>& as_zfr,
                     const std::string& as_fpdm, const std::string& as_fphm, bool trimName, std::string& record);
// Results of voiding one invoice number (of_fpkj_blankoutinvo):
constexpr int kVoided = 1;        // the disk holds the number voided
constexpr int kNotVoided = 0;     // it does not; the reason in as_returninfo
// The void command went out but its answer was lost, and the disk could not
// be asked afterwards: the number may or may not be voided. as_returninfo
// names code and number; the caller keeps its rows as they were and settles
// them by asking the disk again (of_read_fpmx_code) before going on.
constexpr int kVoidInDoubt = 2;

// What the disk holds under one invoice number, asked after a command whose
// answer was lost: nothing, the invoice read back (the device's 14-character
// head, characters 13-14 its state code "00".."04", then the record and its
// tax-control code), or unknown when the read itself failed (why).
struct NumberOnDisk {
    enum Kind { Unknown, Absent, Present } kind = Unknown;
    std::string readBack;
    std::string why;
    std::string state() const { return readBack.size() >= 14 ? readBack.substr(12, 2) : std::string(); }
};
NumberOnDisk askDisk(nvo_skpcmd_inherit& session, const std::string& disknumber, int swyy, int fplx,
                     const std::string& fpdm, const std::string& fphm, const rt::Date& day);

// Builds that record and voids the invoice with it: kVoided, kNotVoided
// (the reason in as_returninfo; "作废发票时，发票金额超出范围！" for an
// amount that does not fit) or kVoidInDoubt. A void whose answer was lost
// is settled by reading the number back: voided when the disk holds it as a
// voided invoice or voided blank, not voided when it holds it valid or not
// at all.
int voidInvoice(nvo_skpcmd_inherit& session, const std::string& as_nsrdm, const std::string& as_disknumber,
                int ai_swyy, int ai_fplx, const std::string& as_fpdm, const std::string& as_fphm,
                const std::optional<rt::Decimal>& adc_hjje, const std::optional<rt::DateTime>& adt_zfrq,
                const std::optional<std::string>& as_zfr, bool trimName, bool ab_tip, std::string& as_returninfo);
}

class nvo_fpmx2skp_ancestor : public nvo_ancestor, public fiinvoice::XmlTextMembers {
public:
    nvo_fpmx2skp_ancestor();                                  // the module's gnvo_skpcmd()
    explicit nvo_fpmx2skp_ancestor(nvo_skpcmd_inherit& session);

    nvo_auxifunc invo_auxifunc;

    // ---- clock, template, next number ---------------------------------------
    // 1 with adt_date (the device's day at 00:00:00) and adt_time; 0 when the
    // read fails or the clock text is no valid date and time
    // ("税控盘时钟异常：" + raw answer + " ！！").
    int of_read_skp_clock(const std::string& as_disknumber, int ai_swyy, int ai_fplx, rt::DateTime& adt_date,
                          rt::DateTime& adt_time, bool ab_tip, std::string& as_returninfo);
    // The four lengths of the current template (code, number, reversed code,
    // reversed number), from characters 15-16, 23-24, 31-32 and 39-40; 0 and
    // "税控盘中的发票模板数据异常！" when the template is too short or those
    // characters are not hex.
    int of_read_skp_fpmb(const std::string& as_disknumber, int ai_swyy, int ai_fplx, int& ai_len_jddm,
                         int& ai_len_jdhm, int& ai_len_tpdm, int& ai_len_tphm, bool ab_tip,
                         std::string& as_returninfo);
    // 1 code and next number of the first section; -1 none left there
    // ("没有可以使用的发票，请购买发票！"); 0 a device read failed.
    int of_read_skp_fphm(const std::string& as_disknumber, int ai_swyy, int ai_fplx, std::string& as_fpdm,
                         std::string& as_fphm, bool ab_null, bool ab_tip, std::string& as_returninfo);

    // ---- management data -----------------------------------------------------
    // 0 and kMonitoringDataFault (shown under "错误信息" when ab_tip) for a
    // record that is not usable (see monitoringRecordUsable).
    int of_read_skp_jksj(const std::string& as_disknumber, int ai_swyy, int ai_fplx, rt::DateTime& adt_kpzzrq,
                         rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe, rt::Decimal& adc_tpljjexe,
                         rt::DateTime& adt_sbsjqsrq, long& al_tpxdts, int& ai_jcypbz, bool ab_tip,
                         std::string& as_returninfo);
    // 1 may work; -1 the device date lies before the enabling date
    // ("未到启用时间(YYYY-MM-DD)！"). Device failures are always shown and
    // leave as_returninfo alone.
    int of_check_skp_qysj(const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                          const std::optional<rt::DateTime>& adt_date, const std::optional<rt::DateTime>& adt_time,
                          bool ab_tip, std::string& as_returninfo);
    // The declaration period as "YYYY-MM-DD" texts; 0 and the message
    // kMonitoringDataFault for a record that is not usable.
    int of_read_skp_sbrq(const std::string& as_disknumber, int ai_swyy, int ai_fplx, std::string& as_qsrq,
                         std::string& as_zzrq);
    // -1 when record "02" belongs to another disk (nothing assigned).
    int of_read_skp_nsrxx(const std::string& as_disknumber, int ai_swyy, int ai_fplx, std::string& as_dkdwmc,
                          std::string& as_dkdwdm, std::string& as_swjgmc, std::string& as_swjgdm, bool ab_tip,
                          std::string& as_returninfo);
    // The taxpayer number on the tax-reporting disk; -1 another disk's record.
    int of_read_csp_nsrxx(const std::string& as_disknumber, int ai_swyy, int ai_fplx, std::string& as_nsrdm,
                          bool ab_tip, std::string& as_returninfo);

    // ---- report data to the tax-reporting disk -------------------------------
    // Block 0 carries as_sjqm, then one block per day with details. A day
    // whose read fails for any reason other than "no details that day" stops
    // the report: 0 with the read's text in as_returninfo (shown when ab_tip).
    int of_write_bssj_fpmx(const std::string& as_nsrdm, const std::string& as_skpbh, const std::string& as_cspbh,
                           int ai_swyy, int ai_fplx, const std::optional<rt::Date>& adate_qs,
                           const std::optional<rt::Date>& adate_zz, const std::optional<std::string>& as_sjqm,
                           bool ab_tip, std::string& as_returninfo);
    // The records the last report wrote before it ended, so that a caller
    // can tell a report that failed half-way from one that wrote nothing.
    long lastReportBlocks() const { return reportBlocks_; }
    // Older form without the signature block: one disk number for both sides.
    int of_write_fpmx_csp(const std::string& as_nsrdm, const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                          const std::optional<rt::Date>& adate_qs, const std::optional<rt::Date>& adate_zz,
                          bool b_tip, std::string& as_returninfo);

    // ---- usage hints ----------------------------------------------------------
    bool of_hint_info(const std::string& as_disknumber, int ai_swyy, int ai_fplx, long al_fpsyzs, bool ab_fpsyzs,
                      long al_bssyts, bool ab_kpzzsj);
    bool of_read_hint_info(const std::string& as_yhmc, long& al_fpsyzs, long& al_bssyts);

    // ---- older issuing and voiding forms ---------------------------------------
    int of_fpkj_makeoutinvo0000(const std::string& as_nsrdm, const std::string& as_disknumber, int ai_swyy,
                                int ai_fplx, const std::optional<std::string>& as_fplx,
                                std::span<rt::DataStore* const> ads_data, const std::string& as_fpmx,
                                std::string& as_skm, bool ab_tip, std::string& as_returninfo);
    int of_fpkj_blankoutinvo0000(const std::string& as_nsrdm, const std::string& as_disknumber, int ai_swyy,
                                 int ai_fplx, const std::string& as_fpdm, const std::string& as_fphm,
                                 const std::optional<rt::Decimal>& adc_hjje,
                                 const std::optional<rt::DateTime>& adt_zfrq,
                                 const std::optional<std::string>& as_zfr, bool ab_tip, std::string& as_returninfo);

    // ---- spreadsheet export ----------------------------------------------------
    // 0 the user declined "是否保存为Excel文件？"; 1 otherwise. Afterwards the
    // current folder is gs_systemdir again.
    int of_fpmx_saveexcel(rt::DataStore& ads_data, const std::string& as_title,
                          const std::vector<std::string>& as_param);
    int of_fpmx_saveexcel(rt::DataWindow& adw_data, const std::string& as_title,
                          const std::vector<std::string>& as_param);

    nvo_skpcmd_inherit& session() { return *session_; }

private:
    int readRecord(const std::string& disk, int type, int swyy, int fplx, const char* no, std::string& record,
                   bool ab_tip, std::string& as_returninfo);
    int writeReport(const std::string& nsrdm, const std::string& skpbh, const std::string& cspbh, int swyy,
                    int fplx, const rt::Date& from, const rt::Date& to, const std::string* sjqm, bool stopOnFailedDay,
                    bool ab_tip, std::string& as_returninfo);

    nvo_skpcmd_inherit* session_;
    long reportBlocks_ = 0;
};

namespace fiinvoice {
// Shared by both issuing forms: checks of the arguments and the header row
// (kind from as_fplx, every store present, deduction flag). -1 and the text
// set (and shown when ab_tip) on a refusal, else 1 with the header values.
struct IssueHeader {
    int kind = 0;
    std::string jddm, jdhm, jqbh, dkbz;
    rt::Date kprq;
};
int checkIssueArguments(const std::optional<std::string>& as_fplx, std::span<rt::DataStore* const> ads_data,
                        bool ab_tip, std::string& as_returninfo, IssueHeader& header);
// The issue answer is the tax-control code followed by the invoice code and
// number (`tail` characters); the code alone, or "" when the answer is shorter.
std::string taxControlCode(const std::string& answer, std::size_t tail);
// The tax-control code as the issue answer gives it, from what follows the
// record in a read-back: the read-back fills the code's leading
// code-version number two digits wider ("03" then two more zeros).
std::string codeFromReadBack(const std::string& afterRecord);
// True when the invoice read back after issuing holds, after the device's
// head, the record sent and its tax-control code `skm`.
bool readBackMatches(const std::string& back, const std::string& record, const std::string& skm);
}
