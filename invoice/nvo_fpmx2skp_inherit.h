#pragma once
// nvo_fpmx2skp_inherit: the invoice record codec. It turns an invoice held in
// three data stores (element 1 the header row of ta000101, element 2 the fee
// lines of ta000102, element 3 the cargo lines of ta000103) into the field
// record the tax-control disk issues, and turns the records the disk gives
// back into rows of such stores again, by issue date or by code and number.
//
// The field table: is_field / is_param hold, per group k (element k-1 here),
// 20-character field entries (four flag characters, the column name, blanks)
// and the matching 6-character descriptors (kind, length, decimals). Groups
// 1-3 are the header, 4/5 the fee block (count, line), 6/7 the cargo block.
//
// Hexadecimal conversions go through the device session, so the record uses
// exactly the arithmetic of the device library.
//
// Texts are UTF-8 in the stores and GBK inside the record. The writer refuses
// an invoice with a value that does not fit its field (a text past its width,
// an amount past its digits, more than 255 lines, a character GBK cannot
// hold) instead of writing a cut or wrapped record. The reader refuses a
// record whose head, state code, hex digits or length do not make a whole
// invoice ("数据异常！") before it appends any row.
#include "base/nvo_ancestor.h"
#include "invoice/xml_text.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class nvo_skpcmd_inherit;
namespace fiinvoice {
struct IssueHeader;
}
namespace fpmxcodec {
struct Field;
struct Cursor;
}  // namespace fpmxcodec

class nvo_fpmx2skp_inherit : public nvo_ancestor, public fiinvoice::XmlTextMembers {
public:
    using DataStores = std::span<rt::DataStore* const>;

    // The codec reaches the device through `session` (the module's
    // gnvo_skpcmd unless a test hands another).
    nvo_fpmx2skp_inherit();
    explicit nvo_fpmx2skp_inherit(nvo_skpcmd_inherit& session);

    // ---- field table -------------------------------------------------------
    std::array<std::string, 100> is_field{};
    std::array<std::string, 100> is_param{};
    const std::string is_bbh1 = "9912";
    const std::string is_bbh2 = "0399";
    const std::string is_qtxx_sz0 = "hjje";

