#include "frame/w_system_address.h"

#include "runtime/default_program.h"
#include "runtime/text.h"
#include "services/nvo_profile.h"

w_system_address::w_system_address() : w_ancestor("w_system_address"), p_1(*this, "p_1")
{
    setWindowType(rt::WindowType::Response);
    setSize(1426, 180);
    setBare();
    p_1.setPicture(".\\image\\p_请等待1.jpg");
    p_1.setOriginalSize(false);
    p_1.place(0, 0, 1417, 172);
}

std::string w_system_address::productPage()
{
    nvo_profile profile;
    const std::string set = rt::trim(profile.of_profilestring(profile.inifile(), "TOLVMERN", "ProductPage", ""));
    return set.empty() ? std::string(kDefaultProductPage) : set;
}

long w_system_address::open()
{
    w_ancestor::open();
    hide();
    postUeOpen();
    return 0;
}

void w_system_address::ue_open()
{
    const std::string ls_url = productPage();
    wf_open_url(ls_url);
    rt::close(*this);
}

void w_system_address::wf_open_url(const std::string& as_url)
{
    // Whether a browser came up is not the window's concern: it closes all the same.
    rt::openWebAddress(as_url);
}
