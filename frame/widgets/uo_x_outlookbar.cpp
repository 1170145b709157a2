#include "frame/widgets/uo_x_outlookbar.h"

#include "runtime/datastore.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <QEvent>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;
using namespace rt::pred;

constexpr int kButtonHeight = 70;
constexpr int kButtonSpacing = 14;

bool blank(const uo_x_outlookbar::Text& t) { return !t || rt::trim(*t).empty(); }

// The checks of an icon's group, text, picture and id: 0, or the code of
// the first that fails.
int iconFault(const uo_x_outlookbar::Text& group, const uo_x_outlookbar::Text& text,
              const uo_x_outlookbar::Text& bitmap, bool hasId)
{
    if (blank(group)) return -1;
    if (blank(text)) return -2;
    if (blank(bitmap)) return -3;
    if (!hasId) return -4;
    return 0;
}

// The checks of the object an icon opens, with its type in upper case
// ("W" window or "U" user object): 0, or the code of the first that fails.
int objectFault(const uo_x_outlookbar::Text& name, const uo_x_outlookbar::Text& type,
                uo_x_outlookbar::Text& upperType)
{
    if (blank(name)) return -5;
    upperType = type ? uo_x_outlookbar::Text(rt::upper(*type)) : std::nullopt;
    if (blank(upperType) || (*upperType != "W" && *upperType != "U")) return -6;
    return 0;
}

rt::Value textValue(const uo_x_outlookbar::Text& t) { return t ? rt::Value(*t) : rt::Value(); }

std::optional<std::string> cell(const rt::DataStore& ds, long row, const char* column)
{
    const rt::Value v = ds.getitem(row, column);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// The run time's text of a real number: whole numbers without a point.
std::string realText(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

long leadingLong(std::string_view s)
{
    long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

class ResizeWatch : public QObject {
public:
    explicit ResizeWatch(uo_x_outlookbar& bar) : bar_(bar) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) bar_.resizeevent();
        return false;
    }
private:
    uo_x_outlookbar& bar_;
};

} // namespace

rt::DataWindowDefPtr uo_x_outlookbar::d_x_outlookbar_data()
{
    static const rt::DataWindowDefPtr def = [] {
        rt::DataWindowDef d;
        d.name = "d_x_outlookbar_data";
        d.columns = {
            ColumnDef::text("groupname", 255),
            ColumnDef::text("icontext", 255),
            ColumnDef::text("bitmapname", 255),
            ColumnDef::integer("iconid"),
            ColumnDef::text("objectname", 255),
            ColumnDef::text("objecttype", 1),
            ColumnDef::text("postortrigger", 1),
            ColumnDef::integer("group_id"),
            ColumnDef::compute("f_groupcount", rt::ColType::Long, "Count( GroupName FOR ALL DISTINCT)"),
        };
        d.sortSpec = "group_id A";
        d.presentation = rt::Presentation::Tabular;
        return rt::makeDef(std::move(d));
    }();
    return def;
}

rt::DataWindowDefPtr uo_x_outlookbar::d_x_outlookbar_view()
{
    static const rt::DataWindowDefPtr def = [] {
        rt::DataWindowDef d;
        d.name = "d_x_outlookbar_view";
        d.columns = {
            ColumnDef::text("icontext", 255),   ColumnDef::text("bitmapname", 255), ColumnDef::integer("iconid"),
            ColumnDef::text("objectname", 255), ColumnDef::text("objecttype", 1),   ColumnDef::text("postortrigger", 1),
        };
        d.presentation = rt::Presentation::Freeform;
        d.bands = {{"header", 0}, {"detail", 400}, {"summary", 0}, {"footer", 0}};
        const rt::FontDef arial12{"Arial", 12, 400};
        const rt::FontDef arial8{"Arial", 8, 400};
        ObjectDef bitmap = ObjectDef::compute("f_bitmap", "detail", "Bitmap( bitmapname )", 78, 16, 338, 296).withFont(arial12);
        bitmap.format = "[general]";
        bitmap.color = "33554432";
        bitmap.background = "553648127";
        ObjectDef caption = ObjectDef::column("icontext", "detail", 18, 804, 293, 108).withFont(arial8).aligned(rt::Align::Center);
        caption.format = "[general]";
        caption.color = "33554432";
        caption.background = "553648127";
        auto arrow = [](const char* name, const char* glyph, int y, const char* expr) {
            ObjectDef a = ObjectDef::label(name, "detail", glyph, 343, y, 59, 52)
                              .withFont(rt::FontDef{"Arial", 8, 700})
                              .aligned(rt::Align::Center)
                              .bordered(rt::Border::Raised);
            a.color = "0";
            a.background = "79741120";
            a.visible = false;
            a.visibleExpr = expr;
            return a;
        };
        d.objects = {
            bitmap,
            caption,
            arrow("st_up", "↑", 672,
                  "/* Display if first visible row and more rows above */ "
                  "IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)"),
            arrow("st_down", "↓", 856,
                  "/* Display if last visible row and more rows below */ "
                  "IF (GetRow() <> RowCount() AND GetRow() = Last(GetRow() FOR Page), 1, 0)"),
        };
        return rt::makeDef(std::move(d));
    }();
    return def;
}

