// The printer service against a small fake printer backend, its dialogs
// through the scripted dialog service, the user's printer options file, and
// once through the system backend, whose print system (the test program's
// own) has no printers.
#include "runtime/printer_dialog.h"
#include "services/nvo_printer.h"
#include "services/printer_backend.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

struct FakePrinter {
    fiservices::PrinterRecord record;
    std::vector<int> papers;
};

class FakeBackend : public fiservices::PrinterBackend {
public:
    std::optional<std::vector<std::string>> printers() override
    {
        if (listFails) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& [name, p] : byName) names.push_back(name);
        return names;
    }
    std::string defaultPrinter() override { return defaultName; }
    std::optional<fiservices::PrinterRecord> record(const std::string& name) override
    {
        auto it = byName.find(name);
        if (it == byName.end()) return std::nullopt;
        return it->second.record;
    }
    std::optional<std::vector<int>> papers(const std::string& name) override
    {
        auto it = byName.find(name);
        if (it == byName.end()) return std::nullopt;
        return it->second.papers;
    }
    int applySettings(const std::string& name, const str_devmode& s) override
    {
        applied.emplace_back(name, s);
        if (refuseWith != 1) return refuseWith;
        str_devmode& d = byName.at(name).record.settings;
        if (s.dmfields & 1) d.dmorientation = s.dmorientation;
        if (s.dmfields & 2) d.dmpapersize = s.dmpapersize;
        if (s.dmfields & 4) d.dmpaperlength = s.dmpaperlength;
        if (s.dmfields & 8) d.dmpaperwidth = s.dmpaperwidth;
        return 1;
    }
    bool setDefaultPrinter(const std::string& name) override
    {
        defaults.push_back(name);
        if (!byName.count(name) || defaultFails) return false;
        defaultName = name;
        return true;
    }

    std::map<std::string, FakePrinter> byName;
    std::string defaultName;
    bool listFails = false, defaultFails = false;
    int refuseWith = 1;
    std::vector<std::pair<std::string, str_devmode>> applied;
    std::vector<std::string> defaults;
};

struct PrinterService : ::testing::Test {
    PrinterService()
    {
        FakePrinter office;
        office.record = {"HP LaserJet 1020", "usb://HP/LaserJet", 0, 0x41, str_devmode{0x0F, 1, 9, 2970, 2100}};
        office.papers = {1, 9, 12};
        fake.byName["Office"] = office;
        FakePrinter forms;
        forms.record = {"Epson LQ-1600K", "parallel:/dev/lp0", 0x400, 0x4 | 0x40,
                        str_devmode{0x0F, 2, 12, 3640, 2570}};
        forms.papers = {12, 256};
        fake.byName["Forms"] = forms;
        fake.defaultName = "Forms";
    }
    int command(const std::string& name, int cmd, rt::Value& out, int& ps, int& pw, int& pl)
    {
        return service.of_printer(name, cmd, out, ps, pw, pl);
    }

    FakeBackend fake;
    fiservices::ScopedPrinterBackend scoped{fiservices::printerBackend(), fake};
    nvo_printer service;
};

} // namespace

TEST_F(PrinterService, ListsPrinters)
{
    std::vector<std::string> list = {"a", "b", "c", "d"};
    EXPECT_EQ(service.of_getprinterlist(list), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"Forms", "Office", "c", "d"}));   // later entries kept

    fake.byName.clear();
    list = {"kept"};
    EXPECT_EQ(service.of_getprinterlist(list), 0);
    EXPECT_EQ(list, (std::vector<std::string>{"kept"}));

    fake.listFails = true;
    EXPECT_EQ(service.of_getprinterlist(list), -1);
    EXPECT_EQ(list, (std::vector<std::string>{"kept"}));
}

