#include "device/pin_entry_window.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/skpcmd_internal.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QWidget>

#include <any>
#include <filesystem>
#include <memory>

namespace {

constexpr unsigned kWhite = 0xFFFFFF;
constexpr const char* kSkpBackground = ".\\image\\p_税控盘登陆界面_税控盘.jpg";
constexpr const char* kCspBackground = ".\\image\\p_税控盘登陆界面_报税盘.jpg";
constexpr unsigned kHintColor = 0xC00000;

rt::FontSpec songti(double points) { return rt::FontSpec{"宋体", points, 400, false, false, false}; }
rt::FontSpec kaiti(double points) { return rt::FontSpec{"楷体_GB2312", points, 700, false, false, true}; }

}  // namespace

pin_entry_window::pin_entry_window(std::string className, CachePin cache)
    : w_ancestor(std::move(className)),
      sle_passwd(*this, "sle_passwd"),
      sle_skpbh(*this, "sle_skpbh"),
      st_hint(*this, "st_hint"),
      cache_(std::move(cache))
{
    if (!cache_) {
        cache_ = [](const std::string& number, int type, int taxapp, const std::string& pin) {
            gnvo_skpcmd().of_insert_row(number, type, taxapp, pin);
        };
    }
    setWindowType(rt::WindowType::Response);
    setBare();

    sle_passwd.setText("");
    sle_passwd.setPassword(true);
    sle_passwd.setLimit(8);
    sle_passwd.setBackColor(kWhite);
    sle_passwd.setTabOrder(10);
    sle_skpbh.setText("");
    sle_skpbh.setDisplayOnly(true);
    sle_skpbh.setBackColor(kWhite);

    st_hint.setText("");
    st_hint.setTextColor(kHintColor);
    st_hint.setVisible(false);
}

pin_entry_window::~pin_entry_window()
{
    fidevice::skp::wipe(is_passwd);
    fidevice::skp::wipe(istr_opendisk.passwd);
}

long pin_entry_window::open()
{
    w_ancestor::open();
    hide();
    postUeOpen();
    return 0;
}

void pin_entry_window::ue_open()
{
    if (const auto* request = std::any_cast<str_opendisk>(&parm())) istr_opendisk = *request;
    ii_type = istr_opendisk.disktype;
    ii_taxapp = istr_opendisk.taxapp;
    is_disknumber = istr_opendisk.disknumber;
    is_passwd = istr_opendisk.passwd;

    sle_skpbh.setText(is_disknumber);
    // The keyboard limit would silently cut an offered PIN that is too long;
    // such a PIN is shown whole and refused on OK.
    sle_passwd.setLimit(rt::len(is_passwd) > 8 ? 0 : 8);
    sle_passwd.setText(is_passwd);
    sle_passwd.setFocus();
    sle_passwd.selecttext(1, static_cast<int>(rt::len(is_passwd)));
    showDiskType(ii_type);
    st_hint.setText(hint_);
    st_hint.setVisible(!hint_.empty());
    show();
}

long pin_entry_window::ok_clicked()
{
    std::string pin = sle_passwd.text();
    const std::size_t n = rt::len(pin);
    if (n < 1 || n > 8) {
        rt::messagebox("提示信息", "口令字符串长度为１－８位字符！", rt::Icon::Exclamation, rt::Buttons::OK);
        sle_passwd.setFocus();
        fidevice::skp::wipe(pin);
        return 0;
    }
    istr_opendisk.passwd = pin;
    istr_opendisk.value = 0;
    cache_(is_disknumber, ii_type, ii_taxapp, pin);
    fidevice::skp::wipe(pin);
    sle_passwd.setText("");
    rt::closewithreturn(*this, istr_opendisk);
    return 0;
}

long pin_entry_window::cancel_clicked()
{
    istr_opendisk.value = -1;
    sle_passwd.setText("");
    rt::closewithreturn(*this, istr_opendisk);
    return 0;
}

// ---- the plain window ----------------------------------------------------------

w_skp_welcome0::w_skp_welcome0(CachePin cache)
    : pin_entry_window("w_skp_welcome0", std::move(cache)),
      cb_cancel(*this, "cb_cancel"),
      cb_ok(*this, "cb_ok"),
      st_passwd(*this, "st_passwd"),
      st_skpbh(*this, "st_skpbh"),
      st_title(*this, "st_title")
{
    setSize(1618, 1016);

    const struct { uo_picturebutton& b; int x; const char* caption; } buttons[] = {
        {cb_cancel, 869, "取消"},
        {cb_ok, 411, "确定"},
    };
    for (const auto& b : buttons) {
        b.b.place(b.x, 804, 302, 100);
        b.b.setTabOrder(20);
        b.b.setText(b.caption);
    }
    cb_ok.onClicked = [this] { return ok_clicked(); };
    cb_cancel.onClicked = [this] { return cancel_clicked(); };

    sle_passwd.place(750, 576, 581, 84);
    sle_passwd.setFont(songti(11));
    sle_skpbh.place(750, 376, 581, 84);
    sle_skpbh.setFont(songti(11));
    sle_skpbh.setTabOrder(10);

    st_passwd.place(233, 588, 512, 72);
    st_passwd.setText("请输入口令：");
    st_passwd.setFont(kaiti(12));
    st_skpbh.place(233, 388, 512, 72);
    st_skpbh.setText("税控盘编号：");
    st_skpbh.setFont(kaiti(12));
    st_title.place(375, 136, 878, 96);
    st_title.setText("欢迎使用税控盘");
    st_title.setFont(kaiti(18));
    st_title.setAlignment(rt::Alignment::Center);

    st_hint.place(233, 668, 1150, 128);
}

