#pragma once
// nvo_skpcmd_inherit: the module program's device session (the global
// gnvo_skpcmd). It is the device command object with a PIN cache and one
// session wrapper per device operation: open the disk if asked (with the
// remembered PIN, asking for it when none is remembered or the device refused
// it), run the command once, close the disk if asked.
//
// Every wrapper answers 1 or 0 and leaves the reason of a failure in
// as_returninfo, whether or not a box was shown. A disk that the wrapper
// opened is closed again when the caller asked for the close, whether the
// command succeeded or not; a unit the session left open is closed before it
// is opened again.
//
// The wrappers take the names of the command object's members (the members
// of nvo_skpcmd0 stay reachable qualified, nvo_skpcmd0::of_...). Leading
// arguments: ab_open, ab_close, the operation's own leading texts, the disk
// number expected ("" accepts any), the device type where the family serves
// both disks, the tax application, the invoice type; trailing: ab_tip,
// as_returninfo.
#include "device/nvo_skpcmd0.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

class nvo_skpcmd_inherit : public nvo_skpcmd0 {
public:
    // Asks the user for the PIN of the disk in `request` and waits: on OK the
    // prompt caches the PIN (of_insert_row) and sets value 0, on Cancel -1.
    // `hint` is the device's refusal of the PIN just tried (with the attempts
    // left), empty on the first ask.
    using PinPrompt = std::function<void(str_opendisk& request, const std::string& hint)>;

    explicit nvo_skpcmd_inherit(fidevice::SkpLibrary& library = fidevice::defaultSkpLibrary());
    ~nvo_skpcmd_inherit();

    // The PIN window the session opens; the module's PIN window by default.
    void setPinPrompt(PinPrompt prompt) { pinPrompt_ = std::move(prompt); }

    // Whether the session opened the unit (0 tax-control, 1 tax-reporting
    // disk) and has not closed it; chained steps that stop half-way close it
    // with closeIfOpen.
    bool unitOpen(int type) const { return (type == 0 || type == 1) && open_[static_cast<std::size_t>(type)]; }
    void closeIfOpen(int type)
    {
        if (unitOpen(type)) closeUnit(type);
    }

    // Keeps a unit open from one wrapper to the next while it lives, for a
    // run of many operations on one disk: the wrappers' open and close steps
    // for the same disk number, application and invoice type are made once,
    // at the first open and when the hold ends. A command that fails with
    // the close asked for still closes the unit, so that the next wrapper
    // opens (and checks) the disk afresh. Holds on one unit may nest.
    class HeldOpen {
    public:
        HeldOpen(nvo_skpcmd_inherit& session, int type);
        ~HeldOpen();
        HeldOpen(const HeldOpen&) = delete;
        HeldOpen& operator=(const HeldOpen&) = delete;

    private:
        nvo_skpcmd_inherit& session_;
        int type_;
    };

    // ---- PIN cache (in memory only; never written anywhere)
    PinCache ids_disk;
    void of_initial_datastore();
    void of_insert_row(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                       const std::string& as_passwd);

    // 1 opened and authenticated, -1 not (the reason in as_returninfo).
    int of_public_opendisk(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                           std::string& as_diskno, bool ab_tip, std::string& as_returninfo);

    // Lists the applications and invoice types of the attached tax-control
    // disk without PIN (opens and closes it itself).
    bool of_skp_queryallinvotype(std::string& as_data, bool ab_tip, std::string& as_returninfo);

    // ---- tax-reporting disk (device type 1; the open step never selects an invoice type)
    int of_csp_getrtctime(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                          OptInt ai_fplx, std::string& as_clock, bool ab_tip, std::string& as_returninfo);
    int of_csp_readbuyinvoinfo(bool ab_open, bool ab_close, const std::string& as_skpbh,
                               const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                               std::string& as_fplgxx, bool ab_tip, std::string& as_returninfo);
    int of_csp_readctldata(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_skpbh,
                           const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                           std::string& as_jkglsj, bool ab_tip, std::string& as_returninfo);
    int of_csp_readdeclaredata(bool ab_open, bool ab_close, const std::string& as_skpbh,
                               const std::string& as_disknumber, OptInt ai_taxapp, bool ab_tip,
                               std::string& as_returninfo);
    int of_csp_readlogininfo(bool ab_open, bool ab_close, const std::string& as_skpbh,
                             const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx, std::string& as_djxx,
                             bool ab_tip, std::string& as_returninfo);
    int of_csp_readrtcdeclaredata(bool ab_open, bool ab_close, const std::string& as_skpbh,
                                  const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                  std::string& as_data, bool ab_tip, std::string& as_returninfo);
    int of_csp_writecheckinvodetail(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                    const std::string& as_disknumber, OptInt ai_taxapp, const std::string& as_fpmx,
                                    bool ab_tip, std::string& as_returninfo);
    // ai_type is the declaration-data flag handed to the device, not a device type.
    int of_csp_writedeclaredata(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx, OptInt ai_type,
                                const std::string& as_bssj, bool ab_tip, std::string& as_returninfo);

