#pragma once
// Every window of the system, opened the way its program opens it, on a demo
// installation with its simulated disk pair: each module code of the host
// table (through the module's host window and its parameter string), each
// window class the frame registers (its main window once per workspace), the
// device's PIN windows (the picture window for either disk, the plain one)
// and the upgrade program's windows. The rows come from the host table and the
// window registry, so a new window is opened without a new line here. The
// usability check and the window gallery both walk them.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;
namespace rt {
class Window;
}

namespace fitest {

enum class WindowProgram { Module, Frame, Device, Upgrade };

struct WindowRow {
    WindowProgram program = WindowProgram::Module;
    std::string key;         // the module code, the class name, or the class name and a workspace code
    std::string className;   // the window's class
    std::string caption;     // what a person calls it: the module's or the workspace's name, else the class
    // Letters, digits and "_" only, unique among the rows: for file and test names
    // ("module_00010001_w_dzkj_zskj", "frame_w_system_login", "frame_w_x_workspace_1105",
    // "device_w_skp_welcome_1").
    std::string id() const;
};

// The rows, in the order module codes, frame windows, device windows,
// upgrade windows.
// Registers the window classes of the frame and the module program on the
// way (no window is made), so it may run before any test.
std::vector<WindowRow> allWindowRows();
// The window classes left out of the rows because they never show
// themselves on the demo, each with the reason.
std::vector<std::pair<std::string, std::string>> windowsLeftOut();

// The pictures the installation holds: those the demo picture program draws,
// or none at all (an image/ folder left empty).
enum class Pictures { Demo, None };

struct ShownWindow {
    QWidget* widget = nullptr;        // the window's top-level widget, shown and laid out
    rt::Window* window = nullptr;     // its run-time window; nullptr for the upgrade program's Qt windows
};

class WindowGround {
public:
    // Lays out the demo installation (scripts/make-demo.sh with this build's
    // programs, found through FI_SOURCE_DIR and FI_BIN_DIR) in a folder of its
    // own and points this process at it: installation folder, simulated
    // disks, the logged-in administrator of the frame, a message service that
    // records every message and answers its last button (No, Cancel), and
    // file dialogs that are cancelled. Throws std::runtime_error when the
    // installation cannot be laid out.
    explicit WindowGround(Pictures pictures);
    ~WindowGround();
    WindowGround(const WindowGround&) = delete;
    WindowGround& operator=(const WindowGround&) = delete;

    const std::filesystem::path& installation() const;

    // Opens the row's window as its program does, runs `look` once the window
    // shows and its posted opening work has run, then closes it and whatever
    // it left open. False when the window never showed within `timeoutMs`;
    // `why` then names the messages it gave instead.
    bool open(const WindowRow& row, const std::function<void(const ShownWindow&)>& look, std::string& why,
              int timeoutMs = 15000);

    // "title: text" of every message shown during the last open.
    std::vector<std::string> messages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace fitest
