#pragma once
// The module program's start settings: the values that no window assigns but
// every issuing, checking and printing step relies on (issuing kind, title
// link text, input limits, fee-item rows, tax-control code width, the fee-item
// type of the first list, the uniform tax-inclusion switch), together with
// the module's own code and name.
//
// They are read once at start from "ini/kesrmodule.ini", section [MODULE].
// A key that is absent takes its default: the input limits are the widths of
// their columns in the table directory, the fee-item rows the 18 lines of
// the printed form, the code width a quarter of the tax-control code column
// (the printed form shows it in four slices). A key that is present but empty
// or out of its range stops the start with a message naming the file, the
// key and what it accepts; nothing is quietly switched off.
#include <optional>
#include <string>
#include <vector>

namespace fiinvoice {

struct ModuleSettings {
    std::string fpbm;             // the module's own code (names its description file)
    std::string fpmc;             // the invoice type's name (window titles, table explanations)
    std::string databaseVersion;  // appended to the data source name
    std::string kplx;             // issuing kind: "0" self-issued, "1" issued by an agent
    std::string linkchar;         // text between fpmc and a window's own title
    std::string xmlxQtxm1;        // fee-item type code of the first fee list (1 to 20 characters)
    int numQtxm1 = 0;             // fee-item rows of a fresh invoice and the most it may hold
    int numQtxm2 = 0;             // most quantity-item rows
    int skmWidth = 0;             // width of one line or slice of the tax-control code (GBK bytes)
    bool test = false;            // one tax-inclusion flag for all fee rows of an invoice

    struct Limit {
        const char* key;          // "len_shrmc"
        int value = 0;
    };
    std::vector<Limit> limits;    // the gi_len_* input limits, in a fixed order

    int limit(const std::string& key) const;  // -1 when there is no such limit
};

// The settings file, relative to the installation folder.
extern const char* const kModuleSettingsFile;
extern const char* const kModuleSettingsSection;

// Every value at its default.
ModuleSettings defaultModuleSettings();

// Reads the file over the defaults. On an invalid value: nullopt and the
// message for the user in `error`.
std::optional<ModuleSettings> readModuleSettings(std::string& error);
// The same from a given file (absolute, or relative to the installation folder).
std::optional<ModuleSettings> readModuleSettings(const std::string& file, std::string& error);

// Puts the settings into the module's globals (gs_fpbm, gs_fpmc,
// gs_database_version, gs_kplx, gi_len_*, ...).
void applyModuleSettings(const ModuleSettings& s);

} // namespace fiinvoice
