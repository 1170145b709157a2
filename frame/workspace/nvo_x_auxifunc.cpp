#include "frame/workspace/nvo_x_auxifunc.h"

#include "frame/frame_globals.h"
#include "invoice/module_params.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <any>
#include <memory>

namespace frm {

namespace {

// A whole number as the run time reads text: a text that is not one counts as 0.
long wholeNumber(const std::optional<std::string>& text)
{
    if (!text) return 0;
    const std::string t = rt::trim(*text);
    std::size_t used = 0;
    const auto v = rt::leadingLong(t, &used);
    return v && used == t.size() ? *v : 0;
}

std::string text(const std::optional<std::string>& v) { return v.value_or(std::string()); }

// Opens a selection window modally; answers what it returned (nothing when
// it was closed another way, e.g. by its title bar).
std::any openSelection(const std::string& className, std::any parm, rt::Window* parent)
{
    std::unique_ptr<rt::Window> w = rt::createWindow(className);
    if (!w) return {};
    rt::message().returnValue.reset();
    rt::openwithparm(*w, std::move(parm), parent);
    std::any back = std::move(rt::message().returnValue);
    rt::message().returnValue.reset();
    return back;
}

} // namespace

rt::Window* nvo_x_auxifunc::of_getparentwindow(rt::Object& apo, bool /*ab_immediate*/)
{
    return apo.enclosingWindow();
}

std::string nvo_x_auxifunc::of_get_param(const std::string& as_skpbh, const std::string& as_swyy,
                                         const std::string& as_passwd, const std::string& as_fpdm,
                                         const std::string& as_yhmc, const std::string& as_classname,
                                         const std::string& as_classparam)
{
    fiinvoice::ModuleParams p{as_skpbh, as_swyy, as_passwd, as_fpdm, as_yhmc, as_classname, as_classparam};
    std::string s = fiinvoice::formatModuleParams(p);
    p.wipePin();
    return s;
}

bool nvo_x_auxifunc::of_run_cmd(rt::Object& apo, const std::string& as_cmd, std::string as_param)
{
    struct Wipe {
        std::string& s;
        ~Wipe() { rt::wipeText(s); }
    } wipeParam{as_param};
    if (rt::resolveProgram(as_cmd).empty()) return false;
    rt::Window* frame = of_getparentwindow(apo, true);
    // The module works on the same database file: the frame holds no unit of
    // work open (no write lock) while it runs.
    if (rt::sqlca().inTransaction()) rt::sqlca().rollback();
    if (frame) frame->hide();
    std::string bytes;
    if (std::optional<std::string> gbk = rt::tryToGbk(as_param)) bytes.swap(*gbk);
    const long pid = bytes.empty() ? -1 : rt::startProgramWithInput(as_cmd, {}, bytes);
    rt::wipeText(bytes);
    if (pid > 0) rt::waitProgram(pid, [] { rt::yield(); });
    if (frame) frame->show();
    if (pid <= 0) {
        rt::messagebox("错误信息", "程序 " + as_cmd + " 无法启动！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    return true;
}

bool nvo_x_auxifunc::selectAndRun(rt::Object& apo, const char* window, const std::string& command,
                                  const std::string& classname, const std::string& param, bool commandFromSelection)
{
    if (!rt::windowClassExists(window)) {
        rt::messagebox("错误信息", std::string("类 ") + window + " 不存在！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    std::any back = openSelection(window, is_fplx, of_getparentwindow(apo, true));
    auto* chosen = std::any_cast<str_a_fplx>(&back);
    if (!chosen) return false;
    is_fplx = *chosen;
    rt::wipeText(chosen->passwd);
    if (is_fplx.rtn == 0) return false;
    std::string params = of_get_param(is_fplx.skpbh, std::to_string(is_fplx.swyy), is_fplx.passwd,
                                      std::to_string(is_fplx.fpdm), gs_yhmc, classname, param);
    // The PIN stays with the frame's device session, not in the kept selection.
    rt::wipeText(is_fplx.passwd);
    is_fplx.passwd.clear();
    return of_run_cmd(apo, commandFromSelection ? is_fplx.cmd : command, std::move(params));
}

void nvo_x_auxifunc::of_open_a_window(rt::Object& apo, const std::string& as_classname, const std::string& as_param)
{
    is_fplx.ds_data = gds_navigation_a.get();
    selectAndRun(apo, "w_a_fplx", {}, as_classname, as_param, true);
}

void nvo_x_auxifunc::of_open_n_window(rt::Object& apo, rt::DataStore* ads_data, const NavigationItem& item)
{
    const std::string yhlx = text(item.yhlx);
    const std::string classname = text(item.auxiclassname);
    const std::string param = text(item.auxiparam);
    const std::string command = text(item.command);
    if (yhlx == "0") {
        std::unique_ptr<rt::Window> w = rt::createWindow(classname);
        if (!w) {
            rt::messagebox("错误信息", "类 " + classname + " 不存在！", rt::Icon::StopSign, rt::Buttons::OK);
            return;
        }
        rt::Window* frame = of_getparentwindow(apo, true);
        if (frame) frame->hide();
        rt::openwithparm(*w, param, frame);
        if (frame) frame->show();
        return;
    }
    auto sheet = [&](rt::DataStore* rows) {
        is_fplx.ds_data = rows;
        is_fplx.sheetname = text(item.auxiname);
        is_fplx.sheetclass = classname;
        is_fplx.sheetparam = param;
    };
    if (yhlx == "1") {
        sheet(ads_data);
        selectAndRun(apo, "w_n_fplx_01", command, classname, param, false);
        return;
    }
    if (yhlx != "2") return;
    const long appcode = wholeNumber(item.appcode);
    if (appcode < 0) {
        of_run_cmd(apo, command, of_get_param({}, {}, {}, {}, gs_yhmc, classname, param));
    } else if (appcode >= 10000) {
        sheet(gds_navigation_a.get());
        selectAndRun(apo, "w_a_fplx", command, classname, param, false);
    } else {
        is_fplx.swyy = int(wholeNumber(item.apptax));
        is_fplx.fpdm = int(appcode);
        selectAndRun(apo, "w_n_fplx_00", command, classname, param, false);
    }
}

} // namespace frm
