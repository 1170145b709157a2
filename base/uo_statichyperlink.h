#pragma once
// The system's hyperlink label: underlined text in the link colour under the
// hand pointer. No window of the system places one.
#include "runtime/gui/controls.h"

class uo_statichyperlink : public rt::StaticText {
public:
    uo_statichyperlink(rt::Object& owner, std::string name);
};
