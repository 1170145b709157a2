#pragma once
// The message boxes a test's scripted message service has shown, one
// "title|text" each in the order shown: a whole sequence compares at once.
#include "runtime/messagebox.h"

#include <string>
#include <vector>

namespace fitest {

inline std::vector<std::string> shownBoxes(const rt::ScriptedMessageService& m)
{
    std::vector<std::string> out;
    for (const auto& c : m.calls()) out.push_back(c.title + "|" + c.text);
    return out;
}

} // namespace fitest
