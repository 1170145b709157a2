#include "functions/function_window.h"

namespace fifunctions {

void makeFixedResponseWindow(rt::Window& w, int width, int height)
{
    w.setWindowType(rt::WindowType::Response);
    w.setSize(width, height);
    w.setMinBox(false);
    w.setMaxBox(false);
    w.setResizable(false);
}

std::optional<std::string> textParameter(const std::any& parm)
{
    if (const auto* s = std::any_cast<std::string>(&parm)) return *s;
    if (const auto* c = std::any_cast<const char*>(&parm)) return c ? std::optional<std::string>(*c) : std::nullopt;
    return std::nullopt;
}

long highlightOnly(rt::DataWindow& dw, long row)
{
    dw.selectrow(0, false);
    if (row >= 1 && row <= dw.rowcount()) dw.selectrow(row, true);
    return 1;
}

} // namespace fifunctions