uo_x_outlookbar::uo_x_outlookbar(rt::Object& owner, std::string name) : uo_datawindow(owner, std::move(name))
{
    resize(462, 1352);
    setTabOrder(1);
    setDataObject(d_x_outlookbar_view());
    // The bar starts with large icons: the view's own layout keeps the
    // captions below its detail band, where they would never show.
    layLargeIcons();
    ids_data = std::make_unique<rt::DataStore>(d_x_outlookbar_data());
    resizeWatch_ = std::make_unique<ResizeWatch>(*this);
    widget()->installEventFilter(resizeWatch_.get());
}

uo_x_outlookbar::~uo_x_outlookbar()
{
    widget()->removeEventFilter(resizeWatch_.get());
}

int uo_x_outlookbar::of_additem(const Text& ps_groupname)
{
    if (blank(ps_groupname)) return -1;
    return of_addgroupicon(ps_groupname, std::nullopt, std::nullopt, 0L, std::nullopt, std::nullopt, std::string());
}

int uo_x_outlookbar::of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                                std::optional<long> pl_iconid)
{
    if (const int fault = iconFault(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid.has_value())) return fault;
    return of_addgroupicon(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid, std::nullopt, std::nullopt,
                           std::string());
}

int uo_x_outlookbar::of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                                std::optional<long> pl_iconid, const Text& ps_objectname, const Text& ps_objecttype)
{
    if (const int fault = iconFault(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid.has_value())) return fault;
    Text type;
    if (const int fault = objectFault(ps_objectname, ps_objecttype, type)) return fault;
    return of_addgroupicon(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid, ps_objectname, type, std::string());
}

int uo_x_outlookbar::of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                                std::optional<int> pl_iconid, const Text& ps_objectname, const Text& ps_objecttype,
                                const Text& ps_trigorpost)
{
    if (const int fault = iconFault(ps_groupname, ps_icontext, ps_iconbitmap, pl_iconid.has_value())) return fault;
    Text type;
    if (const int fault = objectFault(ps_objectname, ps_objecttype, type)) return fault;
    return of_addgroupicon(ps_groupname, ps_icontext, ps_iconbitmap, std::optional<long>(*pl_iconid), ps_objectname,
                           type, ps_trigorpost ? ps_trigorpost : Text(std::string()));
}

int uo_x_outlookbar::of_addgroupicon(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                                     std::optional<long> pl_iconid, const Text& ps_objectname,
                                     const Text& ps_objecttype, const Text& ps_trigorpost)
{
    // The group is found by its name as a value: a quote in a name is just a
    // character of it.
    const long rows = ids_data->rowcount();
    const long found = rows > 0 ? ids_data->find(eq("GroupName", textValue(ps_groupname)), 1, rows) : 0;
    long groupid = 0;
    if (found < 1) {
        groupid = rows == 0 ? 1 : static_cast<long>(ids_data->getitem(rows, "f_groupcount").toDouble()) + 1;
    } else {
        groupid = static_cast<long>(ids_data->getitem(found, "group_id").toDouble());
    }
    const long row = ids_data->insertrow(0);
    if (row < 1) return -9;
    ids_data->setitem(row, "groupname", textValue(ps_groupname));
    ids_data->setitem(row, "group_id", rt::Value(static_cast<long long>(groupid)));
    ids_data->setitem(row, "bitmapname", textValue(ps_iconbitmap));
    ids_data->setitem(row, "icontext", textValue(ps_icontext));
    ids_data->setitem(row, "iconid", pl_iconid ? rt::Value(static_cast<long long>(*pl_iconid)) : rt::Value());
    ids_data->setitem(row, "objectname", textValue(ps_objectname));
    ids_data->setitem(row, "objecttype", textValue(ps_objecttype));
    ids_data->setitem(row, "postortrigger", textValue(ps_trigorpost));
    return 1;
}

