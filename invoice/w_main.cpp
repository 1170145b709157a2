#include "invoice/w_main.h"


#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_windows.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/module_description.h"

#include <filesystem>

namespace {
w_main::PanelBuilder& panelBuilder()
{
    static w_main::PanelBuilder builder;
    return builder;
}

std::string rightAligned(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
} // namespace

namespace fiinvoice {
std::string syncKey(const std::string& skpbh, int swyy, int fpbm)
{
    return rightAligned(skpbh, 14) + rightAligned(std::to_string(swyy), 2) + rightAligned(std::to_string(fpbm), 4);
}
} // namespace fiinvoice

void w_main::setTestPanelBuilder(PanelBuilder builder) { panelBuilder() = std::move(builder); }

namespace {
w_main::BeforeFunction& beforeFunction()
{
    static w_main::BeforeFunction step;
    return step;
}
} // namespace

void w_main::setBeforeFunction(BeforeFunction step) { beforeFunction() = std::move(step); }

w_main::w_main() : w_ancestor("w_main")
{
    setTitle("主程序");
    setSize(3831, 1736);
    setMinBox(false);
    setMaxBox(false);
    if (panelBuilder()) panelBuilder()(*this);
}

w_main::~w_main() { panel_.clear(); }

long w_main::open()
{
    w_ancestor::open();
    hide();
    wf_get_directory();
    wf_read_configure();
    nvo_skpcmd_inherit& session = gnvo_skpcmd();
    session.of_initial_datastore();

    std::string code, param;
    if (gb_run_test) {
        std::string disk, why;
        if (session.of_public_getdiskno(true, true, 0, gi_swyy, gi_fpbm, disk, true, why) != 1) {
            outcome_ = Outcome::DeviceRefused;
            rt::close(*this);
            return 0;
        }
        gs_skpbh = disk;
    } else {
        // Read in place: the string holds the PIN, so no copy of it is made,
        // and once read it is wiped here and in the message object.
        const std::string* s = std::any_cast<std::string>(&parm());
        fiinvoice::ParseResult r = fiinvoice::parseModuleParams(s ? std::string_view(*s) : std::string_view());
        wipeParm();
        // A tax application or invoice type that is no number would select
        // application or type 0 on the device: the string is refused instead.
        const std::optional<int> swyy = fiinvoice::fieldInteger(r.params.swyy);
        const std::optional<int> fpbm = fiinvoice::fieldInteger(r.params.fpbm);
        if (!r.ok() || !swyy || !fpbm) {
            r.params.wipePin();
            outcome_ = Outcome::ParameterRefused;
            rt::close(*this);
            return 0;
        }
        gs_skpbh = r.params.skpbh;
        gi_swyy = *swyy;
        gi_fpbm = *fpbm;
        gs_yhmc = r.params.yhmc;
        code = r.params.classname;
        param = r.params.classparam;
        session.of_insert_row(gs_skpbh, 0, gi_swyy, r.params.passwd);
        r.params.wipePin();
    }

    if (!invo_database.of_database_open()) {
        outcome_ = Outcome::DatabaseFailed;
        rt::close(*this);
        return 0;
    }
    if (!invo_database.of_database_create(gstr_datastore)) {
        outcome_ = Outcome::DatabaseFailed;
        invo_database.of_database_close(gstr_datastore, true);
        return 0;
    }
    wf_upload_fpmx();
    if (gb_run_test) {
        outcome_ = Outcome::PanelShown;
        show();
        return 0;
    }
    outcome_ = Outcome::FunctionRan;
    if (beforeFunction()) beforeFunction()();
    wf_open_win(code, param);
    rt::close(*this);
    return 0;
}

long w_main::close()
{
    w_ancestor::close();
    invo_database.of_database_close(gstr_datastore, false);
    return 0;
}

void w_main::wf_get_directory() { gs_systemdir = invo_auxifunc.of_get_systemdir(); }

void w_main::wf_read_configure()
{
    is_type = invo_profile.of_tolvmern_read_style();
    if (is_type != "0") is_type = "1";
    const std::string folder = is_type == "0" ? "iniA/" : "iniB/";
    gs_style = is_type;

    const std::string name = folder + gs_fpbm + ".xml";
    const auto path = rt::installPath(name);
    std::error_code ec;
    if (!path || !std::filesystem::exists(*path, ec)) return;
    std::string data;
    if (!invo_auxifunc.of_readblobfile(name, data, true)) return;

    const svc::ModuleDescription d = svc::parseModuleDescription(data);
    if (rt::upper(d.item("XmlCode")) == rt::upper(gs_fpbm)) {
        gs_version = d.item("Version");
        gs_date = d.item("Date");
        // Only an explicit "0" turns immediate upload off.
        gb_immediate_upload = d.item("Upload") != "0";
    }
}

std::string w_main::wf_get_classname(const std::string& as_type) { return fiinvoice::classOfModuleCode(as_type); }

void w_main::wf_open_win(const std::string& as_type, const std::string& as_param)
{
    const std::string cls = wf_get_classname(as_type);
    std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow(cls);
    if (!w) {
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
        return;
    }
    rt::openwithparm(*w, std::string(as_param), this);
    // A window that was not modal (or did not close itself) closes with us.
    if (w->isOpen()) rt::close(*w);
}

void w_main::wf_upload_fpmx()
{
    if (!gb_immediate_upload) return;
    rt::DateTime day, time;
    std::string why;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, why) != 1) return;
    const std::string key = fiinvoice::syncKey(gs_skpbh, gi_swyy, gi_fpbm);
    const std::string today = day.date().format("YYYYMMDD");
    std::string record = invo_profile.of_tolvmern_read_upload();
    if (record.substr(0, 8) == today) {
        if (record.find(key) != std::string::npos) return;
    } else {
        record = today;
    }
    // Without the synchronisation window nothing is synchronised, so nothing
    // is recorded: the check runs again at the next start.
    std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow("w_xxjh_sjtb");
    if (!w) return;
    rt::openwithparm(*w, std::string(), this);
    if (w->isOpen()) rt::close(*w);
    invo_profile.of_tolvmern_write_upload(record + key);
}
