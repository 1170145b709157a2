#pragma once
// nvo_printer: the machine's printers for a window that needs them: the list
// of printers, the default printer, a printer's driver, port, status,
// attributes, paper and orientation; changes of paper, orientation and the
// default printer; the print and page set-up dialogs.
//
// It keeps no state: each call asks the printer backend (printer_backend.h)
// and shows no message; every failure is its result (-1, or "" for a text).
// A printer that does not exist gives -1 for every command. Changes are the
// user's own defaults, never those of the whole system.
#include "base/nvo_ancestor.h"
#include "runtime/value.h"
#include "services/printer_backend.h"

#include <string>
#include <vector>

class nvo_printer : public nvo_ancestor {
public:
    // PRINTER_ATTRIBUTE_ bits.
    static constexpr unsigned long printer_attribute_queued = 0x1, printer_attribute_direct = 0x2,
                                   printer_attribute_default = 0x4, printer_attribute_shared = 0x8,
                                   printer_attribute_network = 0x10, printer_attribute_hidden = 0x20,
                                   printer_attribute_local = 0x40;
    // PRINTER_STATUS_ bits the printers report.
    static constexpr unsigned long printer_status_paused = 0x1, printer_status_error = 0x2,
                                   printer_status_printing = 0x400;
    // Device-settings field bits.
    static constexpr unsigned long dm_orientation = 0x1, dm_papersize = 0x2, dm_paperlength = 0x4,
                                   dm_paperwidth = 0x8, dm_all_fields = 0x1FFFFFFF;
    static constexpr unsigned dmorient_portrait = 1, dmorient_landscape = 2;
    static constexpr unsigned dmpaper_letter = 1, dmpaper_a3 = 8, dmpaper_a4 = 9, dmpaper_a5 = 11, dmpaper_b4 = 12,
                              dmpaper_b5 = 13, dmpaper_user = 256;

    // The user's default printer; "" when there is none.
    std::string of_getpbprinter() const;
    // Reaches the printer and sends nothing; always 1.
    int of_direct(const std::string& as_printername, const std::string& as_data) const;
    int of_getattribute(const std::string& as_printername) const;
    std::string of_getdrivername(const std::string& as_printername) const;
    // 1 with the default paper number, width and length (tenths of a
    // millimetre); -1 with the references untouched.
    int of_getpapersize(const std::string& as_printername, int& ai_papersize, int& ai_paperwidth,
                        int& ai_paperheight) const;
    std::string of_getportname(const std::string& as_printername) const;
    // The number of printers, their names from as_printerlist[0] on (the list
    // grows as needed; later entries keep what they held); -1 when the list
    // cannot be read (as_printerlist untouched).
    int of_getprinterlist(std::vector<std::string>& as_printerlist) const;
    long of_getstatus(const std::string& as_printername) const;
    // The text from byte ai_offset (1-based) up to the first zero byte.
    std::string of_getstringfromblob(const rt::Blob& abb_source, int ai_offset) const;
    // Makes every field of the record the printer's defaults: 1 taken, -1 no
    // such printer, else the refusal (0 or below). The caller's record is not changed.
    int of_modifyprinter(const std::string& as_printername, str_devmode astr_devmode) const;
    // Commands: 1 driver name, 2 port name, 3 status, 4 attributes (into
    // aa_outpara); 5 and 6 default paper (into the paper references), 7
    // orientation (into aa_outpara); 101 and 102 set the paper to one the
    // printer offers (256 with width and length); 103 set the orientation
    // from aa_outpara (a value that is no number throws
    // std::invalid_argument); 105 make it the default printer; any other
    // command writes the settings back unchanged.
    int of_printer(const std::string& as_printername, int ai_command, rt::Value& aa_outpara, int& ai_papersize,
                   int& ai_paperwidth, int& ai_paperlength) const;
    int of_setdefault(const std::string& as_printername) const;
    int of_setpapersize(const std::string& as_printername, int ai_papersize, int ai_paperwidth,
                        int ai_paperheight) const;

    // The print set-up dialog: 1 when confirmed (the chosen printer takes the
    // chosen settings and becomes the user's default), -1 when cancelled or
    // it could not open. al_hwnd is the owner window's id (0 none).
    int of_printsetup(unsigned long al_hwnd) const;
    // The page set-up dialog, the same and the four margins in hundredths of
    // a millimetre (untouched when cancelled).
    int of_pagesetup(unsigned long al_hwnd, long& al_left, long& al_right, long& al_top, long& al_bottom) const;
};
