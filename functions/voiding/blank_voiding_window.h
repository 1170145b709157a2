#pragma once
// What the two blank-invoice voiding windows share: the single window
// w_fpzf_zfzz (the disk's next blank number, one at a time) and the range
// window w_fpzf_plzfzz (from that number up to a last number typed). Both
// ask the disk whether a number may be voided, build the voided header row,
// check it and void it on the disk and in the database together. They
// differ in how a refusal reaches the clerk: the single window shows it in a
// box (the device layer's own boxes on), the range run hands it back as the
// text of that number's result line (boxes off). Every function here that
// takes `std::string* as_returninfo` works the first way when it is null and
// the second way otherwise.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/issuing/void_road.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "transfer/client/uo_internet.h"

#include <functional>
#include <memory>
#include <string>

namespace fifunctions {

// The refusal for a number's state on the disk; "" for "10" (blank), which may be voided.
std::string blankStateRefusal(const std::string& state, const std::string& fpdm, const std::string& fphm);

class BlankVoidingWindow : public w_ancestor {
public:
    ~BlankVoidingWindow() override;

    // ---- instance variables ------------------------------------------------
    std::string is_title;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    const std::string is_fpbz = "1";
    std::unique_ptr<rt::DataStore> ids_save;
    long il_fpsyzs = 0;
    long il_bssyts = 0;
    const std::string is_cspbh;

    // ---- controls both windows have -----------------------------------------
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_make;
    uo_toolbar uo_1;
    uo_datawindow dw_data;
    uo_internet ole_inet;

    long open() override;

    // The device clock: the day at 00:00:00 and the day with the time.
    bool wf_fpzf_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string* as_returninfo);
    // The issuing end date of the monitoring data; unchanged on failure.
    bool wf_fpzf_read_jksj(rt::DateTime& adt_kpzzrq, std::string* as_returninfo);
    // True while the device day lies before the issuing end date (the end
    // date itself counts as passed).
    bool wf_fpzf_compare_jksj(std::string* as_returninfo);
    // 0 may be voided; 1 the state could not be read; 2 the state forbids
    // it; 3 blank, but the issuing period is over or its dates unreadable.
    int wf_fpzf_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, std::string* as_returninfo);
    // Stamps issue and voiding date and time of the current row from one clock read.
    bool wf_fpzf_modify_time(rt::DataStore& ads_data, std::string* as_returninfo);
    // The field rules of the voided record (first failure reported, the
    // write-backs made up to it).
    bool wf_fpzf_check_data(rt::DataStore& ads_data, std::string* as_returninfo);
    // A record to check, its fields, then its number on the disk once more.
    bool wf_fpzf_check_fpmx(rt::DataStore& ads_data, std::string* as_returninfo);
    void wf_fpzf_hint_info();

    // The row of the voided number: the 57 columns the device, the window and
    // the module give it, issue and voiding stamps from one clock read.
    void fillVoidedRecord(rt::DataStore& ads_data, long row, const std::string& fpdm, const std::string& fphm,
                          const rt::DateTime& day, const rt::DateTime& time, const std::string& zfr);

    // Outcome of writing a voided number and voiding it on the disk.
    enum class VoidResult { Voided, NotVoided, OutOfStep };
    // Enciphers and inserts the row of ads_data in the open transaction,
    // records the void as in flight, has the disk void the number and commits
    // only then; rolls back otherwise. When the disk has voided it (or may
    // have) and the commit fails, the in-flight record stays for the next
    // start to settle, the issue report file notes it and the result is
    // OutOfStep; the text that tells the clerk (code, number, what happens
    // next) is shown at once, or handed back in as_returninfo for the run to
    // show once it has stopped.
    VoidResult voidStored(rt::DataStore& ads_data, std::string* as_returninfo);
    // The points of the void after which a stopped program leaves something
    // to settle; tests stop the program there.
    std::function<void(fiinvoice::VoidStage)> onVoidStage;

protected:
    BlankVoidingWindow(std::string className, std::string title);

    // A refusal of the voiding checks: a "提示信息" box, or the run's text.
    static void tell(const std::string& text, std::string* as_returninfo);
    // A failure of the single window's record check; the range window has none.
    virtual void wf_fpzf_msgerr(const std::string&) {}
    // A device read of the single window whose transfer broke has been shown
    // by nobody: the clerk is told, and that the disk is as it was.
    static void tellLostRead(const std::string& why, std::string* as_returninfo);

    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;
    nvo_datades invo_datades;
};

} // namespace fifunctions
