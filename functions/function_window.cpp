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

void placeToolbarButton(uo_toolbar_button& b, int x, int tabOrder, const std::string& picture)
{
    b.place(x, uo_toolbar_button::kY, 361, 284);
    b.setTabOrder(tabOrder);
    const std::string base = ".\\image\\pb_" + picture;
    b.setPictures(base + "1.jpg", base + "2.jpg");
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