void w_skp_welcome0::showDiskType(int type)
{
    st_skpbh.setText(type == 0 ? "税控盘编号：" : "报税盘编号：");
    st_title.setText(type == 0 ? "欢迎使用税控盘" : "欢迎使用报税盘");
}

// ---- the picture window --------------------------------------------------------

w_skp_welcome::w_skp_welcome(CachePin cache)
    : pin_entry_window("w_skp_welcome", std::move(cache)),
      p_skp(*this, "p_skp"),
      p_csp(*this, "p_csp"),
      p_ok(*this, "p_ok"),
      p_cancel(*this, "p_cancel")
{
    setSize(3209, 1600);
    const struct { uo_picture& p; int x, y, w, h; const char* file; } pictures[] = {
        {p_skp, 0, 0, 3200, 1592, kSkpBackground},
        {p_csp, 0, 0, 3200, 1592, kCspBackground},
        {p_ok, 2350, 1012, 645, 184, ".\\image\\p_税控盘登陆界面_确认1.jpg"},
        {p_cancel, 2350, 1208, 645, 184, ".\\image\\p_税控盘登陆界面_取消1.jpg"},
    };
    for (const auto& p : pictures) {
        p.p.setOriginalSize(false);
        p.p.place(p.x, p.y, p.w, p.h);
        p.p.setPicture(p.file);  // an artwork file that is missing leaves the face empty
        p.p.widget()->setCursor(Qt::PointingHandCursor);
    }
    p_skp.widget()->unsetCursor();
    p_csp.widget()->unsetCursor();
    p_csp.setVisible(false);
    p_ok.setCommandText("确认");
    p_cancel.setCommandText("取消");
    p_ok.onClicked = [this] { return ok_clicked(); };
    p_cancel.onClicked = [this] { return cancel_clicked(); };

    sle_skpbh.place(1591, 568, 1047, 104);
    sle_skpbh.setFont(songti(14));
    sle_skpbh.setTabOrder(0);
    sle_passwd.place(1591, 776, 1047, 104);
    sle_passwd.setFont(songti(14));
    sle_passwd.setUpperCase(true);
    st_hint.place(1591, 900, 1047, 96);
    for (rt::Control* c : {static_cast<rt::Control*>(&sle_skpbh), static_cast<rt::Control*>(&sle_passwd),
                           static_cast<rt::Control*>(&st_hint), static_cast<rt::Control*>(&p_ok),
                           static_cast<rt::Control*>(&p_cancel)})
        c->widget()->raise();
}

void w_skp_welcome::showDiskType(int type)
{
    uo_picture& shown = type == 0 ? p_skp : p_csp;
    uo_picture& hidden = type == 0 ? p_csp : p_skp;
    hidden.setVisible(false);
    shown.setVisible(true);
    shown.widget()->lower();
}

// ---- the session's prompt ----------------------------------------------------------

void openPinEntryWindow(nvo_skpcmd_inherit& session, str_opendisk& request, const std::string& hint)
{
    const pin_entry_window::CachePin cache = [&session](const std::string& number, int type, int taxapp,
                                                        const std::string& pin) {
        session.of_insert_row(number, type, taxapp, pin);
    };
    // The picture window draws its captions and buttons in its artwork; an
    // installation without those files gets the plain window, whose texts
    // and buttons are its own, so that a PIN can always be typed.
    std::error_code ec;
    const bool artwork = std::filesystem::exists(rt::resolvePictureFile(kSkpBackground), ec) &&
                         std::filesystem::exists(rt::resolvePictureFile(kCspBackground), ec);
    std::unique_ptr<pin_entry_window> w;
    if (artwork)
        w = std::make_unique<w_skp_welcome>(cache);
    else
        w = std::make_unique<w_skp_welcome0>(cache);
    w->setHint(hint);
    request.value = -1;
    if (rt::openwithparm(*w, request) != 1) return;
    if (auto* reply = std::any_cast<str_opendisk>(&rt::message().returnValue)) {
        request = *reply;
        fidevice::skp::wipe(reply->passwd);
    }
}