    // ---- either disk (device type ai_type)
    int of_public_checkpin(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                           OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_password, bool ab_tip,
                           std::string& as_returninfo);
    int of_public_getclock(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                           OptInt ai_taxapp, OptInt ai_fplx, std::string& as_clock, std::string& as_error, bool ab_tip,
                           std::string& as_returninfo);
    int of_public_getcurstatus(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                               OptInt ai_taxapp, OptInt ai_fplx, std::string& as_data, bool ab_tip,
                               std::string& as_returninfo);
    // Opens whichever disk of the type is attached (always), hands its number
    // back, then reads its working state through the wrapper above.
    int of_public_getdiskno(bool ab_open, bool ab_close, OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                            std::string& as_disknumber, bool ab_tip, std::string& as_returninfo);
    int of_public_getdiskversion(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                                 OptInt ai_taxapp, OptInt ai_fplx, std::string& as_edition, bool& ab_new, bool ab_tip,
                                 std::string& as_returninfo);
    int of_public_getexeresult(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                               OptInt ai_taxapp, OptInt ai_fplx, std::string& as_result, bool ab_tip,
                               std::string& as_returninfo);
    // A PIN the device took replaces the cached one of the disk.
    int of_public_modifypin(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                            OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_old_password,
                            const std::string& as_new_password, bool ab_tip, std::string& as_returninfo);
    // On success ai_fplx receives the current tax application.
    int of_public_querycurtaxapp(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                                 OptInt ai_taxapp, OptInt& ai_fplx, bool ab_tip, std::string& as_returninfo);
    int of_public_queryrtckeystate(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                                   OptInt ai_taxapp, OptInt ai_fplx, std::string& as_djxx, bool ab_tip,
                                   std::string& as_returninfo);
    int of_public_queryspace(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                             OptInt ai_taxapp, OptInt ai_fplx, long long& al_space, bool ab_tip,
                             std::string& as_returninfo);
    int of_public_readmanagedata(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                                 OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_no, std::string& as_glxx,
                                 bool ab_tip, std::string& as_returninfo);
    int of_public_updateclock(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                              const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                              OptInt ai_mode, const std::string& as_clock, bool ab_tip, std::string& as_returninfo);
    int of_public_updatelogininfo(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_type,
                                  OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_djxx, bool ab_tip,
                                  std::string& as_returninfo);

