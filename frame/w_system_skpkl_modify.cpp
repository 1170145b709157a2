#include "frame/w_system_skpkl_modify.h"

#include "frame/frame_globals.h"
#include "frame/password_prompt.h"
#include "frame/system_boxes.h"
#include "runtime/text.h"

#include <QWidget>

#include <any>
#include <memory>

namespace {

struct TypeFace {
    const char* className;
    const char* field;
    const char* background;
    const char* selectFailed;
    const char* device;
};

constexpr TypeFace kFaces[2] = {
    {"w_system_skpkl_modify", "sle_skpbh", ".\\image\\p_税控盘口令修改界面_税控盘.jpg", "选择税务应用是，操作失败！！",
     "税控盘"},
    {"w_system_cspkl_modify", "sle_cspbh", ".\\image\\p_税控盘口令修改界面_报税盘.jpg", "选择税务应用时，操作失败！！",
     "报税盘"},
};

const TypeFace& faceOf(int type) { return kFaces[type == 1 ? 1 : 0]; }

// Takes the next two characters off `rest` (fewer when fewer are left).
std::string takeField(std::string& rest)
{
    std::string f = rest.substr(0, 2);
    rest.erase(0, f.size());
    return f;
}

} // namespace

w_system_skpkl_modify::w_system_skpkl_modify(int type)
    : w_ancestor(faceOf(type).className),
      p_exit(*this, "p_exit"),
      p_ok(*this, "p_ok"),
      p_back(*this, "p_back"),
      sle_bh(*this, faceOf(type).field),
      sle_passwd_old(*this, "sle_passwd_old"),
      sle_passwd_new(*this, "sle_passwd_new"),
      type_(type == 1 ? 1 : 0)
{
    const TypeFace& face = faceOf(type_);
    frm::makePictureDialog(*this, p_back, face.background);

    frm::pictureButton(p_exit, ".\\image\\p_税控盘口令修改界面_取消1.jpg", 2350, 1208, 645, 184);
    frm::pictureButton(p_ok, ".\\image\\p_税控盘口令修改界面_确认1.jpg", 2350, 1012, 645, 184);

    rt::FontSpec f14;
    f14.points = 14;
    const struct { uo_singlelineedit* e; int y, tab; } fields[] = {
        {&sle_bh, 344, 0}, {&sle_passwd_old, 532, 10}, {&sle_passwd_new, 720, 20}};
    for (const auto& f : fields) {
        f.e->place(1591, f.y, 1047, 104);
        f.e->setFont(f14);
        f.e->setBackColor(0xFFFFFF);
        f.e->setTabOrder(f.tab);
    }
    sle_bh.setDisplayOnly(true);
    for (uo_singlelineedit* e : {&sle_passwd_old, &sle_passwd_new}) {
        e->setPassword(true);
        e->setLimit(8);
    }
    // The background picture names the three fields.
    for (rt::Control* c : {static_cast<rt::Control*>(&sle_bh), static_cast<rt::Control*>(&sle_passwd_old),
                           static_cast<rt::Control*>(&sle_passwd_new), static_cast<rt::Control*>(&p_exit),
                           static_cast<rt::Control*>(&p_ok)})
        c->bringToTop();

    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_exit.onClicked = [this] { return p_exit_clicked(); };
}

long w_system_skpkl_modify::open()
{
    w_ancestor::open();
    sle_bh.setText("");
    sle_passwd_old.setText("");
    sle_passwd_new.setText("");
    // Device PINs are the administrator's to change.
    refused_ = frm::openForAdministratorOnly(*this);
    return 0;
}

void w_system_skpkl_modify::ue_open()
{
    if (refused_) return;
    if (!wf_initial_taxapp()) {
        rt::close(*this);
        return;
    }
    std::string number, info;
    if (!invo_skpcmd.of_public_getdiskno(type_, number, true, info)) {
        rt::close(*this);
        return;
    }
    sle_bh.setText(number);
    invo_skpcmd.of_public_closedisk(type_);
}

