#pragma once
// The graph controls of the time-pattern statistics: six on the statistics
// window and `gr_show` on its preview. Each carries its declared settings and
// gives its text styles and axes their fixed settings when it is created.
#include "runtime/gui/graph.h"

#include <string>

class gr_statistics : public rt::Graph {
public:
    enum class Kind { Statistics, Preview };
    gr_statistics(rt::Object& owner, std::string name, Kind kind, const std::string& title, const std::string& categoryLabel,
                  const std::string& valuesLabel);
};
