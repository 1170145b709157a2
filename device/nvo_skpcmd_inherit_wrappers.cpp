// The session wrappers: each is the one frame of session() around the
// command object's member of the same name. The reporting-disk family opens
// device type 1 without an invoice type (-1); the common family opens the
// caller's device type with the caller's invoice type; the tax-control-disk
// family opens device type 0 with the caller's invoice type.
#include "device/nvo_skpcmd_inherit.h"

using Cmd = nvo_skpcmd0;

namespace {
constexpr int kReporting = 1;
constexpr int kTaxControl = 0;
constexpr int kNoInvoiceType = -1;
}  // namespace

// ---- tax-reporting disk ------------------------------------------------------

int nvo_skpcmd_inherit::of_csp_getrtctime(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                          OptInt ai_taxapp, OptInt, std::string& as_clock, bool ab_tip,
                                          std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) { return Cmd::of_csp_getrtctime(as_clock, ab_tip, as_returninfo); });
}

int nvo_skpcmd_inherit::of_csp_readbuyinvoinfo(bool ab_open, bool ab_close, const std::string& as_skpbh,
                                               const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                               std::string& as_fplgxx, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_readbuyinvoinfo(as_skpbh, ai_fplx, as_fplgxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_csp_readctldata(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                           const std::string& as_skpbh, const std::string& as_disknumber,
                                           OptInt ai_taxapp, OptInt ai_fplx, std::string& as_jkglsj, bool ab_tip,
                                           std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_readctldata(as_nsrdm, as_skpbh, ai_fplx, as_jkglsj, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_csp_readdeclaredata(bool ab_open, bool ab_close, const std::string& as_skpbh,
                                               const std::string& as_disknumber, OptInt ai_taxapp, bool ab_tip,
                                               std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) { return Cmd::of_csp_readdeclaredata(as_skpbh, ab_tip, as_returninfo); });
}

int nvo_skpcmd_inherit::of_csp_readlogininfo(bool ab_open, bool ab_close, const std::string& as_skpbh,
                                             const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                             std::string& as_djxx, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_readlogininfo(as_skpbh, ai_fplx, as_djxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_csp_readrtcdeclaredata(bool ab_open, bool ab_close, const std::string& as_skpbh,
                                                  const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                                  std::string& as_data, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_readrtcdeclaredata(as_skpbh, ai_fplx, as_data, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_csp_writecheckinvodetail(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                                    const std::string& as_disknumber, OptInt ai_taxapp,
                                                    const std::string& as_fpmx, bool ab_tip,
                                                    std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_writecheckinvodetail(as_nsrdm, as_fpmx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_csp_writedeclaredata(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                                const std::string& as_disknumber, OptInt ai_taxapp, OptInt,
                                                OptInt ai_type, const std::string& as_bssj, bool ab_tip,
                                                std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_csp_writedeclaredata(as_nsrdm, ai_type, as_bssj, ab_tip, as_returninfo);
                   });
}

// ---- either disk -------------------------------------------------------------

int nvo_skpcmd_inherit::of_public_checkpin(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                           OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                           const std::string& as_password, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_checkpin(ai_type, as_password, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_getclock(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                           OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx, std::string& as_clock,
                                           std::string& as_error, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_getclock(ai_type, as_clock, as_error, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_getcurstatus(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                               OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx, std::string& as_data,
                                               bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_getcurstatus(ai_type, as_data, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_getdiskno(bool ab_open, bool ab_close, OptInt ai_type, OptInt ai_taxapp,
                                            OptInt ai_fplx, std::string& as_disknumber, bool ab_tip,
                                            std::string& as_returninfo)
{
    if (of_public_opendisk("", ai_type, ai_taxapp, ai_fplx, as_disknumber, ab_tip, as_returninfo) < 1) return 0;
    std::string status;
    const std::string number = as_disknumber;
    if (of_public_getcurstatus(ab_open, ab_close, number, ai_type, ai_taxapp, ai_fplx, status, ab_tip,
                               as_returninfo) != 1) {
        // The disk opened above is not left open for a caller that asked for the close.
        if (ab_close) closeUnit(*ai_type);
        return 0;
    }
    return 1;
}

int nvo_skpcmd_inherit::of_public_getdiskversion(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                 OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                                 std::string& as_edition, bool& ab_new, bool ab_tip,
                                                 std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       return Cmd::of_public_getdiskversion(ai_type, opened, as_edition, ab_new, ab_tip,
                                                            as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_getexeresult(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                               OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                               std::string& as_result, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_getexeresult(ai_type, as_result, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_modifypin(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                            OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                            const std::string& as_old_password, const std::string& as_new_password,
                                            bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       if (!Cmd::of_public_modifypin(ai_type, as_old_password, as_new_password, ab_tip,
                                                     as_returninfo))
                           return false;
                       replaceCachedPin(opened.empty() ? as_disknumber : opened, ai_type, ai_taxapp,
                                        as_new_password);
                       return true;
                   });
}

int nvo_skpcmd_inherit::of_public_querycurtaxapp(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                 OptInt ai_type, OptInt ai_taxapp, OptInt& ai_fplx, bool ab_tip,
                                                 std::string& as_returninfo)
{
    const OptInt onEntry = ai_fplx;
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, onEntry, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       int current = 0;
                       if (!Cmd::of_public_querycurtaxapp(ai_type, current, ab_tip, as_returninfo)) return false;
                       ai_fplx = current;
                       return true;
                   });
}

int nvo_skpcmd_inherit::of_public_queryrtckeystate(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                   OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                                   std::string& as_djxx, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_queryrtckeystate(ai_type, as_djxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_queryspace(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                             OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx, long long& al_space,
                                             bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_queryspace(ai_type, al_space, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_readmanagedata(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                 OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                                 const std::string& as_no, std::string& as_glxx, bool ab_tip,
                                                 std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_readmanagedata(ai_type, as_no, as_glxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_updateclock(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                              const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                                              OptInt ai_fplx, OptInt ai_mode, const std::string& as_clock,
                                              bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_updateclock(as_nsrdm, ai_type, ai_mode, as_clock, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd_inherit::of_public_updatelogininfo(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                  OptInt ai_type, OptInt ai_taxapp, OptInt ai_fplx,
                                                  const std::string& as_djxx, bool ab_tip, std::string& as_returninfo)
{
    return session(ab_open, ab_close, as_disknumber, ai_type, ai_taxapp, ai_fplx, ab_tip, as_returninfo,
                   [&](const std::string&) {
                       return Cmd::of_public_updatelogininfo(ai_type, as_djxx, ab_tip, as_returninfo);
                   });
}

// ---- tax-control disk ----------------------------------------------------------

#define FI_SKP_SESSION(command_expression)                                                                           \
    session(ab_open, ab_close, as_disknumber, kTaxControl, ai_taxapp, ai_fplx, ab_tip, as_returninfo,              \
            [&](const std::string&) { return command_expression; })

int nvo_skpcmd_inherit::of_skp_blankoutinvo(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                            const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                            const std::string& as_fpmx, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_blankoutinvo(as_nsrdm, as_fpmx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_getinvostatus(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                             OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_fpdm,
                                             const std::string& as_fphm, std::string& as_fpstatus, bool ab_tip,
                                             std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_getinvostatus(as_fpdm, as_fphm, as_fpstatus, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_getsignature(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                            OptInt ai_taxapp, OptInt ai_fplx, OptDate adate_qs, OptDate adate_zz,
                                            std::string& as_sjqm, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_getsignature(adate_qs, adate_zz, as_sjqm, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_makeoutinvo(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                           const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                           OptInt ai_type, const std::string& as_dkbz, const std::string& as_fpmx,
                                           std::string& as_skm, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_makeoutinvo(as_nsrdm, ai_type, as_dkbz, as_fpmx, as_skm, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_queryallinvotype(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fplx, bool ab_tip,
                                                std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_queryallinvotype(as_fplx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_querycurinvotemp(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpmb, bool ab_tip,
                                                std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_querycurinvotemp(as_fpmb, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_querycursum(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                           const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                           std::string& as_fpxx, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_querycursum(as_nsrdm, as_fpxx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_queryinvosection(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpdxx,
                                                bool ab_null, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_queryinvosection(as_fpdxx, ab_null, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_queryinvoused(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                             OptInt ai_taxapp, OptInt ai_fplx, OptDate adate_qs, OptDate adate_zz,
                                             std::string& as_fpsyxx, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_queryinvoused(adate_qs, adate_zz, as_fpsyxx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_querylastinvodetail(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                   OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpmx,
                                                   bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_querylastinvodetail(as_fpmx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_querysubuser(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                            const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                            std::string& as_yhlx, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_querysubuser(as_nsrdm, as_yhlx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_readinvodetail(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                              OptInt ai_taxapp, OptInt ai_fplx, OptInt ai_mode, OptDate adate_qs,
                                              OptDate adate_zz, const std::string& as_fpdm,
                                              const std::string& as_fphm_qs, const std::string& as_fphm_zz,
                                              std::string& as_fpmx, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_readinvodetail(ai_mode, adate_qs, adate_zz, as_fpdm, as_fphm_qs, as_fphm_zz,
                                                     as_fpmx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_readlastdeclaredate(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                   OptInt ai_taxapp, OptInt ai_fplx, std::string& as_date,
                                                   bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_readlastdeclaredate(as_date, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_readrtcinvoice(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                              OptInt ai_taxapp, OptInt ai_fplx, std::string& as_fpjkxxk, bool ab_tip,
                                              std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_readrtcinvoice(ai_taxapp, ai_fplx, as_fpjkxxk, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_readskpdeclaredata(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                  OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_condition,
                                                  std::string& as_declaredata, bool ab_tip,
                                                  std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_readskpdeclaredata(as_condition, as_declaredata, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_readskpdeclareindex(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                   OptInt ai_taxapp, OptInt ai_fplx, OptInt ai_datatype,
                                                   std::string& as_declareindex, bool ab_tip,
                                                   std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_readskpdeclareindex(ai_datatype, as_declareindex, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_recordinvo(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                          OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_fpxx, bool ab_tip,
                                          std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_recordinvo(as_fpxx, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_sendctldata(bool ab_open, bool ab_close, const std::string& as_nsrdm,
                                           const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                                           const std::string& as_jkglsj, bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_sendctldata(as_nsrdm, as_jkglsj, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_setrtctime(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                          OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_clock, bool ab_tip,
                                          std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_setrtctime(as_clock, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_writertcinvoice(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                               OptInt ai_taxapp, OptInt ai_fplx, const std::string& as_fpjkxxk,
                                               bool ab_tip, std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_writertcinvoice(as_fpjkxxk, ab_tip, as_returninfo));
}

int nvo_skpcmd_inherit::of_skp_writeskpdeclaredata(bool ab_open, bool ab_close, const std::string& as_disknumber,
                                                   OptInt ai_taxapp, OptInt ai_fplx,
                                                   const std::string& as_declaredata, bool ab_tip,
                                                   std::string& as_returninfo)
{
    return FI_SKP_SESSION(Cmd::of_skp_writeskpdeclaredata(as_declaredata, ab_tip, as_returninfo));
}

#undef FI_SKP_SESSION
