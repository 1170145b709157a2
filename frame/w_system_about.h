#pragma once
// The about box: the program's name, version and date over the background,
// the maker's support address, telephone and the copyright holder, and a
// hidden list of the installed invoice-management modules.
#include "base/uo_multilineedit.h"
#include "base/uo_picture.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"

#include <string>

class w_system_about : public w_ancestor {
public:
    // The fixed texts of the box.
    static constexpr const char* kSupportAddress = "https://www.tolvmern.cn";
    static constexpr const char* kSupportPhone = "400-800-1234";
    static constexpr const char* kCopyrightHolder = "国家税务总局";
    static constexpr const char* kMakerName = "托维门软件有限公司";

    w_system_about();

    uo_picture p_back;
    uo_statictext st_name_1, st_name, st_version_1, st_version, st_date_1, st_date, st_hyperlink_1, st_hyperlink,
        st_phone_1, st_phone, st_copyright_1, st_copyright1, st_copyright2, st_1, st_2;
    uo_multilineedit mle_other;

    std::string is_title = "关于";

    long open() override;

    // The module list of the invoice-management group as the box writes it.
    static std::string moduleList();
};
