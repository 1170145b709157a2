#include "frame/w_system_backuppath.h"

#include "frame/frame_globals.h"
#include "frame/password_prompt.h"
#include "frame/system_boxes.h"
#include "runtime/file_dialog.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <QWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kRead = "SELECT path FROM tn000021 WHERE upper(fpbm) = upper(?)";
constexpr const char* kChange = "UPDATE tn000021 SET path = ? WHERE upper(fpbm) = upper(?)";
constexpr const char* kAdd = "INSERT INTO tn000021 (fpbm, path) VALUES (?, ?)";
} // namespace

w_system_backuppath::w_system_backuppath()
    : w_ancestor("w_system_backuppath"),
      sle_path(*this, "sle_path"),
      p_back(*this, "p_back"),
      p_brower(*this, "p_brower"),
      p_exit(*this, "p_exit"),
      p_save(*this, "p_save")
{
    frm::makePictureDialog(*this, p_back, ".\\image\\p_文件保存路径界面.jpg");

    rt::FontSpec f18;
    f18.points = 18;
    sle_path.place(1157, 572, 1170, 148);
    sle_path.setDisplayOnly(true);
    sle_path.setFont(f18);
    sle_path.setBackColor(0xFFFFFF);
    sle_path.setTabOrder(10);

    frm::pictureButton(p_brower, ".\\image\\p_文件保存路径界面_浏览1.jpg", 2336, 576, 165, 144);
    frm::pictureButton(p_exit, ".\\image\\p_文件保存路径界面_关闭1.jpg", 2350, 1208, 645, 184);
    frm::pictureButton(p_save, ".\\image\\p_文件保存路径界面_保存1.jpg", 2350, 1012, 645, 184);
    for (rt::Control* c : {static_cast<rt::Control*>(&sle_path), static_cast<rt::Control*>(&p_brower),
                           static_cast<rt::Control*>(&p_exit), static_cast<rt::Control*>(&p_save)})
        c->bringToTop();

    p_brower.onClicked = [this] { return p_brower_clicked(); };
    p_save.onClicked = [this] { return p_save_clicked(); };
    p_exit.onClicked = [this] { return p_exit_clicked(); };
}

long w_system_backuppath::open()
{
    w_ancestor::open();
    // A clerk reaches the window only through the frame's start with no
    // usable folder; with one stored there is nothing for a clerk to do here.
    if (gs_yhlx != "1" && usableFolder(wf_get_pathname())) {
        post("close", [this] { rt::close(*this); });
        return 0;
    }
    postUeOpen();
    return 0;
}

void w_system_backuppath::ue_open() { sle_path.setText(wf_get_pathname().value_or("")); }

bool w_system_backuppath::usableFolder(const std::optional<std::string>& path)
{
    if (!path || path->empty()) return false;
    std::error_code ec;
    return fs::is_directory(fs::path(*path), ec);
}

w_system_backuppath::Stored w_system_backuppath::readStored()
{
    rt::Transaction& tx = rt::sqlca();
    Stored s;
    const auto row = tx.selectInto(kRead, {rt::Value(gs_backuppath_bm)}, {rt::ColType::String});
    s.sqlcode = tx.sqlcode;
    if (s.sqlcode == 0 && row && !(*row)[0].isNull()) s.path = (*row)[0].toString();
    else if (s.sqlcode != 0) s.path = std::string();
    return s;
}

std::optional<std::string> w_system_backuppath::wf_get_pathname() { return readStored().path; }

long w_system_backuppath::p_brower_clicked()
{
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    sle_path.setFocus();
    std::string chosen = ec ? std::string() : working.string();
    if (rt::getfolder("请选择备份路径", chosen) != 1 || chosen.empty()) return 0;
    sle_path.setText(chosen);
    if (!ec) fs::current_path(working, ec);
    return 0;
}

long w_system_backuppath::p_save_clicked()
{
    const std::string folder = sle_path.text();
    if (rt::len(folder) < 1) {
        frm::stopBox("出错信息", "备份路径不能为空！");
        return 0;
    }
    if (!usableFolder(folder)) {
        frm::stopBox("出错信息", "备份路径不存在，请重新更改备份路径！");
        return 0;
    }
    rt::Transaction& tx = rt::sqlca();
    const long found = readStored().sqlcode;
    bool done = false;
    if (found == 0 || found == 100) {
        if (found == 0) tx.execute(kChange, {rt::Value(folder), rt::Value(gs_backuppath_bm)});
        else tx.execute(kAdd, {rt::Value(gs_backuppath_bm), rt::Value(folder)});
        // A commit that fails has stored nothing: it is a failed save.
        if (tx.sqlcode == 0 && tx.commit() == 0) done = true;
        else tx.rollback();
    }
    if (done) frm::tipBox("更改备份路径成功！");
    else frm::stopBox("出错信息", "更改备份路径失败！");
    return 0;
}

long w_system_backuppath::p_exit_clicked()
{
    rt::close(*this);
    return 0;
}

long w_system_backuppath::closequery()
{
    const Stored stored = readStored();
    // A database that cannot be read is no reason to keep the user here: the
    // window could never be left.
    if (stored.sqlcode != 0 && stored.sqlcode != 100) return 0;
    if (usableFolder(stored.path)) return 0;
    frm::tipBox("备份路径错误，请更改备份路径！");
    sle_path.setText(wf_get_pathname().value_or(""));
    return 1;
}
