// The system printer backend: Qt's printer information for the printers and
// their papers, libcups for what Qt does not reach (the user's default
// printer, a printer's port and its default paper and orientation), and the
// user's own printer options file for changes.
#include "services/printer_backend.h"

#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fiservices {

namespace {

constexpr unsigned long kOrientation = 1, kPaperSize = 2, kPaperLength = 4, kPaperWidth = 8;
constexpr long kStatusPaused = 0x1, kStatusError = 0x2, kStatusPrinting = 0x400;
constexpr long kAttrQueued = 0x1, kAttrDefault = 0x4, kAttrShared = 0x8, kAttrNetwork = 0x10, kAttrLocal = 0x40;

// One printer's entry of the print system, with its options merged from the
// server and the user's options file.
class Dest {
public:
    explicit Dest(const char* name) : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name, nullptr)) {}
    ~Dest()
    {
        if (dest_) cupsFreeDests(1, dest_);
    }
    Dest(const Dest&) = delete;
    Dest& operator=(const Dest&) = delete;
    explicit operator bool() const { return dest_ != nullptr; }
    std::string name() const { return dest_ ? dest_->name : ""; }
    std::string option(const char* key) const
    {
        const char* v = dest_ ? cupsGetOption(key, dest_->num_options, dest_->options) : nullptr;
        return v ? v : "";
    }

private:
    cups_dest_t* dest_;
};

class SystemPrinters : public PrinterBackend {
public:
    std::optional<std::vector<std::string>> printers() override
    {
        rt::ensureApplication();
        std::vector<std::string> out;
        for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
        return out;
    }

    std::string defaultPrinter() override
    {
        const Dest d(nullptr);
        return d.name();
    }

    std::optional<PrinterRecord> record(const std::string& printer) override
    {
        const QPrinterInfo info = infoOf(printer);
        if (info.isNull()) return std::nullopt;
        const Dest d(printer.c_str());
        PrinterRecord r;
        r.driverName = info.makeAndModel().toStdString();
        r.portName = d.option("device-uri");
        switch (info.state()) {
        case QPrinter::Active: r.status = kStatusPrinting; break;
        case QPrinter::Aborted: r.status = kStatusPaused; break;
        case QPrinter::Error: r.status = kStatusError; break;
        default: r.status = 0;
        }
        r.attributes = kAttrQueued | (info.isRemote() ? kAttrNetwork : kAttrLocal);
        if (d.option("printer-is-shared") == "true") r.attributes |= kAttrShared;
        if (defaultPrinter() == printer) r.attributes |= kAttrDefault;

        str_devmode& s = r.settings;
        s.dmfields = kOrientation | kPaperSize | kPaperLength | kPaperWidth;
        std::optional<str_devmode> paper;
        for (const char* key : {"media", "PageSize", "media-default"})
            if (!paper) paper = paperOfMedia(d.option(key));
        if (!paper) {
            const QPageSize page = info.defaultPageSize();
            if (page.isValid()) {
                const QSizeF mm = page.size(QPageSize::Millimeter);
                paper = str_devmode{0, 1, page.windowsId() > 0 ? page.windowsId() : 256,
                                    static_cast<int>(mm.height() * 10 + 0.5), static_cast<int>(mm.width() * 10 + 0.5)};
            }
        }
        if (paper) {
            s.dmpapersize = paper->dmpapersize;
            s.dmpaperwidth = paper->dmpaperwidth;
            s.dmpaperlength = paper->dmpaperlength;
        }
        const std::string o = d.option("orientation-requested");
        s.dmorientation = (o == "4" || o == "5") ? 2 : 1;
        return r;
    }

    std::optional<std::vector<int>> papers(const std::string& printer) override
    {
        const QPrinterInfo info = infoOf(printer);
        if (info.isNull()) return std::nullopt;
        std::vector<int> out;
        for (const QPageSize& p : info.supportedPageSizes())
            if (p.windowsId() > 0) out.push_back(p.windowsId());
        if (info.supportsCustomPageSizes()) out.push_back(256);
        return out;
    }

    int applySettings(const std::string& printer, const str_devmode& s) override
    {
        if (infoOf(printer).isNull()) return -1;
        std::vector<std::pair<std::string, std::string>> options;
        if (s.dmfields & (kPaperSize | kPaperLength | kPaperWidth)) {
            const auto media = mediaOfPaper(s.dmpapersize, s.dmpaperwidth, s.dmpaperlength);
            if (!media) return 0;
            options.emplace_back("media", *media);
        }
        if (s.dmfields & kOrientation) {
            if (s.dmorientation != 1 && s.dmorientation != 2) return 0;
            options.emplace_back("orientation-requested", s.dmorientation == 2 ? "4" : "3");
        }
        if (options.empty()) return 1;
        return UserPrinterOptions::forCurrentUser().setOptions(printer, options) ? 1 : -1;
    }

    bool setDefaultPrinter(const std::string& printer) override
    {
        if (infoOf(printer).isNull()) return false;
        return UserPrinterOptions::forCurrentUser().setDefault(printer);
    }

private:
    static QPrinterInfo infoOf(const std::string& printer)
    {
        rt::ensureApplication();
        if (printer.empty()) return QPrinterInfo();
        return QPrinterInfo::printerInfo(QString::fromStdString(printer));
    }
};

// --- the user's options file -------------------------------------------------------

struct Line {
    std::string keyword;   // "Dest", "Default" or "" for a line kept as it is
    std::string name;      // printer[/instance]
    std::string options;
    std::string raw;
};

