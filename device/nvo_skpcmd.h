#pragma once
// nvo_skpcmd: the frame program's device session. It is the module's session
// (nvo_skpcmd_inherit) with a PIN cache of its own, and one difference in
// its wrappers: every call opens the disk, so they take no ab_open. Each
// wrapper is the module wrapper of the same name with the open step on and
// the remaining arguments in the module wrapper's order (ab_close first).
//
// The tax-reporting disk's reads that take a disk number hand the operation
// the number read from the disk opened, so they have no separate reporting
// disk number argument.
#include "device/nvo_skpcmd_inherit.h"

#include <string>
#include <utility>

class nvo_skpcmd : public nvo_skpcmd_inherit {
public:
    using nvo_skpcmd_inherit::nvo_skpcmd_inherit;

// A frame wrapper: the module wrapper `name` called with the open step on.
#define FI_FRAME_SESSION_WRAPPER(name)                                                   \
    template <typename... Args>                                                         \
    int name(bool ab_close, Args&&... args)                                             \
    {                                                                                   \
        return nvo_skpcmd_inherit::name(true, ab_close, std::forward<Args>(args)...);   \
    }

    // ---- tax-reporting disk (opened with invoice type -1)
    FI_FRAME_SESSION_WRAPPER(of_csp_getrtctime)
    FI_FRAME_SESSION_WRAPPER(of_csp_writecheckinvodetail)
    FI_FRAME_SESSION_WRAPPER(of_csp_writedeclaredata)
    // ---- either disk
    FI_FRAME_SESSION_WRAPPER(of_public_checkpin)
    FI_FRAME_SESSION_WRAPPER(of_public_getclock)
    FI_FRAME_SESSION_WRAPPER(of_public_getcurstatus)
    FI_FRAME_SESSION_WRAPPER(of_public_getdiskno)
    FI_FRAME_SESSION_WRAPPER(of_public_getdiskversion)
    FI_FRAME_SESSION_WRAPPER(of_public_getexeresult)
    FI_FRAME_SESSION_WRAPPER(of_public_modifypin)
    FI_FRAME_SESSION_WRAPPER(of_public_querycurtaxapp)
    FI_FRAME_SESSION_WRAPPER(of_public_queryrtckeystate)
    FI_FRAME_SESSION_WRAPPER(of_public_queryspace)
    FI_FRAME_SESSION_WRAPPER(of_public_readmanagedata)
    FI_FRAME_SESSION_WRAPPER(of_public_updateclock)
    FI_FRAME_SESSION_WRAPPER(of_public_updatelogininfo)
    // ---- tax-control disk
    FI_FRAME_SESSION_WRAPPER(of_skp_blankoutinvo)
    FI_FRAME_SESSION_WRAPPER(of_skp_getinvostatus)
    FI_FRAME_SESSION_WRAPPER(of_skp_getsignature)
    FI_FRAME_SESSION_WRAPPER(of_skp_makeoutinvo)
    FI_FRAME_SESSION_WRAPPER(of_skp_queryallinvotype)
    FI_FRAME_SESSION_WRAPPER(of_skp_querycurinvotemp)
    FI_FRAME_SESSION_WRAPPER(of_skp_querycursum)
    FI_FRAME_SESSION_WRAPPER(of_skp_queryinvosection)
    FI_FRAME_SESSION_WRAPPER(of_skp_queryinvoused)
    FI_FRAME_SESSION_WRAPPER(of_skp_querylastinvodetail)
    FI_FRAME_SESSION_WRAPPER(of_skp_querysubuser)
    FI_FRAME_SESSION_WRAPPER(of_skp_readinvodetail)
    FI_FRAME_SESSION_WRAPPER(of_skp_readlastdeclaredate)
    FI_FRAME_SESSION_WRAPPER(of_skp_readrtcinvoice)
    FI_FRAME_SESSION_WRAPPER(of_skp_readskpdeclaredata)
    FI_FRAME_SESSION_WRAPPER(of_skp_readskpdeclareindex)
    FI_FRAME_SESSION_WRAPPER(of_skp_recordinvo)
    FI_FRAME_SESSION_WRAPPER(of_skp_sendctldata)
    FI_FRAME_SESSION_WRAPPER(of_skp_setrtctime)
    FI_FRAME_SESSION_WRAPPER(of_skp_writertcinvoice)
    FI_FRAME_SESSION_WRAPPER(of_skp_writeskpdeclaredata)
#undef FI_FRAME_SESSION_WRAPPER

    // Lists the applications and invoice types of the attached tax-control
    // disk without PIN (opens and closes it itself).
    bool of_skp_queryallinvotype(std::string& as_data, bool ab_tip, std::string& as_returninfo)
    {
        return nvo_skpcmd_inherit::of_skp_queryallinvotype(as_data, ab_tip, as_returninfo);
    }

    // ---- tax-reporting disk reads handed the number of the disk opened
    int of_csp_readbuyinvoinfo(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                               std::string& as_fplgxx, bool ab_tip, std::string& as_returninfo);
    int of_csp_readctldata(bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                           OptInt ai_taxapp, OptInt ai_fplx, std::string& as_jkglsj, bool ab_tip,
                           std::string& as_returninfo);
    int of_csp_readdeclaredata(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp, bool ab_tip,
                               std::string& as_returninfo);
    int of_csp_readlogininfo(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp, OptInt ai_fplx,
                             std::string& as_djxx, bool ab_tip, std::string& as_returninfo);
    int of_csp_readrtcdeclaredata(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                  OptInt ai_fplx, std::string& as_data, bool ab_tip, std::string& as_returninfo);
};
