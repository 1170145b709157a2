#include "frame/w_system_about.h"

#include "frame/frame_globals.h"

#include <QWidget>

w_system_about::w_system_about()
    : w_ancestor("w_system_about"),
      p_back(*this, "p_back"),
      st_name_1(*this, "st_name_1"),
      st_name(*this, "st_name"),
      st_version_1(*this, "st_version_1"),
      st_version(*this, "st_version"),
      st_date_1(*this, "st_date_1"),
      st_date(*this, "st_date"),
      st_hyperlink_1(*this, "st_hyperlink_1"),
      st_hyperlink(*this, "st_hyperlink"),
      st_phone_1(*this, "st_phone_1"),
      st_phone(*this, "st_phone"),
      st_copyright_1(*this, "st_copyright_1"),
      st_copyright1(*this, "st_copyright1"),
      st_copyright2(*this, "st_copyright2"),
      st_1(*this, "st_1"),
      st_2(*this, "st_2"),
      mle_other(*this, "mle_other")
{
    rt::makeFixedResponseWindow(*this, 3621, 1724);
    setTitle("");

    p_back.setPicture(".\\image\\p_系统版本信息.jpg");
    p_back.setOriginalSize(false);
    p_back.place(0, 0, 3611, 1644);
    p_back.widget()->lower();

    rt::FontSpec f11;
    f11.points = 11;
    const struct { uo_statictext* st; const char* text; int x, y, w; bool shown; } texts[] = {
        {&st_name_1, "软件名称：", 672, 172, 361, true},     {&st_name, "名称：", 1042, 172, 1975, true},
        {&st_version_1, "软件版本：", 672, 400, 361, true},  {&st_version, "版本：", 1042, 400, 1975, true},
        {&st_date_1, "发布日期：", 672, 628, 361, true},     {&st_date, "日期：", 1042, 628, 1975, true},
        {&st_hyperlink_1, "技术支持：", 672, 856, 361, true}, {&st_hyperlink, kSupportAddress, 1042, 856, 1975, true},
        {&st_phone_1, "联系电话：", 672, 1084, 361, true},   {&st_phone, kSupportPhone, 1042, 1084, 1975, true},
        {&st_copyright_1, "版权所有：", 672, 1312, 361, true},
        {&st_copyright1, kCopyrightHolder, 1042, 1312, 1975, true},
        {&st_copyright2, kMakerName, 1239, 1384, 1024, false},
        {&st_1, "版本信息：", 526, 172, 361, false},         {&st_2, "插件信息：", 1989, 172, 361, false},
    };
    for (const auto& t : texts) {
        t.st->setText(t.text);
        t.st->place(t.x, t.y, t.w, 68);
        t.st->setFont(f11);
        t.st->setBackColor(0xFFFFFF);
        t.st->setVisible(t.shown);
        t.st->setEnabled(t.shown);
        t.st->bringToTop();
    }
    mle_other.place(2336, 172, 1061, 1276);
    mle_other.setDisplayOnly(true);
    mle_other.setFont(f11);
    mle_other.setVisible(false);
    mle_other.setEnabled(false);
}

std::string w_system_about::moduleList()
{
    std::string ls_other;
    if (!gds_navigation_a) return ls_other;
    rt::DataStore& nav = *gds_navigation_a;
    const long ll_row = nav.rowcount();
    for (long ll_index = 1; ll_index <= ll_row; ++ll_index) {
        const std::string ls_appname = nav.getitemstring(ll_index, "appname");
        const std::string ls_version = nav.getitemstring(ll_index, "version");
        const std::string ls_date = nav.getitemstring(ll_index, "vdate");
        if (ls_appname.empty()) continue;
        if (ll_index > 1) ls_other += "\r\n\r\n";
        ls_other += ls_appname + "\r\n" + ls_date + "    " + ls_version;
    }
    return ls_other;
}

long w_system_about::open()
{
    w_ancestor::open();
    setTitle(is_title);
    st_name.setText(gs_apptitle);
    st_version.setText(gs_appversion);
    st_date.setText(gs_appdate);
    mle_other.setText(moduleList());
    return 0;
}
