#include "frame/workspace/outlookbar_install.h"

#include "frame/furniture/outlookbar_port.h"
#include "frame/widgets/uo_x_outlookbar.h"

namespace frm {

namespace {

class OutlookBar : public OutlookBarPort {
public:
    OutlookBar(rt::Object& owner, const std::string& name) : bar_(owner, name)
    {
        bar_.onItemClicked = [this](long row, std::optional<long> iconid, const std::string& objectname,
                                    const std::string& objecttype1, const std::string& triggerorpost) {
            if (ue_itemclicked) ue_itemclicked(row, iconid.value_or(0), objectname, objecttype1, triggerorpost);
        };
    }
    rt::Control& control() override { return bar_; }
    int of_additem(const std::string& ps_groupname) override { return bar_.of_additem(ps_groupname); }
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   long pl_iconid) override
    {
        return bar_.of_additem(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid);
    }
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   long pl_iconid, const std::string& ps_objectname, const std::string& ps_objecttype) override
    {
        return bar_.of_additem(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid, ps_objectname, ps_objecttype);
    }
    int of_additem(const std::string& ps_groupname, const std::string& ps_icontext, const std::string& ps_iconbitmap,
                   short pl_iconid, const std::string& ps_objectname, const std::string& ps_objecttype,
                   const std::string& ps_trigorpost) override
    {
        return bar_.of_additem(ps_groupname, ps_icontext, ps_iconbitmap, std::optional<int>(pl_iconid), ps_objectname,
                               ps_objecttype, ps_trigorpost);
    }
    int of_paint() override { return bar_.of_paint(); }

private:
    uo_x_outlookbar bar_;
};

} // namespace

void installOutlookBar()
{
    setOutlookBarFactory([](rt::Object& owner, const std::string& name) -> std::unique_ptr<OutlookBarPort> {
        return std::make_unique<OutlookBar>(owner, name);
    });
}

} // namespace frm
