#pragma once
// Run-time errors of event handlers and the application's system-error hook.
//
// Every event handler runs under a guard that knows which window or menu,
// which object and which event it belongs to. An exception that escapes a
// handler ends in the application's system-error event with the error
// number, text, window or menu, object, event and line, and the program goes
// on with its event loop.
#include <exception>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>

namespace rt {

// What the run time's error object carries after a failed handler.
struct ErrorInfo {
    int number = 0;
    std::string text;
    std::string windowMenu;   // the window or menu whose handler failed
    std::string object;       // the control or object inside it
    std::string event;
    int line = 0;
};

// A run-time error raised by our own code with its number; the line is
// where it was raised.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text,
                 std::source_location where = std::source_location::current())
        : std::runtime_error(text), number_(number), line_(static_cast<int>(where.line())) {}
    int number() const { return number_; }
    int line() const { return line_; }
private:
    int number_;
    int line_;
};

// Numbers of the run time's own errors for exceptions that carry none.
inline constexpr int kErrNullObject = 2;
inline constexpr int kErrBounds = 3;
inline constexpr int kErrGeneral = 1;

// The script that runs at this moment (window/menu, object, event); nested
// handlers push their own. Handlers never need to touch this directly.
class ScriptScope {
public:
    ScriptScope(std::string windowMenu, std::string object, std::string event);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;
    static const ScriptScope* current();
    const std::string& windowMenu() const { return windowMenu_; }
    const std::string& object() const { return object_; }
    const std::string& event() const { return event_; }
private:
    std::string windowMenu_, object_, event_;
    const ScriptScope* outer_;
};

// The error object of the last failure (read by the system-error window).
ErrorInfo& error();

// Turns the exception being handled into an ErrorInfo, filling the names
// from the innermost script scope.
ErrorInfo describeCurrentException(const ScriptScope* scope);

// The application's systemerror event. Without a handler the error is
// written to stderr.
using SystemErrorHandler = std::function<void(const ErrorInfo&)>;
void setSystemErrorHandler(SystemErrorHandler handler);
void raiseSystemError(const ErrorInfo& info);

// Runs one handler of the named script under the error guard. Returns false
// when the handler failed (the system-error event has then run).
bool runGuarded(const std::string& windowMenu, const std::string& object,
                const std::string& event, const std::function<void()>& handler);

} // namespace rt
