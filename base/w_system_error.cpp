#include "base/w_system_error.h"

#include "runtime/gui/runtime_error.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

#include <QDir>
#include <QWidget>
#include <cstdlib>

namespace {

SystemErrorContext& contextSlot()
{
    static SystemErrorContext c;
    return c;
}

std::string call(const std::function<std::string()>& f) { return f ? f() : std::string(); }

std::string wrap50(const std::string& text)
{
    const auto& c = contextSlot();
    return c.wrap ? c.wrap(text, 50) : text;
}

rt::DataWindowDefPtr makeLayout()
{
    using rt::ColumnDef;
    using rt::ObjectDef;
    struct Field { const char* column; int width; const char* label; int top; int height; };
    const Field fields[] = {
        {"errornum", 0, "错误代码：", 104, 72},
        {"message", 10, "错误信息：", 220, 216},
        {"where", 255, "对象名称：", 480, 72},
        {"object", 255, "部件名称：", 596, 72},
        {"objectevent", 255, "所在事件：", 712, 72},
        {"line", 255, "所在行号：", 828, 72},
        {"detail", 255, "综合信息：", 944, 360},
    };
    rt::DataWindowDef d;
    d.name = "d_system_error";
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1340}, {"summary", 0}, {"footer", 0}};
    const rt::FontDef font{"宋体", 9, 400};
    for (const auto& f : fields) {
        d.columns.push_back(ColumnDef::text(f.column, f.width));
        d.objects.push_back(ObjectDef::label(std::string(f.column) + "_t", "detail", f.label, 219, f.top, 393, 72).withFont(font));
        d.objects.push_back(ObjectDef::column(f.column, "detail", 667, f.top, 1838, f.height).withFont(font));
    }
    d.print.marginLeft = 110;
    d.print.marginRight = 110;
    d.print.marginTop = 96;
    d.print.marginBottom = 96;
    return rt::makeDef(std::move(d));
}

// The strip the window draws when the program brings none: a panel with
// two etched lines along its top and bottom edges.
class DrawnStrip : public uo_ancestor {
public:
    DrawnStrip(rt::Object& owner, const std::string& name)
        : uo_ancestor(owner, name), ln_1(*this, "ln_1"), ln_2(*this, "ln_2"), ln_3(*this, "ln_3"), ln_4(*this, "ln_4")
    {
        ln_1.setEnds(0, 4, 4498, 4);
        ln_2.setEnds(0, 8, 4498, 8);
        ln_3.setEnds(0, 296, 4498, 296);
        ln_4.setEnds(0, 300, 4498, 300);
    }
    rt::Line ln_1, ln_2, ln_3, ln_4;
};

std::unique_ptr<uo_picturebutton> makeButton(rt::Object& owner, const std::string& name)
{
    if (contextSlot().button) return contextSlot().button(owner, name);
    return std::make_unique<uo_picturebutton>(owner, name);
}

std::unique_ptr<uo_ancestor> makeStrip(rt::Object& owner)
{
    if (contextSlot().strip) return contextSlot().strip(owner, "uo_1");
    return std::make_unique<DrawnStrip>(owner, "uo_1");
}

} // namespace

rt::DataWindowDefPtr d_system_error()
{
    static const rt::DataWindowDefPtr def = makeLayout();
    return def;
}

void w_system_error::setContext(SystemErrorContext context) { contextSlot() = std::move(context); }
const SystemErrorContext& w_system_error::context() { return contextSlot(); }

void w_system_error::install()
{
    rt::setSystemErrorHandler([](const rt::ErrorInfo&) {
        w_system_error w;
        rt::open(w);
    });
}