TEST_F(PrinterService, ReadsAPrinter)
{
    EXPECT_EQ(service.of_getpbprinter(), "Forms");
    EXPECT_EQ(service.of_getdrivername("Office"), "HP LaserJet 1020");
    EXPECT_EQ(service.of_getportname("Office"), "usb://HP/LaserJet");
    EXPECT_EQ(service.of_getstatus("Forms"), 0x400);
    EXPECT_EQ(service.of_getattribute("Forms"), 0x44);
    for (int cmd : {5, 6}) {
        int ps = 0, pw = 0, pl = 0;
        rt::Value out("untouched");
        EXPECT_EQ(command("Forms", cmd, out, ps, pw, pl), 1);
        EXPECT_EQ((std::vector<int>{ps, pw, pl}), (std::vector<int>{12, 2570, 3640}));
        EXPECT_EQ(out, rt::Value("untouched"));
    }
    int ps = -1, pw = -1, pl = -1;
    rt::Value out;
    EXPECT_EQ(command("Forms", 7, out, ps, pw, pl), 1);
    EXPECT_EQ(out.toLong(), 2);
    EXPECT_EQ(ps, -1);
    EXPECT_EQ(service.of_direct("Office", "ignored"), 1);
    EXPECT_EQ(service.of_direct("nobody", "ignored"), 1);
    EXPECT_TRUE(fake.applied.empty());
}

TEST_F(PrinterService, MissingPrinterFailsEveryCommand)
{
    for (int cmd : {0, 1, 2, 3, 4, 5, 6, 7, 101, 102, 103, 104, 105}) {
        int ps = 7, pw = 8, pl = 9;
        rt::Value out("x");
        EXPECT_EQ(command("nobody", cmd, out, ps, pw, pl), -1) << cmd;
        EXPECT_EQ((std::vector<int>{ps, pw, pl}), (std::vector<int>{7, 8, 9})) << cmd;
        EXPECT_EQ(out, rt::Value("x")) << cmd;
    }
    EXPECT_EQ(service.of_getdrivername("nobody"), "");
    EXPECT_EQ(service.of_getportname("nobody"), "");
    EXPECT_EQ(service.of_getstatus("nobody"), -1);
    EXPECT_EQ(service.of_getattribute("nobody"), -1);
    EXPECT_EQ(service.of_modifyprinter("nobody", str_devmode{}), -1);
    EXPECT_TRUE(fake.applied.empty());
    EXPECT_EQ(fake.defaultName, "Forms");
}

