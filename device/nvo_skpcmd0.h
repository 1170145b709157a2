#pragma once
// nvo_skpcmd0: the device command object. One member per device operation;
// each brings its arguments into the device library's form, prepares the
// answer room, calls one export (a few call a short fixed sequence) and turns
// a failure into a Chinese text headed by the operation's title, handed back
// in as_returninfo and shown in a message box when ab_tip is true.
//
// The object keeps no device state: that lives in the device library. The
// device sessions create one object each, open the disk with
// of_public_opendisk, call members and close with of_public_closedisk.
//
// Conventions of the signatures:
//  - std::optional<int> marks the integer codes where "no value" matters
//    (device type, tax application, invoice type, modes); no value, like an
//    out-of-range device type, reaches the library as -1;
//  - texts are UTF-8 here and GBK at the library boundary; a text that GBK
//    cannot hold never reaches the device and counts as a bad argument;
//  - the last two arguments of an operation member are ab_tip and
//    as_returninfo (empty after a success).
//
// What callers can rely on beyond the plain pattern:
//  - a transfer failure always leaves its text ("<title>，通讯错误！") in
//    as_returninfo; only the PIN, tax-application and invoice-type members
//    also show it at once;
//  - members that write to a disk or read its period data run the clock
//    guard; restoring the clock module's reckoning afterwards is tried twice,
//    and when both tries fail the member's result stands and the restore's
//    failure text is added to as_returninfo (so a true result may come with
//    a text);
//  - lastCallEnd() tells how the device call of the last operation member
//    ended, for callers that must tell a read that found nothing from a
//    failed one, or a refused command from one whose answer was lost;
//  - of_public_getcurstatus answers true for "invoices used up" alone, false
//    when any blocking state is present;
//  - of_public_opendisk closes a disk that is not the expected one.
#include "device/skpcmd_library.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The opening request the PIN window takes and answers with.
struct str_opendisk {
    int disktype = 0;        // 0 tax-control disk, 1 tax-reporting disk
    int taxapp = 0;          // tax application
    std::string disknumber;
    std::string passwd;      // filled by the window
    int value = -1;          // the window's answer: 0 a PIN was given, -1 cancelled
};

// The PIN cache store: the rows are overwritten before the store is freed, so
// no PIN outlives it in memory.
struct PinCacheDeleter {
    void operator()(rt::DataStore* ds) const;
};
using PinCache = std::unique_ptr<rt::DataStore, PinCacheDeleter>;

class nvo_skpcmd0 {
public:
    using OptInt = std::optional<int>;
    using OptDate = std::optional<rt::Date>;
    // Shows the PIN window for a request and waits until it closes. On OK the
    // window adds the PIN to the cache (of_other_insert_row) and answers with
    // value 0; on Cancel with value -1.
    using PinWindow = std::function<void(str_opendisk& request, rt::DataStore& ads_disk)>;

    explicit nvo_skpcmd0(fidevice::SkpLibrary& library = fidevice::defaultSkpLibrary());
    virtual ~nvo_skpcmd0() = default;

    // How the device call of the last operation member ended. Read it right
    // after the member (or its session wrapper) answered; only the members
    // that call the library through the common wrapper (every invoice,
    // read-back and data member) set it.
    enum class CallEnd {
        NotMade,   // the member stopped before its device call (disk not opened, clock guard refused;
                   // a guard whose transfer broke ends as Lost)
        Done,      // the device carried the command out
        NoData,    // a read found nothing: the device's "no data" answers (09D105, 09D106), or a
                   // number range without a number in it, for which nothing is asked
        Refused,   // the device refused the command with its error code
        Lost,      // the transfer failed (result -2): the device may have carried the command out
        Failed,    // any other failure of the library (an argument or an answer it could not use)
    };
    CallEnd lastCallEnd() const { return lastEnd_; }

    // The PIN window of the program; without one, asking for a PIN answers
    // as a cancelled window.
    void setPinWindow(PinWindow window) { pinWindow_ = std::move(window); }

