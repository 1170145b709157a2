#include "transfer/client/uo_internet_ybn.h"

#include <filesystem>
#include <system_error>

uo_internet_ybn::uo_internet_ybn(bool readtimeout_) : uo_internet(readtimeout_)
{
    // With the switch off the settings reader takes the zip path, the
    // exchange zips and unzips, and the documents go bare.
    ib_upload_ssl = false;
    is_uploadzip = "upload.zip";
    is_downloadzip = "download.zip";
    std::error_code ec;
    std::filesystem::create_directories(exchangeFolder(), ec);
    of_read_config_program(true);
    ib_initial = false;
}