TEST_F(PrinterService, SetsThePaper)
{
    // A paper the printer does not offer changes nothing.
    EXPECT_EQ(service.of_setpapersize("Office", 256, 2410, 1400), -1);
    EXPECT_EQ(service.of_setpapersize("Office", 8, 0, 0), -1);
    EXPECT_TRUE(fake.applied.empty());

    struct Case {
        const char* printer;
        int command, paper, width, length;
        unsigned long fields;
        str_devmode after;
    } cases[] = {
        {"Office", 101, 12, 1, 1, 2, str_devmode{0x0F, 1, 12, 2970, 2100}},
        {"Office", 102, 1, 1, 1, 2, str_devmode{0x0F, 1, 1, 2970, 2100}},
        {"Forms", 101, 256, 2410, 1400, 14, str_devmode{0x0F, 2, 256, 1400, 2410}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fake.applied.clear();
        int ps = c.paper, pw = c.width, pl = c.length;
        rt::Value out;
        EXPECT_EQ(command(c.printer, c.command, out, ps, pw, pl), 1);
        ASSERT_EQ(fake.applied.size(), 1u);
        EXPECT_EQ(fake.applied[0].second.dmfields, c.fields);
        EXPECT_EQ(fake.byName.at(c.printer).record.settings, c.after);
    }
}

TEST_F(PrinterService, SetsTheOrientationAndRewritesOtherCommands)
{
    int ps = 0, pw = 0, pl = 0;
    rt::Value two(2L);
    EXPECT_EQ(command("Office", 103, two, ps, pw, pl), 1);
    EXPECT_EQ(fake.applied.back().second.dmfields, 1u);
    EXPECT_EQ(fake.byName.at("Office").record.settings.dmorientation, 2);
    rt::Value text("1");
    EXPECT_EQ(command("Office", 103, text, ps, pw, pl), 1);
    EXPECT_EQ(fake.byName.at("Office").record.settings.dmorientation, 1);
    rt::Value bad("landscape");
    EXPECT_THROW(command("Office", 103, bad, ps, pw, pl), std::invalid_argument);

    for (int cmd : {0, 104}) {
        fake.applied.clear();
        rt::Value out;
        EXPECT_EQ(command("Forms", cmd, out, ps, pw, pl), 1);
        ASSERT_EQ(fake.applied.size(), 1u);
        EXPECT_EQ(fake.applied[0].second, fake.byName.at("Forms").record.settings);   // unchanged, driver's fields
    }
    fake.refuseWith = 0;
    rt::Value out;
    EXPECT_EQ(command("Forms", 0, out, ps, pw, pl), 0);
    fake.refuseWith = -3;
    EXPECT_EQ(command("Forms", 103, two, ps, pw, pl), -3);
}

TEST_F(PrinterService, SetsTheDefaultPrinterAndWholeSettings)
{
    EXPECT_EQ(service.of_setdefault("Office"), 1);
    EXPECT_EQ(service.of_getpbprinter(), "Office");
    fake.defaultFails = true;
    EXPECT_EQ(service.of_setdefault("Forms"), -1);
    EXPECT_EQ(service.of_getpbprinter(), "Office");

    const str_devmode mine{0, 2, 11, 2100, 1480};
    EXPECT_EQ(service.of_modifyprinter("Office", mine), 1);
    EXPECT_EQ(fake.applied.back().second.dmfields, 0x1FFFFFFFu);
    EXPECT_EQ(mine.dmfields, 0u);   // the caller's record as it was
    EXPECT_EQ(fake.byName.at("Office").record.settings.dmpapersize, 11);
    fake.refuseWith = 0;
    EXPECT_EQ(service.of_modifyprinter("Office", mine), 0);
}

TEST_F(PrinterService, TextFromBlob)
{
    const rt::Blob blob{'L', 'P', 'T', '1', 0, 'x', 'y'};
    struct Case {
        int offset;
        const char* text;
    } cases[] = {{1, "LPT1"}, {3, "T1"}, {5, ""}, {6, "xy"}, {8, ""}, {100, ""}};
    for (const auto& c : cases) EXPECT_EQ(service.of_getstringfromblob(blob, c.offset), c.text) << c.offset;
}

TEST_F(PrinterService, DialogsApplyTheChoice)
{
    rt::ScriptedPrinterDialogService dialogs;
    rt::ScopedPrinterDialogService scopedDialogs(rt::printerDialogService(), dialogs);
    long l = 1, r = 2, t = 3, b = 4;

    // Cancelled: nothing changes.
    EXPECT_EQ(service.of_printsetup(0), -1);
    EXPECT_EQ(service.of_pagesetup(0, l, r, t, b), -1);
    EXPECT_EQ((std::vector<long>{l, r, t, b}), (std::vector<long>{1, 2, 3, 4}));
    EXPECT_TRUE(fake.applied.empty());
    EXPECT_TRUE(fake.defaults.empty());

    rt::PrinterChoice chosen;
    chosen.printerName = "Forms";   // already the default: set again all the same
    chosen.orientation = 2;
    chosen.paperSize = 12;
    chosen.marginLeft = chosen.marginRight = chosen.marginTop = chosen.marginBottom = 2540;
    dialogs.queueAnswer(chosen);
    EXPECT_EQ(service.of_pagesetup(0, l, r, t, b), 1);
    EXPECT_EQ((std::vector<long>{l, r, t, b}), (std::vector<long>{2540, 2540, 2540, 2540}));
    ASSERT_EQ(fake.applied.size(), 1u);
    EXPECT_EQ(fake.applied[0].first, "Forms");
    EXPECT_EQ(fake.applied[0].second.dmpapersize, 12);
    EXPECT_EQ(fake.defaults, (std::vector<std::string>{"Forms"}));

    chosen.printerName = "Office";
    dialogs.queueAnswer(chosen);
    fake.refuseWith = -1;
    fake.defaultFails = true;
    EXPECT_EQ(service.of_printsetup(0), 1);   // failures after the dialog are not reported
    EXPECT_EQ(fake.defaults.back(), "Office");
}

TEST(UserPrinterOptions, KeepsOtherLinesAndPrinters)
{
    fitest::TempFolder dir("fi_lpoptions_");
    const std::string file = (dir / ".cups/lpoptions").string();
    std::filesystem::create_directories(dir / ".cups");
    fitest::writeBytes(dir / ".cups/lpoptions", "Default Office sides=one-sided\nDest Forms/copy media=iso_a4_210x297mm\n# note\n");
    fiservices::UserPrinterOptions options(file);

    ASSERT_TRUE(options.setOptions("Forms", {{"media", "jis_b4_257x364mm"}, {"orientation-requested", "4"}}));
    ASSERT_TRUE(options.setDefault("Forms"));
    EXPECT_EQ(fitest::readBytes(file),
              "Dest Office sides=one-sided\nDest Forms/copy media=iso_a4_210x297mm\n# note\n"
              "Default Forms media=jis_b4_257x364mm orientation-requested=4\n");
    EXPECT_EQ(options.options("Forms"),
              (std::vector<std::pair<std::string, std::string>>{{"media", "jis_b4_257x364mm"},
                                                                {"orientation-requested", "4"}}));
    ASSERT_TRUE(options.setOptions("Forms", {{"media", "custom_241x140mm_241x140mm"}}));
    EXPECT_EQ(options.options("Forms")[0].second, "custom_241x140mm_241x140mm");
    ASSERT_TRUE(options.setDefault("New"));
    EXPECT_NE(fitest::readBytes(file).find("Dest Forms media="), std::string::npos);
    EXPECT_NE(fitest::readBytes(file).find("Default New\n"), std::string::npos);
}

TEST(PrinterMedia, NamesAndPaperNumbers)
{
    struct Case {
        const char* media;
        int paper, width, length;
    } cases[] = {
        {"iso_a4_210x297mm", 9, 2100, 2970},
        {"A4", 9, 2100, 2970},
        {"na_letter_8.5x11in", 1, 2159, 2794},
        {"jis_b4_257x364mm", 12, 2570, 3640},
        {"custom_241x140mm_241x140mm", 256, 2410, 1400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        const auto p = fiservices::paperOfMedia(c.media);
        ASSERT_TRUE(p);
        EXPECT_EQ((std::vector<int>{p->dmpapersize, p->dmpaperwidth, p->dmpaperlength}),
                  (std::vector<int>{c.paper, c.width, c.length}));
        const auto back = fiservices::mediaOfPaper(p->dmpapersize, p->dmpaperwidth, p->dmpaperlength);
        ASSERT_TRUE(back);
        EXPECT_EQ(fiservices::paperOfMedia(*back)->dmpapersize, c.paper);
    }
    EXPECT_FALSE(fiservices::paperOfMedia("no such paper"));
    EXPECT_FALSE(fiservices::mediaOfPaper(42, 0, 0));
    EXPECT_FALSE(fiservices::mediaOfPaper(256, 0, 100));
}

TEST(SystemPrinters, WithoutPrintersEveryCommandFails)
{
    nvo_printer service;
    std::vector<std::string> list;
    EXPECT_EQ(service.of_getprinterlist(list), 0);
    EXPECT_EQ(service.of_getpbprinter(), "");
    const std::string missing = "fi no such printer 7f3a";
    int ps = 0, pw = 0, pl = 0;
    rt::Value out;
    EXPECT_EQ(service.of_printer(missing, 1, out, ps, pw, pl), -1);
    EXPECT_EQ(service.of_setdefault(missing), -1);
    EXPECT_EQ(service.of_setpapersize(missing, 9, 0, 0), -1);
    EXPECT_EQ(service.of_getattribute(missing), -1);
}
