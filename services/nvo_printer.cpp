#include "services/nvo_printer.h"

#include "runtime/printer_dialog.h"

#include <algorithm>
#include <stdexcept>

namespace {

fiservices::PrinterBackend& backend() { return fiservices::printerBackend().get(); }

int applied(int answer) { return answer > 0 ? 1 : answer; }

// The chosen settings of a confirmed dialog go to the chosen printer, which
// becomes the default; neither outcome changes the dialog's result.
void takeChoice(const nvo_printer& p, const rt::PrinterChoice& c)
{
    str_devmode d;
    d.dmorientation = c.orientation;
    d.dmpapersize = c.paperSize;
    d.dmpaperwidth = c.paperWidth;
    d.dmpaperlength = c.paperLength;
    p.of_modifyprinter(c.printerName, d);
    p.of_setdefault(c.printerName);
}

} // namespace

std::string nvo_printer::of_getpbprinter() const { return backend().defaultPrinter(); }

int nvo_printer::of_direct(const std::string& as_printername, const std::string&) const
{
    backend().record(as_printername);
    return 1;
}

int nvo_printer::of_getattribute(const std::string& as_printername) const
{
    rt::Value out;
    int ps = 0, pw = 0, pl = 0;
    return of_printer(as_printername, 4, out, ps, pw, pl) == 1 ? static_cast<int>(out.toLong()) : -1;
}

std::string nvo_printer::of_getdrivername(const std::string& as_printername) const
{
    rt::Value out;
    int ps = 0, pw = 0, pl = 0;
    return of_printer(as_printername, 1, out, ps, pw, pl) == 1 ? out.toString() : std::string();
}

int nvo_printer::of_getpapersize(const std::string& as_printername, int& ai_papersize, int& ai_paperwidth,
                                 int& ai_paperheight) const
{
    rt::Value out;
    return of_printer(as_printername, 5, out, ai_papersize, ai_paperwidth, ai_paperheight);
}

std::string nvo_printer::of_getportname(const std::string& as_printername) const
{
    rt::Value out;
    int ps = 0, pw = 0, pl = 0;
    return of_printer(as_printername, 2, out, ps, pw, pl) == 1 ? out.toString() : std::string();
}

int nvo_printer::of_getprinterlist(std::vector<std::string>& as_printerlist) const
{
    const auto names = backend().printers();
    if (!names) return -1;
    if (as_printerlist.size() < names->size()) as_printerlist.resize(names->size());
    for (std::size_t i = 0; i < names->size(); ++i) as_printerlist[i] = (*names)[i];
    return static_cast<int>(names->size());
}

long nvo_printer::of_getstatus(const std::string& as_printername) const
{
    rt::Value out;
    int ps = 0, pw = 0, pl = 0;
    return of_printer(as_printername, 3, out, ps, pw, pl) == 1 ? static_cast<long>(out.toLong()) : -1;
}

std::string nvo_printer::of_getstringfromblob(const rt::Blob& abb_source, int ai_offset) const
{
    std::string out;
    for (long p = ai_offset < 1 ? 1 : ai_offset; p <= static_cast<long>(abb_source.size()); ++p) {
        const char c = static_cast<char>(abb_source[static_cast<std::size_t>(p - 1)]);
        if (c == '\0') break;
        out += c;
    }
    return out;
}

int nvo_printer::of_modifyprinter(const std::string& as_printername, str_devmode astr_devmode) const
{
    if (!backend().record(as_printername)) return -1;
    astr_devmode.dmfields = dm_all_fields;
    return applied(backend().applySettings(as_printername, astr_devmode));
}

int nvo_printer::of_printer(const std::string& as_printername, int ai_command, rt::Value& aa_outpara,
                            int& ai_papersize, int& ai_paperwidth, int& ai_paperlength) const
{
    const auto record = backend().record(as_printername);
    if (!record) return -1;
    switch (ai_command) {
    case 1: aa_outpara = record->driverName; return 1;
    case 2: aa_outpara = record->portName; return 1;
    case 3: aa_outpara = record->status; return 1;
    case 4: aa_outpara = record->attributes; return 1;
    case 5:
    case 6:
        ai_papersize = record->settings.dmpapersize;
        ai_paperwidth = record->settings.dmpaperwidth;
        ai_paperlength = record->settings.dmpaperlength;
        return 1;
    case 7: aa_outpara = static_cast<long>(record->settings.dmorientation); return 1;
    case 105: return backend().setDefaultPrinter(as_printername) ? 1 : -1;
    default: break;
    }
    str_devmode d = record->settings;
    if (ai_command == 101 || ai_command == 102) {
        const auto offered = backend().papers(as_printername);
        if (!offered || std::find(offered->begin(), offered->end(), ai_papersize) == offered->end()) return -1;
        d.dmpapersize = ai_papersize;
        d.dmfields = dm_papersize;
        if (ai_papersize == static_cast<int>(dmpaper_user)) {
            d.dmpaperwidth = ai_paperwidth;
            d.dmpaperlength = ai_paperlength;
            d.dmfields += dm_paperlength + dm_paperwidth;
        }
    } else if (ai_command == 103) {
        const auto orientation = aa_outpara.convertTo(rt::ColType::Long);
        if (!orientation || orientation->isNull())
            throw std::invalid_argument("of_printer: the orientation is not a number");
        d.dmorientation = static_cast<int>(orientation->toLong());
        d.dmfields = dm_orientation;
    }
    return applied(backend().applySettings(as_printername, d));
}

int nvo_printer::of_setdefault(const std::string& as_printername) const
{
    rt::Value out;
    int ps = 0, pw = 0, pl = 0;
    return of_printer(as_printername, 105, out, ps, pw, pl);
}

int nvo_printer::of_setpapersize(const std::string& as_printername, int ai_papersize, int ai_paperwidth,
                                 int ai_paperheight) const
{
    rt::Value out;
    return of_printer(as_printername, 101, out, ai_papersize, ai_paperwidth, ai_paperheight);
}

int nvo_printer::of_printsetup(unsigned long al_hwnd) const
{
    const auto choice = rt::printerDialogService().get().printSetup(al_hwnd);
    if (!choice) return -1;
    takeChoice(*this, *choice);
    return 1;
}

int nvo_printer::of_pagesetup(unsigned long al_hwnd, long& al_left, long& al_right, long& al_top,
                              long& al_bottom) const
{
    const auto choice = rt::printerDialogService().get().pageSetup(al_hwnd);
    if (!choice) return -1;
    takeChoice(*this, *choice);
    al_left = choice->marginLeft;
    al_right = choice->marginRight;
    al_top = choice->marginTop;
    al_bottom = choice->marginBottom;
    return 1;
}
