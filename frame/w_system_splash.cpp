#include "frame/w_system_splash.h"

#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "runtime/installation.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/module_description.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

w_system_splash::Clock& clockSlot()
{
    static w_system_splash::Clock c = [] { return std::chrono::steady_clock::now(); };
    return c;
}

std::unique_ptr<rt::DataStore> newNavigationStore()
{
    auto ds = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    ds->settransobject(rt::sqlca());
    return ds;
}

} // namespace

void w_system_splash::setClock(Clock clock)
{
    clockSlot() = clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); });
}

w_system_splash::w_system_splash()
    : w_ancestor("w_system_splash"), p_splash(*this, "p_splash"), lb_file(*this, "lb_file")
{
    setWindowType(rt::WindowType::Response);
    setSize(4581, 3008);
    setBare();

    p_splash.setPicture(".\\image\\p_splash.jpg");
    p_splash.setOriginalSize(false);
    // The picture covers the whole window.
    p_splash.place(0, 0, width(), height());

    lb_file.setVisible(false);
    lb_file.setEnabled(false);
}

long w_system_splash::open()
{
    w_ancestor::open();
    postUeOpen();
    return 0;
}

void w_system_splash::ue_open()
{
    const auto start = clockSlot()();
    gds_navigation_a = newNavigationStore();
    gds_navigation_h = newNavigationStore();
    gds_navigation_k = newNavigationStore();
    gds_navigation_n = newNavigationStore();
    wf_read_data();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clockSlot()() - start).count();
    const long long remaining = 2 - elapsed;
    if (remaining >= 1) {
        timerSeconds_ = static_cast<int>(remaining);
        settimer(static_cast<double>(remaining));
    } else {
        timerSeconds_ = 0;
        rt::close(*this);
    }
}

void w_system_splash::timer() { rt::close(*this); }

void w_system_splash::wf_read_data()
{
    // The folder is listed without changing the process's working folder, so
    // every path the readers use stays relative to the installation.
    resetStoresAndStyle();
    const std::string folder = gs_type == "0" ? ".\\iniA\\" : ".\\iniB\\";

    wf_read_xmlini(folder + "00000.xml");

    listFolder(folder);
    const int count = lb_file.totalitems();
    for (int i = 1; i <= count; ++i) {
        const std::string path = folder + lb_file.item(i);
        if (gs_type == "0")
            wf_read_xmlinia(*gds_navigation_a, *gds_navigation_h, *gds_navigation_k, *gds_navigation_n, path);
        else
            wf_read_xmlinib(*gds_navigation_a, *gds_navigation_h, *gds_navigation_k, *gds_navigation_n, path);
    }
}

std::string w_system_splash::wf_get_filename(const std::optional<std::string>& as_pathname) const
{
    return svc::descriptionFileName(as_pathname.value_or(""));
}

void w_system_splash::wf_read_xmlini(const std::string& as_filename)
{
    std::string text;
    if (!invo_auxifunc.of_readblobfile(as_filename, text, false)) return;
    const svc::ModuleDescription d = svc::parseModuleDescription(text);
    if (!svc::descriptionNameMatches(d, as_filename)) return;
    if (d.item("User") != "0") return;
    gs_appversion = d.item("Version");
    gs_appdate = d.item("Date");
}

void w_system_splash::wf_read_xmlinia(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                                      const std::string& as_filename)
{
    readDescription(a, h, k, n, as_filename, false);
}

void w_system_splash::wf_read_xmlinib(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                                      const std::string& as_filename)
{
    readDescription(a, h, k, n, as_filename, true);
}

void w_system_splash::readDescription(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                                      const std::string& as_filename, bool acceptClass2)
{
    std::string text;
    if (!invo_auxifunc.of_readblobfile(as_filename, text, false)) return;
    const svc::ModuleDescription d = svc::parseModuleDescription(text);
    if (!svc::descriptionNameMatches(d, as_filename)) return;
    if (!wf_check_crc(text, d.item("Command"), d.item("Other"))) return;
    const std::string& user = d.item("User");
    if (!(user == "1" || (acceptClass2 && user == "2"))) return;
    frm::appendNavigationRows(d, a, h, k, n);
}

bool w_system_splash::wf_check_crc(const std::string& as_xml, const std::string& as_filename,
                                   const std::string& as_crc) const
{
    return svc::checkDescriptionCrc(as_xml, as_filename, as_crc);
}

void w_system_splash::resetStoresAndStyle()
{
    gds_navigation_a->reset();
    gds_navigation_h->reset();
    gds_navigation_k->reset();
    gds_navigation_n->reset();
    gs_type = invo_profile.of_tolvmern_read_style();
    if (gs_type != "0") gs_type = "1";
}

void w_system_splash::listFolder(const std::string& folder)
{
    lb_file.reset();
    if (const auto dir = rt::installPath(folder)) {
        std::error_code ec;
        for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fec;
            if (it->is_regular_file(fec)) lb_file.additem(it->path().filename().string());
        }
    }
}

bool w_system_splash::readNamed(const std::string& as_filename, std::string& text, svc::ModuleDescription& d) const
{
    if (!invo_auxifunc.of_readblobfile(as_filename, text, false)) return false;
    d = svc::parseModuleDescription(text);
    return true;
}

void w_system_splash::wf_read_data0()
{
    resetStoresAndStyle();

    // Every module of ".\iniA\" is in store A before ".\iniB\" looks there.
    listFolder(".\\iniA\\");
    for (int i = 1, count = lb_file.totalitems(); i <= count; ++i)
        wf_read_xmlinia0(*gds_navigation_a, ".\\iniA\\" + lb_file.item(i));
    listFolder(".\\iniB\\");
    for (int i = 1, count = lb_file.totalitems(); i <= count; ++i)
        wf_read_xmlinib0(*gds_navigation_a, *gds_navigation_h, *gds_navigation_k, *gds_navigation_n,
                         ".\\iniB\\" + lb_file.item(i));
}

void w_system_splash::wf_read_xmlinia0(rt::DataStore& ads_data, const std::string& as_filename)
{
    std::string text;
    svc::ModuleDescription d;
    if (!readNamed(as_filename, text, d)) return;
    if (!svc::descriptionNameMatches(d, as_filename)) return;
    if (!wf_check_crc(text, d.item("Command"), d.item("Other"))) return;
    const std::string& user = d.item("User");
    if (user == "1" || user == "2") frm::appendModuleRow(d, ads_data);
}

void w_system_splash::wf_read_xml(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                                  const std::string& as_filename)
{
    readDescription(a, h, k, n, as_filename, false);
}

void w_system_splash::wf_read_xmlinib0(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                                       const std::string& as_filename)
{
    std::string text;
    svc::ModuleDescription d;
    if (!readNamed(as_filename, text, d)) return;
    // Whole values compared, whatever characters they hold.
    const long found = a.find(rt::pred::eq("yhlx", rt::Value(d.item("User"))) && rt::pred::eq("xmlcode", rt::Value(d.item("XmlCode"))), 1,
                              a.rowcount());
    if (found < 1) return;
    if (!svc::descriptionNameMatches(d, as_filename)) return;
    if (!wf_check_crc(text, d.item("Command"), d.item("Other"))) return;
    frm::appendEntryRows(d, h, k, n);
}

std::string w_system_splash::wf_itoz(std::int64_t n) const { return invo_crc.of_itoz(n); }
