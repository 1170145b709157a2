// The print command: the issued invoice on the pre-printed form.
#include "functions/issuing/issuing_window.h"
#include "invoice/module_globals.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"

#include <QDir>
#include <QString>

namespace {
int prompt(const std::string& text, rt::Buttons buttons = rt::Buttons::OK, int defaultButton = 1)
{
    return rt::messagebox("提示信息", text, rt::Icon::Exclamation, buttons, defaultButton);
}
} // namespace

long IssuingWindow::pb_print_clicked()
{
    if (prompt("是否打印发票？", rt::Buttons::YesNo, 2) == 2) return 0;
    if (!invo_fpmx2print.of_printer_setup(*ids_print, true, 0, 0, 0, 0, 12)) return 0;
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_dzkj_get_rowcount(dw_data2, ll_data2, dw_data3, ll_data3)) return 0;

    // Plain copies: what prints is the clear text of the form, and trailing
    // empty fee lines stay behind.
    copyForm(ll_data2, ll_data3, ids_data_update);
    if (!invo_fpmx2print.of_print_fpmx({ids_data_update[0].get(), ids_data_update[1].get(), ids_data_update[2].get()},
                                        *ids_print))
        return 0;

    const long ll_row = dw_data1.getrow();
    prompt("准备打印发票，请把发票代码为：" + dw_data1.getitemstring(ll_row, "jddm") + " 和发票号码为：" +
           dw_data1.getitemstring(ll_row, "jdhm") + " 的发票放入打印机中！");
    prompt(rt::print(*ids_print) == 1 ? "发票打印成功！" : "发票打印失败！");
    QDir::setCurrent(QString::fromStdString(gs_systemdir));
    return 0;
}