    void of_fpmx2skp_initial_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm, int ai_len_tphm);
    static void of_fpmx2skp_initial_fpmx_parameter(std::string& as_field, const std::string& as_name,
                                                   std::string& as_parameter, std::optional<int> ai_lx,
                                                   std::optional<int> ai_length, std::optional<int> ai_decimal);

    // The four widths (invoice code, invoice number, reversed code, reversed
    // number) that a current invoice template fixes: its characters 15-16,
    // 23-24, 31-32 and 39-40 read as hexadecimal numbers. False when the
    // template is too short or those characters are not hexadecimal.
    static bool of_template_widths(const std::string& as_fpmb, int& ai_len_jddm, int& ai_len_jdhm, int& ai_len_tpdm,
                                   int& ai_len_tphm);

    // ---- one field ---------------------------------------------------------
    // Fetches the value of the field `as_column` (a whole 20-character entry)
    // from row al_row into the working value of its type.
    void of_fpmx2skp_write_readdata(rt::DataStore& ads_data, long al_row, const std::string& as_column,
                                    std::optional<rt::DateTime>& adt_rq, std::string& as_str, rt::Decimal& adc_sz,
                                    const std::string& as_dkbz);
    // The field's piece of record text, with its byte count in front when
    // flag 4 is "1". A text past a fixed width keeps its whole leading
    // characters only (never half a character) and is filled with blanks.
    std::string of_fpmx2skp_write_switchdata(const std::string& as_column, const std::string& as_parameter,
                                             const std::optional<rt::DateTime>& adt_rq, const std::string& as_str,
                                             const rt::Decimal& adc_sz);
    // Cut one field off the front of as_fpmx and store it in row al_row
    // (fixed width / led by its byte count).
    void of_fpmx2skp_read_switchdata(rt::DataStore& ads_data, long al_row, const std::string& as_column,
                                     const std::string& as_parameter, std::string& as_fpmx);
    void of_fpmx2skp_read_writedata(rt::DataStore& ads_data, long al_row, const std::string& as_column,
                                    const std::string& as_parameter, std::string& as_fpmx);
    // Cuts an item block's count field off the front and returns the count.
    long of_fpmx2skp_read_qtxmnum(const std::string& as_column, const std::string& as_parameter,
                                  std::string& as_fpmx);

    // ---- record writer -----------------------------------------------------
    // True with the record in as_fpmx; false (as_fpmx unchanged) when the
    // array is empty or a value does not fit its field: as_returninfo then
    // names the field, shown under "提示信息" when ab_tip.
    bool of_fpmx2skp_switch_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm, int ai_len_tphm,
                                 DataStores ads_data, const std::string& as_dkbz, std::string& as_fpmx, bool ab_tip,
                                 std::string& as_returninfo);
    // The same with the message shown.
    bool of_fpmx2skp_switch_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm, int ai_len_tphm,
                                 DataStores ads_data, const std::string& as_dkbz, std::string& as_fpmx);

    // Cipher hooks of the record; nothing enciphers the record itself.
    bool of_fpmx_encrypt(rt::DataStore& ads_data);
    bool of_fpmx_decrypt(rt::DataStore& ads_data);
    std::optional<std::string> of_string_encrypt(const std::optional<std::string>& as_data);
    std::optional<std::string> of_string_decrypt(const std::optional<std::string>& as_data);

    // ---- record reader -----------------------------------------------------
    // 1 the record's rows were appended; 0 the array is empty or the record
    // was refused (as_returninfo "数据异常！", box "数据异常！！" when ab_tip).
    int of_read_fpmx_parse(std::optional<int> ai_fpbm, int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm, int ai_len_tphm,
                           const std::string& as_disknumber, const std::string& as_kplx, const std::string& as_dkdwmc,
                           const std::string& as_dkdwdm, const std::string& as_swjgmc, const std::string& as_swjgdm,
                           DataStores ads_data, const std::string& as_fpmx, bool ab_tip, std::string& as_returninfo);

    // ---- reading invoices back from the device -----------------------------
    // Both empty the stores first. 1: every read and every record came back;
    // a day without invoices or numbers the device holds nothing for (its
    // "no data" answer), and a number range without a number in it, are
    // reads that found no rows; 0: unusable arguments (empty array, missing
    // store, no date); the template read's own result when that fails; -1:
    // the read was made but some days (by date) or the device read (by code)
    // failed, or records were refused: the rows that did come back stay, and
    // as_returninfo names what is missing (shown when ab_tip).
    int of_read_fpmx_date(const std::string& as_disknumber, std::optional<int> ai_swyy, std::optional<int> ai_fplx,
                          const std::string& as_kplx, const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                          const std::string& as_swjgmc, const std::string& as_swjgdm,
                          std::optional<rt::Date> adate_qs, std::optional<rt::Date> adate_zz, DataStores ads_data,
                          bool ab_tip, std::string& as_returninfo);
    int of_read_fpmx_date(const std::string& as_disknumber, std::optional<int> ai_swyy, std::optional<int> ai_fplx,
                          const std::string& as_kplx, const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                          const std::string& as_swjgmc, const std::string& as_swjgdm,
                          std::optional<rt::Date> adate_qs, std::optional<rt::Date> adate_zz, DataStores ads_data);
    int of_read_fpmx_code(const std::string& as_disknumber, std::optional<int> ai_swyy, std::optional<int> ai_fplx,
                          const std::string& as_kplx, const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                          const std::string& as_swjgmc, const std::string& as_swjgdm, const std::string& as_fpdm,
                          const std::string& as_fphm_qs, const std::string& as_fphm_zz, DataStores ads_data,
                          bool ab_tip, std::string& as_returninfo);

    // Makes ads_data a new store of the invoice list "d_qdgl_fpqd_01" bound to
    // the shared transaction; as_type has no effect. Until a definition of that
    // name is registered the new store has none (as the run time leaves a store
    // whose data object does not exist).
    void of_change_datastore(std::unique_ptr<rt::DataStore>& ads_data, const std::string& as_type);

    // ---- device-side operations (nvo_fpmx2skp_issue.cpp) --------------------
    // The tax-rate table (record "04") into the rows of ads_data, column slv,
    // in percent (the device's 110 thousandths give 11).
    int of_read_skp_szsm(const std::string& as_disknumber, int ai_swyy, int ai_fplx, rt::DataStore& ads_data,
                         bool ab_tip, std::string& as_returninfo);
    // Results of of_fpkj_makeoutinvo. Issued (keep the rows, store as_skm):
    static constexpr int kIssued = 1;                  // read back and matching, or the read-back could
                                                       // not be made (its reason in as_returninfo and
                                                       // a line in the invoice's issue report file)
    static constexpr int kIssuedReadBackDiffers = 0;   // the read-back differs or is missing (report written)
    // Not issued (roll the rows back):
    static constexpr int kIssueRefused = -1;    // as_fplx, the stores or the deduction flag refused
    static constexpr int kIssueNotBuilt = -2;   // the record could not be built
    static constexpr int kIssueNotDone = -3;    // template read or issue failed; also an issue whose answer
                                                // was lost and which the disk, asked afterwards, does not hold
    // The issue went out but its answer was lost, and the disk could not be
    // asked afterwards (or holds another invoice under the number): the
    // invoice may or may not be on it. as_skm is unchanged and as_returninfo
    // names code and number. Keep the rows apart, neither committed as issued
    // nor dropped, and settle them by reading the number back
    // (of_read_fpmx_code) before the next issue.
    static constexpr int kIssueInDoubt = 2;

    // Issues the invoice in ads_data (header, fee lines, cargo lines) and
    // reads it back (results above). An issue whose answer was lost (the
    // transfer broke after the command went out) is settled by reading the
    // number back: issued with the code read back when the disk holds the
    // record sent, not done when it holds nothing under the number.
    // as_fplx "0" positive, "2" negative.
    int of_fpkj_makeoutinvo(const std::string& as_nsrdm, const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                            const std::optional<std::string>& as_fplx, DataStores ads_data, std::string& as_skm,
                            bool ab_tip, std::string& as_returninfo);
    // Voids one invoice number: fiinvoice::kVoided, kNotVoided (reason in
    // as_returninfo) or kVoidInDoubt (nvo_fpmx2skp_ancestor.h); a void whose
    // answer was lost is settled by reading the number back.
    int of_fpkj_blankoutinvo(const std::string& as_nsrdm, const std::string& as_disknumber, int ai_swyy, int ai_fplx,
                             const std::string& as_fpdm, const std::string& as_fphm,
                             const std::optional<rt::Decimal>& adc_hjje, const std::optional<rt::DateTime>& adt_zfrq,
                             const std::optional<std::string>& as_zfr, bool ab_tip, std::string& as_returninfo);
    // The invoice export document (root fpmx, CR line ends); false and "" when a store is missing.
    bool of_xml_fpmx_write(rt::DataStore* ads_data1, rt::DataStore* ads_data2, rt::DataStore* ads_data3,
                           std::string& as_xml);
    // The document's GB2312 bytes; nullopt when a character has no GB2312 form.
    static std::optional<std::string> of_xml_fpmx_bytes(const std::string& as_xml);
    // 0 the user declined the question; 1 otherwise.
    int of_fpmx_saveexcel(rt::DataStore& ads_data, const std::string& as_title,
                          const std::vector<std::string>& as_param);

