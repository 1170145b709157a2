#include "runtime/gui/runtime_error.h"

#include <cstdio>
#include <any>
#include <new>
#include <typeinfo>

namespace rt {

namespace {
thread_local const ScriptScope* tCurrent = nullptr;
SystemErrorHandler& handlerSlot()
{
    static SystemErrorHandler h;
    return h;
}
thread_local int tRaising = 0;
} // namespace

ScriptScope::ScriptScope(std::string windowMenu, std::string object, std::string event)
    : windowMenu_(std::move(windowMenu)), object_(std::move(object)), event_(std::move(event)),
      outer_(tCurrent)
{
    tCurrent = this;
}

ScriptScope::~ScriptScope() { tCurrent = outer_; }

const ScriptScope* ScriptScope::current() { return tCurrent; }

ErrorInfo& error()
{
    static ErrorInfo e;
    return e;
}

ErrorInfo describeCurrentException(const ScriptScope* scope)
{
    ErrorInfo info;
    if (scope) {
        info.windowMenu = scope->windowMenu();
        info.object = scope->object();
        info.event = scope->event();
    }
    try {
        throw;
    } catch (const RuntimeError& e) {
        info.number = e.number();
        info.text = e.what();
        info.line = e.line();
    } catch (const std::out_of_range& e) {
        info.number = kErrBounds;
        info.text = e.what();
    } catch (const std::bad_any_cast& e) {
        info.number = kErrGeneral;
        info.text = e.what();
    } catch (const std::exception& e) {
        info.number = kErrGeneral;
        info.text = e.what();
    } catch (...) {
        info.number = kErrGeneral;
        info.text = "unknown error";
    }
    return info;
}

void setSystemErrorHandler(SystemErrorHandler handler) { handlerSlot() = std::move(handler); }

void raiseSystemError(const ErrorInfo& info)
{
    error() = info;
    auto& h = handlerSlot();
    // A failure inside the error handling itself must not recurse forever.
    if (!h || tRaising > 0) {
        std::fprintf(stderr, "system error %d in %s.%s.%s line %d: %s\n", info.number,
                     info.windowMenu.c_str(), info.object.c_str(), info.event.c_str(), info.line,
                     info.text.c_str());
        return;
    }
    ++tRaising;
    try {
        h(info);
    } catch (...) {
        std::fprintf(stderr, "system error handler failed\n");
    }
    --tRaising;
}

bool runGuarded(const std::string& windowMenu, const std::string& object,
                const std::string& event, const std::function<void()>& handler)
{
    ScriptScope scope(windowMenu, object, event);
    try {
        handler();
        return true;
    } catch (...) {
        ErrorInfo info = describeCurrentException(&scope);
        raiseSystemError(info);
        return false;
    }
}

} // namespace rt