int uo_x_outlookbar::of_paint()
{
    setredraw(false);
    reset();
    const int ret = of_rebuild_groups();
    if (ret > 0) of_rebuild_icons();
    setredraw(true);
    return ret;
}

int uo_x_outlookbar::groupCount() const
{
    const long rows = ids_data->rowcount();
    if (rows < 1) return 0;
    return static_cast<int>(ids_data->getitem(rows, "f_groupcount").toDouble());
}

int uo_x_outlookbar::of_rebuild_groups()
{
    if (ids_data->rowcount() < 1) return -1;
    ids_data->setsort("group_id A");
    ids_data->sort();
    ids_data->setfilter("(groupname <> groupname[-1]) OR GetRow() = 1");
    ids_data->filter();
    const int groups = groupCount();
    for (int n = 1; n <= groups; ++n) modify("Destroy group_" + std::to_string(n));
    // The open group stays one of the groups there are.
    ii_groupsontop = std::clamp(ii_groupsontop, 1, std::max(1, groups));
    const long step = kButtonSpacing + kButtonHeight;
    modify("DataWindow.Header.Height=" + std::to_string(long(ii_groupsontop) * step));
    modify("DataWindow.Footer.Height=" + std::to_string(long(groups - ii_groupsontop) * step - 3));
    is_currentgroup = cell(*ids_data, ii_groupsontop, "GroupName").value_or("");
    placeGroupButtons(groups);
    ids_data->setfilter("");
    ids_data->filter();
    // The rows the filter gives back come last; the store stays in group order.
    ids_data->sort();
    return 1;
}

void uo_x_outlookbar::placeGroupButtons(int groups)
{
    // One button per group, named as the click handling expects: those up to
    // the open group in the header, the others in the footer.
    for (int n = 1; n <= groups; ++n) {
        const bool top = n <= ii_groupsontop;
        const int index = top ? n - 1 : n - ii_groupsontop - 1;
        ObjectDef b = ObjectDef::button("group_" + std::to_string(n), top ? "header" : "footer",
                                        cell(*ids_data, n, "GroupName").value_or(""), 13,
                                        index * (kButtonSpacing + kButtonHeight) + (top ? kButtonSpacing / 2 : 4),
                                        std::max(1, width() - 27), kButtonHeight);
        b.font = rt::FontDef{"宋体", 9, 400};
        store().addObject(std::move(b));
    }
}

void uo_x_outlookbar::of_rebuild_icons()
{
    const long rows = ids_data->rowcount();
    if (rows < 1) return;
    const long first = ids_data->find(eq("groupname", rt::Value(is_currentgroup)), 1, rows);
    if (first < 1) return;
    for (long r = first; r <= rows; ++r) {
        const auto group = cell(*ids_data, r, "groupname");
        if (group && *group != is_currentgroup) return;
        if (ids_data->getitem(r, "BitmapName").isNull()) continue;
        const long v = insertrow(0);
        for (const char* col : {"BitmapName", "IconText"}) setitem(v, col, ids_data->getitem(r, col));
        setitem(v, "IconID", ids_data->getitem(r, "IconID"));
        for (const char* col : {"ObjectName", "ObjectType", "PostOrTrigger"}) setitem(v, col, ids_data->getitem(r, col));
    }
}

void uo_x_outlookbar::of_reset()
{
    ids_data = std::make_unique<rt::DataStore>(d_x_outlookbar_data());
    setDataObject(d_x_outlookbar_view());
    ib_largeicons = true;
    layLargeIcons();
    ii_groupsontop = 1;
    is_currentgroup.clear();
}

void uo_x_outlookbar::of_largeicons()
{
    if (ib_largeicons) return;
    ib_largeicons = true;
    layLargeIcons();
}

void uo_x_outlookbar::layLargeIcons()
{
    setredraw(false);
    modify("f_bitmap.Width='151' f_bitmap.Height='129'");
    const long w = leadingLong(describe("f_bitmap.Width"));
    modify("f_bitmap.X='" + realText(width() * 0.5 - w * 0.5) + "'");
    modify("icontext.Height='109'");
    const long cw = leadingLong(describe("icontext.Width"));
    modify("icontext.X='" + realText(width() * 0.5 - cw * 0.5) + "'");
    modify("icontext.Y='144' icontext.Alignment='2'");
    modify("DataWindow.Detail.Height='257'");
    setredraw(true);
}

void uo_x_outlookbar::of_smallicons()
{
    if (!ib_largeicons) return;
    ib_largeicons = false;
    setredraw(false);
    modify("f_bitmap.Width=70 f_bitmap.Height=60 f_bitmap.X=25");
    modify("icontext.Height=57 icontext.X=115");
    modify("icontext.Y=" + describe("f_bitmap.Y"));
    modify("icontext.Alignment='0'");
    modify("DataWindow.Detail.Height=100");
    setredraw(true);
}

