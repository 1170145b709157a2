#include "device/nvo_skpcmd.h"

using Cmd = nvo_skpcmd0;

namespace {
constexpr int kReporting = 1;
constexpr int kNoInvoiceType = -1;
}  // namespace

int nvo_skpcmd::of_csp_readbuyinvoinfo(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                       OptInt ai_fplx, std::string& as_fplgxx, bool ab_tip,
                                       std::string& as_returninfo)
{
    return session(true, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       return Cmd::of_csp_readbuyinvoinfo(opened, ai_fplx, as_fplgxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd::of_csp_readctldata(bool ab_close, const std::string& as_nsrdm, const std::string& as_disknumber,
                                   OptInt ai_taxapp, OptInt ai_fplx, std::string& as_jkglsj, bool ab_tip,
                                   std::string& as_returninfo)
{
    return session(true, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       return Cmd::of_csp_readctldata(as_nsrdm, opened, ai_fplx, as_jkglsj, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd::of_csp_readdeclaredata(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                       bool ab_tip, std::string& as_returninfo)
{
    return session(true, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string& opened) { return Cmd::of_csp_readdeclaredata(opened, ab_tip, as_returninfo); });
}

int nvo_skpcmd::of_csp_readlogininfo(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                     OptInt ai_fplx, std::string& as_djxx, bool ab_tip, std::string& as_returninfo)
{
    return session(true, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       return Cmd::of_csp_readlogininfo(opened, ai_fplx, as_djxx, ab_tip, as_returninfo);
                   });
}

int nvo_skpcmd::of_csp_readrtcdeclaredata(bool ab_close, const std::string& as_disknumber, OptInt ai_taxapp,
                                          OptInt ai_fplx, std::string& as_data, bool ab_tip,
                                          std::string& as_returninfo)
{
    return session(true, ab_close, as_disknumber, kReporting, ai_taxapp, kNoInvoiceType, ab_tip, as_returninfo,
                   [&](const std::string& opened) {
                       return Cmd::of_csp_readrtcdeclaredata(opened, ai_fplx, as_data, ab_tip, as_returninfo);
                   });
}