    // ---- failure texts
    void of_public_show_error_code(OptInt ai_type, bool ab_tip, int ai_state, bool ab_msg, const std::string& as_err,
                                   std::string& as_returninfo);
    bool of_public_getlasterr_code(OptInt ai_type, bool ab_tip, const std::string& as_err, const std::string& as_code,
                                   std::string& as_returninfo);
    bool of_public_getexeresult(OptInt ai_type, std::string& as_result, bool ab_tip, std::string& as_returninfo);

    // ---- PIN cache (store over d_diskno_data: disknumber, disktype, taxapp, passwd)
    static const char* const kPinCacheDataObject;  // "d_diskno_data"
    void of_other_initial_datastore(PinCache& ads_disk);
    void of_other_insert_row(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                             OptInt ai_taxapp, const std::string& as_passwd);
    int of_other_get_row(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp);
    bool of_other_get_passwd(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                             OptInt ai_taxapp, std::string& as_passwd);
    bool of_other_delete_passwd(rt::DataStore& ads_disk, const std::string& as_disknumber, OptInt ai_type,
                                OptInt ai_taxapp);

    // ---- opening and closing, PIN, tax application
    // 1 open and ready; -1 refused or failed; otherwise the PIN window's
    // answer (0 a new PIN is cached: open again; -1 cancelled).
    int of_public_opendisk(rt::DataStore& ads_disk, OptInt ai_type, const std::string& as_disknumber_current,
                           OptInt ai_taxapp, OptInt ai_fplx, std::string& as_disknumber_open, bool ab_tip,
                           std::string& as_returninfo);
    bool of_public_closedisk(OptInt ai_type);
    bool of_public_getdiskno(OptInt ai_type, std::string& as_diskno, bool ab_tip, std::string& as_returninfo);
    bool of_public_checkpin(OptInt ai_type, const std::string& as_password, bool ab_tip, std::string& as_returninfo);
    bool of_public_modifypin(OptInt ai_type, const std::string& as_old_password, const std::string& as_new_password,
                             bool ab_tip, std::string& as_returninfo);
    bool of_public_selecttaxapp(OptInt ai_type, OptInt ai_taxapp, bool ab_tip, std::string& as_returninfo);
    bool of_public_selecttaxapp(OptInt ai_type, OptInt ai_taxapp);
    bool of_public_querycurtaxapp(OptInt ai_type, int& ai_taxapp, bool ab_tip, std::string& as_returninfo);

    // ---- working state
    bool of_public_getcurstatus(OptInt ai_type, std::string& as_messg, bool ab_tip, std::string& as_returninfo);

    // ---- clock
    bool of_public_getclock(OptInt ai_type, std::string& as_time, std::string& as_error, bool ab_tip,
                            std::string& as_returninfo);
    bool of_public_queryrtckeystate(OptInt ai_type, std::string& as_rtcstate, bool ab_tip, std::string& as_returninfo);
    bool of_public_updateclock(const std::string& as_nsrdm, OptInt ai_type, OptInt ai_mode, const std::string& as_clock,
                               bool ab_tip, std::string& as_returninfo);
    bool of_csp_getrtctime(std::string& as_time, bool ab_tip, std::string& as_returninfo);
    // The older argument list: device type and tax application are not used.
    bool of_csp_getrtctime(OptInt ai_type, OptInt ai_taxapp, std::string& as_time, bool ab_tip,
                           std::string& as_returninfo);
    bool of_skp_setrtctime(const std::string& as_time, bool ab_tip, std::string& as_returninfo);

