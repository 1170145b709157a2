#include "functions/w_print_setup.h"

#include "functions/function_window.h"

#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_printer.h"

#include <QDir>
#include <QWidget>
#include <QString>

namespace {

int wholeNumber(const std::string& text)
{
    const std::string t = rt::trim(text);
    return rt::leadingInt(t).value_or(0);
}

} // namespace

w_print_setup::w_print_setup()
    : w_ancestor("w_print_setup"),
      em_papersize(*this, "em_papersize"),
      st_papersize(*this, "st_papersize"),
      st_msg(*this, "st_msg"),
      em_right(*this, "em_right"),
      st_right(*this, "st_right"),
      em_left(*this, "em_left"),
      st_left(*this, "st_left"),
      em_bottom(*this, "em_bottom"),
      st_bottom(*this, "st_bottom"),
      em_top(*this, "em_top"),
      st_top(*this, "st_top"),
      pb_ok(*this, "pb_ok"),
      pb_setup(*this, "pb_setup"),
      pb_exit(*this, "pb_exit"),
      pb_default(*this, "pb_default"),
      pb_print(*this, "pb_print"),
      uo_1(*this, "uo_1")
{
    fifunctions::makeFixedResponseWindow(*this, 2583, 1368);

    uo_1.place(0, 0, 4498, 304);
    uo_1.widget()->lower();
    const struct { uo_toolbar_button* b; int slot; const char* picture; int tab; } buttons[] = {
        {&pb_print, 0, "打印测试", 50}, {&pb_default, 1, "缺省设置", 60}, {&pb_setup, 2, "其它设置", 80},
        {&pb_ok, 3, "应用", 70},        {&pb_exit, 4, "关闭", 90},
    };
    for (const auto& b : buttons)
        placeToolbarButton(*b.b, uo_toolbar_button::kSlotX[static_cast<size_t>(b.slot)], b.tab, b.picture);

    rt::FontSpec f12 = st_top.font();
    f12.points = 12;
    const struct { uo_statictext* st; const char* text; int x, y, w; } labels[] = {
        {&st_top, "上边界：", 274, 528, 325},    {&st_left, "左边界：", 1435, 528, 325},
        {&st_bottom, "下边界：", 274, 736, 325}, {&st_right, "右边界：", 1435, 736, 325},
        {&st_msg, "单位：0.1毫米", 869, 1036, 773}, {&st_papersize, "纸张大小：", 160, 1160, 411},
    };
    for (const auto& l : labels) {
        l.st->setText(l.text);
        l.st->place(l.x, l.y, l.w, 80);
        l.st->setFont(f12);
    }
    const struct { uo_editmask* em; int x, y, tab; } fields[] = {
        {&em_top, 613, 516, 10}, {&em_left, 1774, 516, 30}, {&em_bottom, 613, 724, 20}, {&em_right, 1774, 724, 40},
        {&em_papersize, 613, 1148, 0},
    };
    for (const auto& e : fields) {
        e.em->setMask(e.em == &em_papersize ? "##" : "####");
        if (e.em == &em_papersize) e.em->setSpin(1, 99);
        else e.em->setSpin(1, 9999);
        e.em->place(e.x, e.y, 453, 96);
        e.em->setFont(f12);
        e.em->setBackColor(0xFFFFFF);
        e.em->setTabOrder(e.tab);
    }
    // The paper size is kept, never edited here.
    for (rt::Control* c : {static_cast<rt::Control*>(&st_papersize), static_cast<rt::Control*>(&em_papersize)}) {
        c->setVisible(false);
        c->setEnabled(false);
    }
    for (rt::Control* c : {static_cast<rt::Control*>(&pb_ok), static_cast<rt::Control*>(&pb_setup),
                           static_cast<rt::Control*>(&pb_exit), static_cast<rt::Control*>(&pb_default),
                           static_cast<rt::Control*>(&pb_print)})
        c->bringToTop();

    pb_ok.onClicked = [this] { return pb_ok_clicked(); };
    pb_default.onClicked = [this] { return pb_default_clicked(); };
    pb_setup.onClicked = [this] { return pb_setup_clicked(); };
    pb_print.onClicked = [this] { return pb_print_clicked(); };
    pb_exit.onClicked = [this] { return static_cast<long>(rt::close(*this)); };
}

void w_print_setup::show(int top, int bottom, int left, int right, int paper)
{
    em_top.setText(std::to_string(top));
    em_bottom.setText(std::to_string(bottom));
    em_left.setText(std::to_string(left));
    em_right.setText(std::to_string(right));
    em_papersize.setText(std::to_string(paper));
}

long w_print_setup::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    ids_print = std::make_unique<rt::DataStore>(fiinvoice::d_dzkj_fpmx_test());
    ids_print->settransobject(rt::sqlca());
    pb_print.setEnabled(invo_fpmx2print.of_printer_setup(*ids_print, false, 0, 0, 0, 0, 0));
    int top = 0, bottom = 0, left = 0, right = 0, paper = 0;
    invo_fpmx2print.of_initial_printer_value(top, bottom, left, right, paper);
    show(top, bottom, left, right, paper);
    em_top.setFocus();
    return 0;
}

long w_print_setup::close()
{
    ids_print.reset();
    return 0;
}

long w_print_setup::pb_ok_clicked()
{
    const Values wanted{wholeNumber(em_top.text()), wholeNumber(em_bottom.text()), wholeNumber(em_left.text()),
                        wholeNumber(em_right.text()), wholeNumber(em_papersize.text())};
    Values v = wanted;
    invo_fpmx2print.of_modify_printer_value(v[0], v[1], v[2], v[3], v[4]);
    storeAndShow(wanted);
    return 0;
}

void w_print_setup::storeAndShow(const Values& wanted)
{
    // What the table holds now, so that a refused store shows the value kept
    // and is reported instead of passing for a saved one.
    Values v{};
    invo_fpmx2print.of_initial_printer_value(v[0], v[1], v[2], v[3], v[4]);
    show(v[0], v[1], v[2], v[3], v[4]);
    if (v != wanted) rt::messagebox("出错信息", "数据保存失败！", rt::Icon::StopSign, rt::Buttons::OK);
    em_top.setFocus();
}

long w_print_setup::pb_default_clicked()
{
    if (rt::messagebox("提示信息", "是否恢复缺省设置？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    Values v{};
    invo_fpmx2print.of_restore_printer_value(v[0], v[1], v[2], v[3], v[4]);
    storeAndShow({static_cast<int>(invo_fpmx2print.idc_top), static_cast<int>(invo_fpmx2print.idc_bottom),
                  static_cast<int>(invo_fpmx2print.idc_left), static_cast<int>(invo_fpmx2print.idc_right),
                  static_cast<int>(invo_fpmx2print.idc_papersize)});
    return 0;
}

long w_print_setup::pb_setup_clicked()
{
    nvo_printer().of_printsetup(0);
    em_top.setFocus();
    return 0;
}

long w_print_setup::pb_print_clicked()
{
    if (rt::messagebox("提示信息", "是否打印测试？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    if (!ids_print || !invo_fpmx2print.of_printer_setup(*ids_print, true, 0, 0, 0, 0, 12)) return 0;
    invo_fpmx2print.of_print_test(*ids_print);
    const int printed = rt::PrintLayout(*ids_print).print();
    rt::messagebox("提示信息", printed == 1 ? "发票测试打印成功！" : "发票测试打印失败！", rt::Icon::Question,
                   rt::Buttons::OK);
    em_top.setFocus();
    if (!gs_systemdir.empty()) QDir::setCurrent(QString::fromStdString(gs_systemdir));
    return 0;
}
