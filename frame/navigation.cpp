#include "frame/navigation.h"

#include "runtime/text.h"

namespace frm {

namespace {

constexpr const char* kColumns[] = {
    "yhlx",      "xmlcode",    "appcode",    "appname",  "apptax",        "id",        "version",
    "vdate",     "database",   "command",    "param",    "picname",       "upload",    "hint",
    "crc",       "other",      "auxiname",   "auxiserial", "auxiobject",  "auxitype",  "auxiclassname",
    "auxiparam", "auxipicname", "auxinote",  "auxiother", "use",          "xzbz",
};

rt::DataWindowDefPtr makeDef()
{
    rt::DataWindowDef d;
    d.name = "d_x_data_navigation";
    for (const char* c : kColumns) d.columns.push_back(rt::ColumnDef::text(c, 255));
    return rt::makeDef(std::move(d));
}

void setRow(rt::DataStore& ds, const svc::ModuleDescription& d, const svc::AuxiEntry* e)
{
    const long r = ds.insertrow(0);
    // The 14 items from User to Hint fill the columns yhlx .. hint in order.
    for (int i = 0; i < 14; ++i) ds.setitem(r, kColumns[i], rt::Value(d.items[i]));
    ds.setitem(r, "Crc", rt::Value(d.item("Other")));
    ds.setitem(r, "Other", rt::Value(std::string()));
    const svc::AuxiEntry none;
    const svc::AuxiEntry& x = e ? *e : none;
    ds.setitem(r, "AuxiName", rt::Value(x.name));
    ds.setitem(r, "AuxiSerial", rt::Value(x.serial));
    ds.setitem(r, "AuxiObject", rt::Value(x.object));
    ds.setitem(r, "AuxiType", rt::Value(rt::upper(x.type)));
    ds.setitem(r, "AuxiClassName", rt::Value(x.classname));
    ds.setitem(r, "AuxiParam", rt::Value(x.param));
    ds.setitem(r, "AuxiPicName", rt::Value(x.picname));
    ds.setitem(r, "AuxiNote", rt::Value(x.note));
    ds.setitem(r, "AuxiOther", rt::Value(std::string()));
    ds.setitem(r, "Use", rt::Value(std::string("0")));
    ds.setitem(r, "Xzbz", rt::Value(std::string("0")));
}

} // namespace

rt::DataWindowDefPtr d_x_data_navigation()
{
    static const rt::DataWindowDefPtr def = makeDef();
    return def;
}

void appendNavigationRows(const svc::ModuleDescription& d, rt::DataStore& a, rt::DataStore& h, rt::DataStore& k,
                          rt::DataStore& n)
{
    appendModuleRow(d, a);
    appendEntryRows(d, h, k, n);
}

void appendModuleRow(const svc::ModuleDescription& d, rt::DataStore& a) { setRow(a, d, nullptr); }

void appendEntryRows(const svc::ModuleDescription& d, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n)
{
    for (const svc::AuxiEntry& e : d.auxi) {
        const std::string type = rt::upper(e.type);
        rt::DataStore* target = type == "H" ? &h : type == "K" ? &k : type == "N" ? &n : nullptr;
        if (target) setRow(*target, d, &e);
    }
}

} // namespace frm
