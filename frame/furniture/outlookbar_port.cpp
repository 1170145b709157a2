#include "frame/furniture/outlookbar_port.h"

#include <stdexcept>

namespace frm {

namespace {
OutlookBarFactory& factory()
{
    static OutlookBarFactory f;
    return f;
}
} // namespace

void setOutlookBarFactory(OutlookBarFactory f) { factory() = std::move(f); }

std::unique_ptr<OutlookBarPort> makeOutlookBar(rt::Object& owner, const std::string& name)
{
    if (!factory()) throw std::logic_error("no outlook bar class is registered");
    return factory()(owner, name);
}

} // namespace frm
