#pragma once
// The module code table (module code -> function window class). Function
// windows are registered in the run time's one registry of window classes;
// the calls below are that registry under the names the module's code uses.
#include "runtime/gui/window.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace fiinvoice {

struct ModuleCode {
    const char* code;        // eight digits: group and odd item number
    const char* className;   // function window class
    const char* caption;     // the test panel's button text
    const char* button;      // the test panel's button name
    int column, row;         // place on the test panel (1-based)
    int tabOrder;
    const char* param;       // the panel's fixed parameter; nullptr: built at each click
};

// The 34 codes in the order of the table.
std::span<const ModuleCode> moduleCodeTable();

// The class of a code, compared exactly; "" when the code is not in the table.
std::string classOfModuleCode(const std::string& code);

using WindowFactory = rt::WindowFactory;
void registerModuleWindow(const std::string& className, WindowFactory factory);
void unregisterModuleWindow(const std::string& className);
bool moduleWindowExists(const std::string& className);
// A new window of the class; nullptr when none is registered.
std::unique_ptr<rt::Window> createModuleWindow(const std::string& className);
// The print set-up of the windows that print invoices: the opener hides
// while w_print_setup is open (modally) and shows itself again afterwards.
void openPrintSetup(rt::Window& opener);

} // namespace fiinvoice