void uo_x_outlookbar::setBorder(const char* object, const std::string& value)
{
    store().setObjectProperty(object, "border", value);
}

long uo_x_outlookbar::mousemove(unsigned flags, int x, int y)
{
    uo_datawindow::mousemove(flags, x, y);
    const std::string hit = getobjectatpointer();
    const std::string head = hit.substr(0, 8);
    if (head == "f_bitmap" || head == "icontext") {
        const auto tab = hit.find('\t');
        setrow(tab == std::string::npos ? 0 : leadingLong(std::string_view(hit).substr(tab + 1)));
        setBorder("f_bitmap", "0\tIF (CurrentRow() = GetRow(), " + is_pictureborder + ", 0)");
    } else {
        setBorder("f_bitmap", "0");
    }
    return 0;
}

long uo_x_outlookbar::clicked(int x, int y, long row, const std::string& object)
{
    uo_datawindow::clicked(x, y, row, object);
    const std::string hit = getobjectatpointer();
    if (hit.substr(0, 8) == "f_bitmap" || hit.substr(0, 8) == "icontext") {
        is_pictureborder = "5";
        setBorder("f_bitmap", "0\tIF (CurrentRow() = GetRow(), 5, 0)");
        const rt::Value id = getitem(row, "IconID");
        const std::optional<long> iconid =
            id.isNull() ? std::nullopt : std::optional<long>(static_cast<long>(std::trunc(id.toDouble())));
        const std::string objectname = getitemstring(row, "ObjectName");
        const std::string objecttype = getitemstring(row, "ObjectType");
        const std::string postortrigger = getitemstring(row, "PostOrTrigger");
        ue_itemclicked(row, iconid, objectname, objecttype, postortrigger);
    } else if (hit.substr(0, 5) == "st_up") {
        setBorder("st_up", "5");
        setrow(leadingLong(describe("DataWindow.FirstRowOnPage")));
        scrollpriorrow();
        setBorder("st_up", "6");
    } else if (hit.substr(0, 7) == "st_down") {
        setBorder("st_down", "5");
        setrow(leadingLong(describe("DataWindow.LastRowOnPage")));
        scrollnextrow();
        setBorder("st_down", "6");
    } else if (hit.substr(0, 6) == "group_") {
        const auto tab = hit.find('\t');
        const int n = static_cast<int>(leadingLong(std::string_view(hit).substr(6, tab == std::string::npos ? std::string::npos : tab - 6)));
        if (n != ii_groupsontop && n >= 1 && n <= groupCount()) {
            ii_groupsontop = n;
            of_paint();
        }
    }
    return 0;
}

long uo_x_outlookbar::ue_lbuttonup(unsigned flags, int x, int y)
{
    uo_datawindow::ue_lbuttonup(flags, x, y);
    const std::string head = getobjectatpointer().substr(0, 8);
    if ((head == "f_bitmap" || head == "icontext") && is_pictureborder == "5") {
        is_pictureborder = "6";
        setBorder("f_bitmap", "0\tIF (CurrentRow() = GetRow(), 6, 0)");
    }
    return 0;
}

long uo_x_outlookbar::rowfocuschanged(long currentrow)
{
    uo_datawindow::rowfocuschanged(currentrow);
    is_pictureborder = "6";
    return 0;
}

void uo_x_outlookbar::resizeevent()
{
    const int w = width();
    if (ib_largeicons) {
        const long bw = leadingLong(describe("f_bitmap.Width"));
        modify("f_bitmap.X='" + realText(w / 2.0 - bw / 2.0) + "'");
        const long cw = leadingLong(describe("icontext.Width"));
        modify("icontext.X='" + realText(w / 2.0 - cw / 2.0) + "'");
    }
    modify("st_up.X='" + std::to_string(w - 100) + "'");
    modify("st_down.X='" + describe("st_up.X") + "'");
    if (ids_data && ids_data->rowcount() > 1) {
        const int groups = groupCount();
        for (int k = 1; k <= groups; ++k) modify("group_" + std::to_string(k) + ".Width = " + std::to_string(w - 27));
    }
}

void uo_x_outlookbar::ue_itemclicked(long row, std::optional<long> iconid, const std::string& objectname,
                                     const std::string& objecttype1, const std::string& triggerorpost)
{
    if (onItemClicked) onItemClicked(row, iconid, objectname, objecttype1, triggerorpost);
}