protected:
    nvo_skpcmd_inherit& session() { return *session_; }

private:
    // After an issue whose answer was lost: what the disk holds under the
    // number decides the result. `lost`: the transfer broke (nobody has
    // told the user yet).
    int settleLostIssue(const std::string& as_disknumber, int ai_swyy, int ai_fplx, const fiinvoice::IssueHeader& h,
                        const std::string& record, bool lost, std::string& as_skm, bool ab_tip,
                        std::string& as_returninfo);

    using Field = fpmxcodec::Field;
    using Cursor = fpmxcodec::Cursor;
    // One field of the record into its piece; with `why`, a value that does
    // not fit leaves its reason there and the piece is not to be used.
    std::string piece(const Field& f, const std::optional<rt::DateTime>& dt, const std::string& str,
                      const rt::Decimal& dec, std::string* why);
    // Reads one field off the cursor; stores it when `ds` is given. False
    // when the text cannot hold the field.
    bool readField(Cursor& c, rt::DataStore* ds, long row, const std::string& entry, const std::string& param,
                   bool counted);
    // Walks a whole record body (state code known); stores when `store`.
    bool walkRecord(Cursor& c, DataStores ads, const std::string& state, bool store, std::string& jddm,
                    std::string& jdhm);
    bool readTemplate(const std::string& disknumber, std::optional<int> swyy, std::optional<int> fplx, int w[4],
                      bool ab_tip, std::string& as_returninfo, int& result);
    // Cuts an answer into records and reads each; the number refused.
    long readAnswer(const std::string& answer, std::optional<int> fplx, const int w[4],
                    const std::string& disknumber, const std::string& kplx, const std::string& dkdwmc,
                    const std::string& dkdwdm, const std::string& swjgmc, const std::string& swjgdm,
                    DataStores ads);

    nvo_skpcmd_inherit* session_;
};
