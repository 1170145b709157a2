#include "functions/catalogue/catalogue_layouts.h"

#include "services/lookup_layouts.h"

namespace fifunctions {

namespace {

using rt::Align;
using rt::Border;
using rt::ObjectDef;

const rt::FontDef kListFont{.face = "宋体", .size = 10};

// One shown or hidden grid column of a list: where it stands and how it reads.
struct ListColumn {
    const char* name;
    const char* header;
    int x, width;
    Align align;
    bool shown;
};

// The list grids take the cached list's columns (same names, order and
// types) and lay them out with a row number and the tick box in front.
rt::DataWindowDefPtr listLayout(const char* name, const rt::DataWindowDef& cached, const std::vector<ListColumn>& cols)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = cached.columns;
    d.select = cached.select.substr(0, cached.select.find(" WHERE"));
    d.updateTable = cached.updateTable;
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 76}, {"detail", 96}, {"summary", 0}, {"footer", 0}};
    d.background = "67108864";
    for (auto& c : d.columns) {
        c.protect = true;
        c.tabOrder = 0;
        c.visible = false;
    }
    auto header = [](std::string n, const char* text, int x, int w) {
        return ObjectDef::label(std::move(n), "header", text, x, 8, w, 60)
            .withFont(kListFont)
            .aligned(Align::Center)
            .bordered(Border::Raised);
    };
    d.objects.push_back(header("t_xh", "序号", 9, 183));
    ObjectDef xh = ObjectDef::compute("compute_xh", "detail", "getrow()", 9, 16, 183, 68).withFont(kListFont).aligned(Align::Center);
    xh.format = "[GENERAL]";
    d.objects.push_back(xh);
    for (const ListColumn& lc : cols) {
        rt::ColumnDef& c = d.columns[d.columnIndex(lc.name)];
        c.visible = lc.shown;
        if (c.name == "syrq") c.format = "yyyy-mm-dd";
        if (c.name == "sycs") c.format = "###,##0";
        if (c.name == "xzbz") {
            c.checkBox("1", "0");
            c.protect = false;
            c.tabOrder = 10;
        }
        ObjectDef h = header(std::string(lc.name) + "_t", lc.header, lc.x, lc.width);
        h.visible = lc.shown;
        d.objects.push_back(h);
        ObjectDef col = ObjectDef::column(lc.name, "detail", lc.x, 16, lc.width, 68).withFont(kListFont).aligned(lc.align);
        col.visible = lc.shown;
        d.objects.push_back(col);
    }
    return rt::makeDef(std::move(d));
}

// One form field: its label to the left, the column beside it.
struct FormField {
    const char* name;
    const char* label;
    int y;
    int tab;     // 0: not typed into, kept below the shown part
};

rt::DataWindowDefPtr formLayout(const char* name, const rt::DataWindowDef& cached, const std::vector<FormField>& fields)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = cached.columns;
    d.select = cached.select.substr(0, cached.select.find(" WHERE"));
    d.updateTable = cached.updateTable;
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1280}, {"summary", 0}, {"footer", 0}};
    for (const FormField& f : fields) {
        rt::ColumnDef& c = d.columns[d.columnIndex(f.name)];
        c.tabOrder = f.tab;
        c.protect = f.tab == 0;
        c.visible = f.tab != 0;
        if (c.name == "bm") c.masked("################");
        if (c.name == "pyjm") c.limit(25);
        if (c.name == "syrq") c.format = "[shortdate] [time]";
        if (c.name == "sycs") c.format = "###,##0";
        const bool shown = f.tab != 0;
        ObjectDef label = ObjectDef::label(std::string(f.name) + "_t", "detail", f.label, shown ? 242 : 101, f.y,
                                           599, shown ? 72 : 56)
                              .aligned(Align::Right);
        label.visible = shown;
        d.objects.push_back(label);
        ObjectDef col = ObjectDef::column(f.name, "detail", shown ? 960 : 800, f.y, shown ? 1454 : 599, shown ? 72 : 56)
                            .bordered(Border::Lowered);
        col.visible = shown;
        col.background = "16777215";
        d.objects.push_back(col);
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_dzkj_nsr_lb()
{
    static const auto def = listLayout("d_dzkj_nsr_lb", *svc::d_datastore_nsr(),
                                       {{"xzbz", "选择", 201, 183, Align::Center, true},
                                        {"bm", "编码", 393, 658, Align::Left, true},
                                        {"nsrmc", "纳税人名称", 1061, 1326, Align::Left, true},
                                        {"pyjm", "拼音简码", 2395, 699, Align::Left, true},
                                        {"nsrdm", "纳税人识别号", 3104, 718, Align::Left, true},
                                        {"kpfdm", "开票方识别号", 3831, 718, Align::Left, false},
                                        {"syrq", "上次使用日期", 4558, 453, Align::Center, false},
                                        {"sycs", "使用次数", 5019, 352, Align::Center, false}});
    return def;
}

rt::DataWindowDefPtr d_dzkj_xmlb_lb()
{
    static const auto def = listLayout("d_dzkj_xmlb_lb", *svc::d_datastore_xmlb(),
                                       {{"xzbz", "选择", 201, 183, Align::Center, true},
                                        {"bm", "编码", 393, 658, Align::Left, true},
                                        {"xmmc", "项目名称", 1061, 1344, Align::Left, true},
                                        {"pyjm", "拼音简码", 2414, 699, Align::Left, true},
                                        {"kpfdm", "开票方识别号", 3122, 718, Align::Left, false},
                                        {"xmlx", "项目类型", 3849, 402, Align::Left, false},
                                        {"syrq", "上次使用日期", 4261, 453, Align::Center, false},
                                        {"sycs", "使用次数", 4722, 352, Align::Center, false}});
    return def;
}

rt::DataWindowDefPtr d_dzkj_nsr_mx()
{
    static const auto def = formLayout("d_dzkj_nsr_mx", *svc::d_datastore_nsr(),
                                       {{"bm", "编码：", 340, 10},
                                        {"nsrmc", "纳税人名称：", 596, 20},
                                        {"pyjm", "拼音简码：", 852, 30},
                                        {"nsrdm", "纳税人识别号：", 1108, 40},
                                        {"kpfdm", "开票方代码：", 1652, 0},
                                        {"syrq", "上次使用日期：", 1728, 0},
                                        {"sycs", "使用次数：", 1804, 0},
                                        {"xzbz", "选择标志：", 1880, 0}});
    return def;
}

rt::DataWindowDefPtr d_dzkj_xmlb_mx()
{
    static const auto def = formLayout("d_dzkj_xmlb_mx", *svc::d_datastore_xmlb(),
                                       {{"bm", "编码：", 340, 10},
                                        {"xmmc", "项目名称：", 596, 20},
                                        {"pyjm", "拼音简码：", 852, 30},
                                        {"syrq", "上次使用日期：", 1652, 0},
                                        {"sycs", "使用次数：", 1728, 0},
                                        {"kpfdm", "开票方代码：", 1804, 0},
                                        {"xmlx", "项目类型：", 1880, 0},
                                        {"xzbz", "选择标志：", 1956, 0}});
    return def;
}

} // namespace fifunctions
