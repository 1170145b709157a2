#pragma once
// The function windows this program holds, registered by class name before
// the host window opens (see invoice/module_windows.h). A window of the
// module code table that is not registered here answers
// "此功能目前无法使用！".
namespace fiinvoice {
void registerFunctionWindows();
}
