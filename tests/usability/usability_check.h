#pragma once
// What a person at the screen finds wrong with one open window: a command
// (button, picture button, toolbar button, picture used as a button, drawn
// button, menu item) that lies outside its window, is covered by another
// widget at its centre, has no size or shows neither a caption nor a picture
// that loaded; a label or caption whose text does not fit its box in the
// font it is drawn with (data-window texts included); an editable field
// (data-window columns included) covered by another widget.
#include <string>
#include <vector>

class QWidget;

namespace rt {
class Window;
}

namespace usability {

// One line per fault, each naming the control ("pb_query 查询: covered by uo_1").
// `window` is the window's top-level widget; `rtWindow`, when the window is
// one of the run time's, lets the check see its controls as the run time
// knows them (pictures used as buttons, data windows).
std::vector<std::string> inspect(QWidget* window, rt::Window* rtWindow = nullptr);

} // namespace usability