bool w_system_skpkl_modify::wf_initial_taxapp()
{
    ii_fplx = {0, 0, 0};
    long sum = 0;
    std::string data, info;
    if (!invo_skpcmd.of_skp_queryallinvotype0(data, true, info)) return false;
    nvo_skpcmd0& hex = frm::gnvo_skpcmd ? static_cast<nvo_skpcmd0&>(*frm::gnvo_skpcmd) : invo_skpcmd;
    std::string rest = data;
    while (!rest.empty()) {
        const long app = hex.of_other_switch_hex2dec(takeField(rest), 0).toLongLong();
        const long count = hex.of_other_switch_hex2dec(takeField(rest), 0).toLongLong();
        for (long i = 0; i < count; ++i) {
            takeField(rest);
            // Only applications 1 and 2 exist here; another one's types are passed over.
            if (app == 1 || app == 2) {
                ++ii_fplx[static_cast<size_t>(app)];
                ++sum;
            }
        }
    }
    if (sum > 0) return true;
    frm::stopBox("出错信息", "税控盘未被初始化！");
    return false;
}

long w_system_skpkl_modify::p_ok_clicked()
{
    const std::string shown = sle_bh.text();
    const std::string oldPin = sle_passwd_old.text();
    const std::string newPin = sle_passwd_new.text();
    const struct { const std::string& pin; uo_singlelineedit& field; } checks[] = {
        {oldPin, sle_passwd_old}, {newPin, sle_passwd_new}};
    for (const auto& c : checks) {
        const size_t n = rt::len(c.pin);
        if (n < 1 || n > 8) {
            frm::tipBox("口令长度为１－８位字符！");
            c.field.setFocus();
            return 0;
        }
    }

    if (ii_fplx[1] > 0 && ii_fplx[2] > 0) {
        std::unique_ptr<rt::Window> tips = rt::createWindow("w_system_skpkl_tips");
        if (!tips) return 0;
        rt::message().returnValue.reset();
        rt::open(*tips, this);
        const auto* answer = std::any_cast<std::string>(&rt::message().returnValue);
        // No answer counts as a cancel, as does anything but the two applications.
        if (!answer || (*answer != "1" && *answer != "2")) return 0;
        ii_taxpp = *answer == "1" ? 1 : 2;
    } else if (ii_fplx[1] > 0) {
        ii_taxpp = 1;
    } else if (ii_fplx[2] > 0) {
        ii_taxpp = 2;
    } else {
        return 0;
    }

    std::string number, info;
    if (!invo_skpcmd.of_public_getdiskno(type_, number, true, info)) return 0;
    // The PIN goes to the disk shown, never to one put in since.
    const std::string expected = rt::trim(shown);
    if (rt::trim(number) != expected) {
        invo_skpcmd.of_public_closedisk(type_);
        frm::tipBox("请联接编号为的 " + expected + (type_ == 0 ? " 税控盘！" : " 报税盘！"));
        return 0;
    }
    if (!invo_skpcmd.of_public_selecttaxapp(type_, ii_taxpp)) {
        frm::stopBox("错误信息", faceOf(type_).selectFailed);
        invo_skpcmd.of_public_closedisk(type_);
        return 0;
    }
    if (!invo_skpcmd.of_public_checkpin(type_, oldPin, true, info)) {
        invo_skpcmd.of_public_closedisk(type_);
        return 0;
    }
    if (!invo_skpcmd.of_public_modifypin(type_, oldPin, newPin, true, info)) {
        invo_skpcmd.of_public_closedisk(type_);
        return 0;
    }
    invo_skpcmd.of_public_closedisk(type_);
    // The session would otherwise spend a try of the disk on the old PIN at its next opening.
    if (frm::gnvo_skpcmd) frm::gnvo_skpcmd->replaceCachedPin(expected, type_, ii_taxpp, newPin);
    frm::tipBox("口令修改成功！");
    return 0;
}

long w_system_skpkl_modify::p_exit_clicked()
{
    rt::close(*this);
    return 0;
}