    // ---- information queries
    bool of_public_getdiskversion(OptInt ai_type, const std::string& as_disknumber, std::string& as_edition,
                                  bool& ab_new, bool ab_tip, std::string& as_returninfo);
    bool of_public_readmanagedata(OptInt ai_type, const std::string& as_no, std::string& as_glxx, bool ab_tip,
                                  std::string& as_returninfo);
    bool of_public_updatelogininfo(OptInt ai_type, const std::string& as_djxx, bool ab_tip, std::string& as_returninfo);
    bool of_public_queryspace(OptInt ai_type, long long& al_space, bool ab_tip, std::string& as_returninfo);
    bool of_skp_querysubuser(const std::string& as_nsrsbh, std::string& as_yhlx, bool ab_tip,
                             std::string& as_returninfo);

    // ---- hex and decimal conversions
    std::string of_other_switch_asc2hex(const std::string& as_asc, long al_len);
    std::string of_other_switch_hex2asc(const std::string& as_hex);
    std::string of_other_switch_dec2hex(const rt::Decimal& adc_number, int ai_decimal, int al_len);
    rt::Decimal of_other_switch_hex2dec(const std::string& as_hex, int ai_decimal);

    // ---- text cipher; false leaves the text unchanged
    bool of_other_cipher_enc(std::string& as_password);
    bool of_other_cipher_des(std::string& as_password);

    // ---- invoices
    bool of_skp_makeoutinvo(const std::string& as_nsrdm, OptInt ai_fplx, const std::string& as_dkbz,
                            const std::string& as_fpmx, std::string& as_skm, bool ab_tip, std::string& as_returninfo);
    bool of_skp_blankoutinvo(const std::string& as_nsrdm, const std::string& as_fpmx, bool ab_tip,
                             std::string& as_returninfo);
    bool of_skp_recordinvo(const std::string& as_fpxx, bool ab_tip, std::string& as_returninfo);

    // ---- stock, read-back, usage
    bool of_skp_getinvostatus(const std::string& as_fpdm, const std::string& as_fphm, std::string& as_fpstatus,
                              bool ab_tip, std::string& as_returninfo);
    bool of_skp_queryinvosection(std::string& as_fpdxx, bool ab_null, bool ab_tip, std::string& as_returninfo);
    bool of_skp_queryinvoused(OptDate adate_qs, OptDate adate_zz, std::string& as_fpsyxx, bool ab_tip,
                              std::string& as_returninfo);
    bool of_skp_querylastinvodetail(std::string& as_fpmx, bool ab_tip, std::string& as_returninfo);
    bool of_skp_querycursum(const std::string& as_nsrdm, std::string& as_fpxx, bool ab_tip,
                            std::string& as_returninfo);
    bool of_skp_readinvodetail(OptInt ai_mode, OptDate adate_qs, OptDate adate_zz, const std::string& as_fpdm,
                               const std::string& as_fphm_qs, const std::string& as_fphm_zz, std::string& as_fpmx,
                               bool ab_tip, std::string& as_returninfo);

    // ---- invoice types and templates
    bool of_skp_queryallinvotype(std::string& as_fplx, bool ab_tip, std::string& as_returninfo);
    bool of_skp_queryallinvotype0(std::string& as_data, bool ab_tip, std::string& as_returninfo);
    bool of_skp_querycurinvotype(int& ai_fplx, bool ab_tip, std::string& as_returninfo);
    bool of_skp_selectinvotype(OptInt ai_fplx, bool ab_tip, std::string& as_returninfo);
    bool of_skp_querycurinvotemp(std::string& as_fpmb, bool ab_tip, std::string& as_returninfo);
    bool of_hint_info0000(bool ab_fpdxx, bool ab_fpsyzs, bool ab_kpzzsj);
    bool of_read_skp_data0000();