    // ---- tax-control disk (device type 0; the open step selects ai_fplx)
    int of_skp_blankoutinvo(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                            OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_fpmx, bool ab_tip,
                            std::string& as_returninfo);
    int of_skp_getinvostatus(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                             OptInt ai_fplx, const std::string& as_fpdm, const std::string& as_fphm,
                             std::string& as_fpstatus, bool ab_tip, std::string& as_returninfo);
    int of_skp_getsignature(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                            OptInt ai_fplx, OptDate adate_qs, OptDate adate_zz, std::string& as_sjqm, bool ab_tip,
                            std::string& as_returninfo);
    // ai_type is the invoice type handed to the issue (0 or 1, else -1).
    int of_skp_makeoutinvo(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                           OptInt ai_taxapp, OptInt ai_fplx, OptInt ai_type, const std::string& as_dkbz,
                           const std::string& as_fpmx, std::string& as_skm, bool ab_tip, std::string& as_returninfo);
    int of_skp_queryallinvotype(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                OptInt ai_fplx, std::string& as_fplx, bool ab_tip, std::string& as_returninfo);
    int of_skp_querycurinvotemp(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                OptInt ai_fplx, std::string& as_fpmb, bool ab_tip, std::string& as_returninfo);
    int of_skp_querycursum(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                           OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpxx, bool ab_tip,
                           std::string& as_returninfo);
    int of_skp_queryinvosection(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                OptInt ai_fplx, std::string& as_fpdxx, bool ab_null, bool ab_tip,
                                std::string& as_returninfo);
    int of_skp_queryinvoused(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                             OptInt ai_fplx, OptDate adate_qs, OptDate adate_zz, std::string& as_fpsyxx, bool ab_tip,
                             std::string& as_returninfo);
    int of_skp_querylastinvodetail(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                   OptInt ai_fplx, std::string& as_fpmx, bool ab_tip, std::string& as_returninfo);
    int of_skp_querysubuser(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                            OptInt ai_taxapp, OptInt ai_fplx, std::string& as_yhlx, bool ab_tip,
                            std::string& as_returninfo);
    int of_skp_readinvodetail(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                              OptInt ai_fplx, OptInt ai_mode, OptDate adate_qs, OptDate adate_zz,
                              const std::string& as_fpdm, const std::string& as_fphm_qs,
                              const std::string& as_fphm_zz, std::string& as_fpmx, bool ab_tip,
                              std::string& as_returninfo);
    int of_skp_readlastdeclaredate(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                   OptInt ai_fplx, std::string& as_date, bool ab_tip, std::string& as_returninfo);
    int of_skp_readrtcinvoice(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                              OptInt ai_fplx, std::string& as_fpjkxxk, bool ab_tip, std::string& as_returninfo);
    int of_skp_readskpdeclaredata(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                  OptInt ai_fplx, const std::string& as_condition, std::string& as_declaredata,
                                  bool ab_tip, std::string& as_returninfo);
    int of_skp_readskpdeclareindex(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                   OptInt ai_fplx, OptInt ai_datatype, std::string& as_declareindex, bool ab_tip,
                                   std::string& as_returninfo);
    int of_skp_recordinvo(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                          OptInt ai_fplx, const std::string& as_fpxx, bool ab_tip, std::string& as_returninfo);
    int of_skp_sendctldata(bool ab_open, bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                           OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_jkglsj, bool ab_tip,
                           std::string& as_returninfo);
    int of_skp_setrtctime(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                          OptInt ai_fplx, const std::string& as_clock, bool ab_tip, std::string& as_returninfo);
    int of_skp_writertcinvoice(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                               OptInt ai_fplx, const std::string& as_fpjkxxk, bool ab_tip,
                               std::string& as_returninfo);
    int of_skp_writeskpdeclaredata(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                   OptInt ai_fplx, const std::string& as_declaredata, bool ab_tip,
                                   std::string& as_returninfo);

    // The PIN remembered for a disk number and tax application ("" and false
    // when none is); the device type is not part of the key.
    using nvo_skpcmd0::of_other_get_passwd;
    bool of_other_get_passwd(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                             std::string& as_passwd);

protected:
    // The one wrapper frame: open step (device type `type`, invoice type
    // `openFplx`), the command (handed the number of the disk opened), the
    // close step.
    int session(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt type, OptInt ai_taxapp,
                OptInt openFplx, bool ab_tip, std::string& as_returninfo,
                const std::function<bool(const std::string& opened)>& command);
    void closeUnit(int type);

public:
    // After the device took a new PIN the cached one would only spend an
    // attempt at the next opening: the row of that disk and application is
    // replaced (also after a change made through another command object).
    void replaceCachedPin(const std::string& disknumber, OptInt type, OptInt taxapp, const std::string& pin);

private:
    void askPin(str_opendisk& request);

    // A hold on a unit and the opening made under it that wrappers may share.
    struct Hold {
        int depth = 0;
        bool shared = false;   // the unit open now was opened by a wrapper under the hold
        std::string disknumber, opened;
        OptInt taxapp, fplx;
    };

    PinPrompt pinPrompt_;
    std::array<bool, 2> open_{};          // units this session opened and has not closed
    std::array<Hold, 2> holds_{};
    bool pinCancelled_ = false;           // the PIN window of the running open was cancelled
};

// The module's device session, created on first use.
nvo_skpcmd_inherit& gnvo_skpcmd();
