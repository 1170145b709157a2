#include "transfer/client/uo_internet.h"

#include "runtime/installation.h"

#include <filesystem>

uo_internet::uo_internet()
{
    ib_initial = false;
    // In the envelope the request document itself is posted and the answer
    // saved straight into the reply document's file.
    if (ib_upload_ssl) {
        is_uploadzip = is_uploadxml;
        is_downloadzip = is_downloadxml;
    }
    if (const auto folder = rt::installPath(is_pathname)) {
        std::error_code ec;
        if (!std::filesystem::exists(*folder, ec)) std::filesystem::create_directories(*folder, ec);
    }
}

uo_internet::~uo_internet() = default;

bool uo_internet::of_initial_value(int ai_swyy, int ai_fpbm, const std::string& as_skpbh, const std::string& as_cspbh,
                                   const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                                   const std::string& as_swjgmc, const std::string& as_swjgdm)
{
    ib_initial = true;
    ii_swyy = ai_swyy;
    ii_fpbm = ai_fpbm;
    is_skpbh = as_skpbh;
    is_cspbh = as_cspbh;
    is_dkdwmc = as_dkdwmc;
    is_dkdwdm = as_dkdwdm;
    is_swjgmc = as_swjgmc;
    is_swjgdm = as_swjgdm;
    return true;
}