    // ---- declaration data
    // The data texts of the tax-control disk and the reporting disk are the
    // disks' bytes: they are handed on as they are, never re-encoded.
    bool of_skp_getsignature(OptDate adate_qs, OptDate adate_zz, std::string& as_sjqm, bool ab_tip,
                             std::string& as_returninfo);
    bool of_skp_readlastdeclaredate(std::string& as_time, bool ab_tip, std::string& as_returninfo);
    bool of_skp_readskpdeclareindex(OptInt ai_datatype, std::string& as_declareindex, bool ab_tip,
                                    std::string& as_returninfo);
    bool of_skp_readskpdeclaredata(const std::string& as_condition, std::string& as_declaredata, bool ab_tip,
                                   std::string& as_returninfo);
    bool of_skp_writeskpdeclaredata(const std::string& as_declaredata, bool ab_tip, std::string& as_returninfo);
    bool of_csp_writedeclaredata(const std::string& as_nsrdm, OptInt ai_fplx, const std::string& as_bssj, bool ab_tip,
                                 std::string& as_returninfo);
    // True when the reporting disk holds no data of type "02" for the disk.
    bool of_csp_readdeclaredata(const std::string& as_diskno, bool ab_tip, std::string& as_returninfo);

    // ---- monitoring data
    bool of_csp_readctldata(const std::string& as_nsrdm, const std::string& as_diskno, OptInt ai_fplx,
                            std::string& as_jkglsj, bool ab_tip, std::string& as_returninfo);
    bool of_skp_sendctldata(const std::string& as_nsrdm, const std::string& as_jkglsj, bool ab_tip,
                            std::string& as_returninfo);

    // ---- reporting-disk transfers
    bool of_csp_readbuyinvoinfo(const std::string& as_diskno, OptInt ai_fplx, std::string& as_fplgxx, bool ab_tip,
                                std::string& as_returninfo);
    bool of_csp_readlogininfo(const std::string& as_diskno, OptInt ai_fplx, std::string& as_djxx, bool ab_tip,
                              std::string& as_returninfo);
    bool of_csp_readrtcdeclaredata(const std::string& as_diskno, OptInt ai_fplx, std::string& as_data, bool ab_tip,
                                   std::string& as_returninfo);
    bool of_csp_writecheckinvodetail(const std::string& as_nsrdm, const std::string& as_fpmx, bool ab_tip,
                                     std::string& as_returninfo);

    // ---- clock-module invoice data
    bool of_skp_readrtcinvoice(OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpjkxxk, bool ab_tip,
                               std::string& as_returninfo);
    bool of_skp_writertcinvoice(const std::string& as_fpjkxxk, bool ab_tip, std::string& as_returninfo);

protected:
    void setLastCallEnd(CallEnd end) { lastEnd_ = end; }

private:
    struct ClockGuard {
        bool armed = false;
        std::string clock;   // 14 digits read before the operation
    };
    // Opening step; false: the member stops without its device call.
    bool guardOpen(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo, ClockGuard& g);
    // Closing step, tried twice: a second failure is added to as_returninfo
    // (and shown when ab_tip); the result is kept.
    void guardClose(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo, const ClockGuard& g);
    // The operation between the two steps: as_returninfo emptied, the
    // opening step, the operation, and the closing step whenever the opening
    // one went through, whatever the operation's outcome.
    bool clockGuarded(int unit, const std::string& nsrdm, bool ab_tip, std::string& as_returninfo,
                      const std::function<bool()>& operation);

    // The wrapper pattern around one export: as_returninfo emptied, a room of
    // `room` blanks (0: none), the call, and on failure the report under
    // `title` for device type `errType`. On success `out` (when given) gets
    // the answer (GBK turned into text, or the bytes as they are when raw);
    // on failure it is emptied when clearOnFailure.
    enum class Answer { Text, Raw };
    bool wrap(OptInt errType, const char* title, bool abMsg, bool ab_tip, std::string& as_returninfo, size_t room,
              const std::function<int(std::string&)>& call, std::string* out, bool clearOnFailure = true,
              Answer kind = Answer::Text);

    fidevice::SkpLibrary& lib_;
    PinWindow pinWindow_;
    int exeResultDepth_ = 0;   // bounds the nested result reads of a card error
    CallEnd lastEnd_ = CallEnd::NotMade;
    std::string lastCode_;     // the device's code of the last refusal, upper case
};
