#pragma once
// Pieces every function window of the module program sets up alike.
#include "device/uo_toolbar.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"

#include <any>
#include <optional>
#include <string>

namespace fifunctions {

// A modal window of fixed size (layout units) without minimise and maximise boxes.
void makeFixedResponseWindow(rt::Window& w, int width, int height);

using ::placeToolbarButton;

// The text a window was opened with; nullopt for no parameter or another kind.
std::optional<std::string> textParameter(const std::any& parm);

// Removes every highlight of the grid, then highlights `row` when it is one
// of its rows (a click on the header or below the rows highlights none).
long highlightOnly(rt::DataWindow& dw, long row);

} // namespace fifunctions