w_system_error::w_system_error()
    : w_ancestor("w_system_error"),
      dw_data(*this, "dw_data"),
      print_(makeButton(*this, "pb_print")),
      cancel_(makeButton(*this, "pb_cancel")),
      exit_(makeButton(*this, "pb_exit")),
      strip_(makeStrip(*this)),
      pb_print(*print_),
      pb_cancel(*cancel_),
      pb_exit(*exit_),
      uo_1(*strip_)
{
    rt::makeFixedResponseWindow(*this, 2912, 1840);

    dw_data.place(0, 304, 2903, 1452);
    dw_data.setTabOrder(0);
    dw_data.setDataObject(d_system_error());

    const struct { uo_picturebutton& b; int x; int tab; const char* normal; const char* disabled; } buttons[] = {
        {pb_print, 64, 20, ".\\image\\pb_打印1.jpg", ".\\image\\pb_打印2.jpg"},
        {pb_cancel, 475, 50, ".\\image\\pb_继续1.jpg", ".\\image\\pb_继续2.jpg"},
        {pb_exit, 887, 70, ".\\image\\pb_终止1.jpg", ".\\image\\pb_终止2.jpg"},
    };
    for (const auto& b : buttons) {
        b.b.place(b.x, 8, 361, 284);
        b.b.setTabOrder(b.tab);
        b.b.setText("");
        b.b.setPictures(b.normal, b.disabled);
    }
    pb_print.onClicked = [this] { return pb_print_clicked(); };
    pb_cancel.onClicked = [this] { return pb_cancel_clicked(); };
    pb_exit.onClicked = [this] { return pb_exit_clicked(); };

    uo_1.place(0, 0, 4498, 304);
    uo_1.setTabOrder(30);
    uo_1.setText("");
    uo_1.widget()->lower();
}

long w_system_error::open()
{
    w_ancestor::open();
    setTitle(call(context().fpmc) + call(context().linkchar) + is_title);
    dw_data.insertrow(0);
    postUeOpen();
    return 0;
}

std::string w_system_error::summary(const rt::ErrorInfo& e, bool windowInEitherCase)
{
    std::string s = "在[";
    s += e.windowMenu;
    const bool window =
        !e.windowMenu.empty() && (e.windowMenu[0] == 'W' || (windowInEitherCase && e.windowMenu[0] == 'w'));
    s += window ? "]窗口上<" : "]菜单上<";
    s += e.object;
    s += ">部件的“";
    s += e.event;
    s += "”事件脚本第";
    s += std::to_string(e.line);
    s += "行中，导致系统错误操作！错误信息是：";
    s += e.text;
    return s;
}

void w_system_error::ue_open()
{
    const rt::ErrorInfo e = rt::error();
    const std::string sentence = summary(e);
    dw_data.reset();
    const long row = dw_data.insertrow(0);
    dw_data.setitem(row, "errornum", std::to_string(e.number));
    dw_data.setitem(row, "message", wrap50(e.text));
    dw_data.setitem(row, "where", e.windowMenu);
    dw_data.setitem(row, "object", e.object);
    dw_data.setitem(row, "objectevent", e.event);
    dw_data.setitem(row, "line", std::to_string(e.line));
    dw_data.setitem(row, "detail", wrap50(sentence));
}

long w_system_error::pb_print_clicked()
{
    // Printing may leave the process in another folder; a program without a
    // folder of its own gets back the one it had before.
    const QString before = QDir::currentPath();
    if (rt::messagebox("提示信息", "是否打印？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    if (dw_data.print() == 1) rt::messagebox("提示信息", "数据打印成功！", rt::Icon::Question, rt::Buttons::OK);
    else rt::messagebox("提示信息", "数据打印失败！", rt::Icon::Question, rt::Buttons::OK);
    if (!context().systemdir) {
        QDir::setCurrent(before);
        return 0;
    }
    const std::string dir = call(context().systemdir);
    if (!dir.empty()) QDir::setCurrent(QString::fromStdString(dir));
    return 0;
}

long w_system_error::pb_cancel_clicked()
{
    // The failed handler stopped half-way; whatever it wrote is undone here so
    // that a later commit of the program never makes half-done work permanent.
    rt::Transaction& tx = rt::sqlca();
    if (tx.isConnected() && tx.inTransaction()) tx.rollback();
    rt::close(*this);
    return 0;
}

long w_system_error::pb_exit_clicked()
{
    if (context().terminate) {
        context().terminate();
        return 0;
    }
    // Without the module's database service: roll back, disconnect, end.
    rt::Transaction& tx = rt::sqlca();
    if (tx.isConnected()) tx.disconnect();
    std::exit(0);
}
