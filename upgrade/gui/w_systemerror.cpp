#include "upgrade/gui/w_systemerror.h"

#include "base/w_system_error.h"
#include "services/nvo_auxifunc.h"

#include <QWidget>

#include <cstdlib>

namespace upgrade {

namespace {

std::string wrap50(const std::string& text) { return nvo_auxifunc().of_get_string(text, 50); }

} // namespace

rt::DataWindowDefPtr d_systemerror()
{
    static const rt::DataWindowDefPtr def = [] {
        using rt::ColumnDef;
        using rt::ObjectDef;
        struct Field {
            const char* column;
            int width;
            const char* label;
            int y;
            int height;
        };
        const Field fields[] = {
            {"errornum", 10, "错误代码：", 52, 56},     {"message", 255, "错误信息：", 152, 144},
            {"where", 255, "对象名称：", 340, 56},      {"object", 255, "部件名称：", 440, 56},
            {"objectevent", 255, "所在事件：", 540, 56}, {"line", 255, "所在行号：", 640, 56},
            {"detail", 255, "综合信息：", 740, 336},
        };
        rt::DataWindowDef d;
        d.name = "d_systemerror";
        d.presentation = rt::Presentation::Freeform;
        d.bands = {{"header", 0}, {"detail", 1112}, {"summary", 0}, {"footer", 0}};
        const rt::FontDef font{"宋体", 9, 400};
        for (const Field& f : fields) {
            d.columns.push_back(ColumnDef::text(f.column, f.width).fmt("[general]"));
            ObjectDef label = ObjectDef::label(std::string(f.column) + "_t", "detail", f.label, 101, f.y, 357, 56)
                                  .withFont(font)
                                  .aligned(rt::Align::Right);
            label.color = "33554432";
            label.background = "536870912";
            d.objects.push_back(label);
            ObjectDef field =
                ObjectDef::column(f.column, "detail", 512, f.y, 1486, f.height).withFont(font).bordered(rt::Border::Lowered);
            field.format = "[general]";
            field.color = "33554432";
            field.background = "536870912";
            d.objects.push_back(field);
        }
        return rt::makeDef(std::move(d));
    }();
    return def;
}

w_systemerror::w_systemerror()
    : rt::Window("w_systemerror"), dw_show(*this, "dw_show"), cb_continue(*this, "cb_continue"), cb_exit(*this, "cb_exit")
{
    setWindowType(rt::WindowType::Response);
    setTitle("系统错误");
    setSize(2313, 1480);
    setCentered(true);
    dw_show.place(59, 56, 2185, 1152);
    dw_show.setDataObject(d_systemerror());
    dw_show.setEnabled(false);
    dw_show.setTabOrder(10);
    cb_continue.place(1563, 1256, 302, 100);
    cb_continue.setText("继续[&C]");
    cb_continue.widget()->setToolTip("继续运行程序！");
    cb_continue.setTabOrder(20);
    cb_exit.place(1947, 1256, 302, 100);
    cb_exit.setText("终止[&X]");
    cb_exit.widget()->setToolTip("终止程序！");
    cb_exit.setTabOrder(30);
    terminate = [] { std::_Exit(1); };
    cb_continue.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    cb_exit.onClicked = [this] {
        terminate();
        return 0L;
    };
}

long w_systemerror::open()
{
    dw_show.insertrow(0);
    postUeOpen();
    return 0;
}

void w_systemerror::ue_open()
{
    const rt::ErrorInfo& e = error_;
    dw_show.reset();
    const long row = dw_show.insertrow(0);
    const std::string values[][2] = {
        {"errornum", std::to_string(e.number)}, {"message", wrap50(e.text)}, {"where", e.windowMenu},
        {"object", e.object}, {"objectevent", e.event}, {"line", std::to_string(e.line)},
        {"detail", wrap50(w_system_error::summary(e, true))},
    };
    for (const auto& [column, value] : values) dw_show.setitem(row, column, rt::Value(value));
}

std::string w_systemerror::item(const std::string& column) const
{
    return dw_show.rowcount() < 1 ? std::string() : dw_show.getitemstring(1, column);
}

void w_systemerror::install()
{
    rt::setSystemErrorHandler([](const rt::ErrorInfo& e) {
        w_systemerror w;
        w.setError(e);
        rt::open(w);
    });
}

} // namespace upgrade