std::vector<Line> readLines(const std::string& file)
{
    std::vector<Line> lines;
    std::ifstream in(file);
    std::string raw;
    while (std::getline(in, raw)) {
        Line l;
        l.raw = raw;
        std::istringstream s(raw);
        std::string keyword, name;
        s >> keyword >> name;
        if ((keyword == "Dest" || keyword == "Default") && !name.empty()) {
            l.keyword = keyword;
            l.name = name;
            std::getline(s, l.options);
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

using Options = std::vector<std::pair<std::string, std::string>>;

Options parseOptions(const std::string& text)
{
    cups_option_t* opts = nullptr;
    const int n = cupsParseOptions(text.c_str(), 0, &opts);
    Options out;
    for (int i = 0; i < n; ++i) out.emplace_back(opts[i].name, opts[i].value);
    cupsFreeOptions(n, opts);
    return out;
}

std::string quoted(const std::string& v)
{
    if (v.find_first_of(" \t\"'\\") == std::string::npos && !v.empty()) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string formatOptions(const Options& options)
{
    std::string out;
    for (const auto& [k, v] : options) out += " " + k + "=" + quoted(v);
    return out;
}

bool writeLines(const std::string& file, const std::vector<Line>& lines)
{
    std::error_code ec;
    const fs::path path(file);
    fs::create_directories(path.parent_path(), ec);
    const std::string temp = file + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return false;
        for (const Line& l : lines) {
            if (l.keyword.empty()) out << l.raw << "\n";
            else out << l.keyword << " " << l.name << l.options << "\n";
        }
        out.flush();
        if (!out) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    ::chmod(temp.c_str(), 0644);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::optional<str_devmode> paperOfSize(int widthHundredths, int lengthHundredths)
{
    if (widthHundredths <= 0 || lengthHundredths <= 0) return std::nullopt;
    const QPageSize page(QSizeF(widthHundredths / 100.0, lengthHundredths / 100.0), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    int code = page.windowsId();
    if (page.id() == QPageSize::FanFoldGermanLegal) code = 14;   // the same sheet as Folio
    if (code <= 0 || code > 41) code = 256;
    return str_devmode{0, 1, code, (lengthHundredths + 5) / 10, (widthHundredths + 5) / 10};
}

} // namespace

rt::ServiceSlot<PrinterBackend>& printerBackend()
{
    static SystemPrinters system;
    static rt::ServiceSlot<PrinterBackend> slot(system);
    return slot;
}

UserPrinterOptions UserPrinterOptions::forCurrentUser()
{
    const char* home = std::getenv("HOME");
    return UserPrinterOptions((fs::path(home && *home ? home : "/tmp") / ".cups" / "lpoptions").string());
}

bool UserPrinterOptions::setDefault(const std::string& printer)
{
    std::vector<Line> lines = readLines(file_);
    bool found = false;
    for (Line& l : lines) {
        if (l.keyword == "Default") l.keyword = "Dest";
        if (l.keyword == "Dest" && l.name == printer) {
            l.keyword = "Default";
            found = true;
        }
    }
    if (!found) lines.push_back(Line{"Default", printer, "", ""});
    return writeLines(file_, lines);
}

bool UserPrinterOptions::setOptions(const std::string& printer, const Options& options)
{
    std::vector<Line> lines = readLines(file_);
    Line* line = nullptr;
    for (Line& l : lines)
        if (!l.keyword.empty() && l.name == printer) line = &l;
    if (!line) {
        lines.push_back(Line{"Dest", printer, "", ""});
        line = &lines.back();
    }
    Options merged = parseOptions(line->options);
    for (const auto& [k, v] : options) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& o) { return o.first == k; });
        if (it != merged.end()) it->second = v;
        else merged.emplace_back(k, v);
    }
    line->options = formatOptions(merged);
    return writeLines(file_, lines);
}

Options UserPrinterOptions::options(const std::string& printer) const
{
    for (const Line& l : readLines(file_))
        if (!l.keyword.empty() && l.name == printer) return parseOptions(l.options);
    return {};
}

std::optional<str_devmode> paperOfMedia(const std::string& media)
{
    if (media.empty()) return std::nullopt;
    pwg_media_t* m = pwgMediaForPWG(media.c_str());
    if (!m) m = pwgMediaForPPD(media.c_str());
    if (!m) m = pwgMediaForLegacy(media.c_str());
    if (!m) return std::nullopt;
    return paperOfSize(m->width, m->length);
}

std::optional<std::string> mediaOfPaper(int paperSize, int widthTenths, int lengthTenths)
{
    int w = 0, l = 0;   // hundredths of a millimetre
    if (paperSize == 256) {
        w = widthTenths * 10;
        l = lengthTenths * 10;
    } else {
        const QPageSize page = rt::windowsPaper(paperSize);
        if (!page.isValid()) return std::nullopt;
        const QSizeF mm = page.size(QPageSize::Millimeter);
        w = static_cast<int>(mm.width() * 100 + 0.5);
        l = static_cast<int>(mm.height() * 100 + 0.5);
    }
    if (w <= 0 || l <= 0) return std::nullopt;
    if (pwg_media_t* m = pwgMediaForSize(w, l); m && m->pwg) return std::string(m->pwg);
    char name[128];
    if (!pwgFormatSizeName(name, sizeof name, "custom", nullptr, w, l, nullptr)) return std::nullopt;
    return std::string(name);
}

} // namespace fiservices
