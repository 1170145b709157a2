#pragma once
// The value-added services page: a window that never shows; it hands the
// maker's product page to the desktop's web browser and closes at once.
//
// The address is the installation's setting [TOLVMERN] ProductPage of
// config.ini, by default kDefaultProductPage; only an http or https address
// is ever handed on.
#include "base/uo_picture.h"
#include "base/w_ancestor.h"

#include <string>

class w_system_address : public w_ancestor {
public:
    static constexpr const char* kDefaultProductPage = "https://www.tolvmern.cn/product/";

    w_system_address();

    uo_picture p_1;

    long open() override;
    void ue_open() override;
    void wf_open_url(const std::string& as_url);

    // The page address the installation names.
    static std::string productPage();
};
