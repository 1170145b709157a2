#include "functions/queries/w_fpcx_fpmx.h"

#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "runtime/decimal.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/control_adapter.h"
#include "services/table_directory.h"

#include <QWidget>

#include <array>
#include <optional>

namespace fifunctions {

namespace {

// Empties every column the table keeps enciphered: what could not be
// deciphered is not shown as stored.
void blankEnciphered(rt::DataWindow& dw, const char* table)
{
    for (const svc::FieldDef& f : svc::moduleTableFields(table)) {
        if (!f.encrypt || dw.store().columnNumber(f.name) == 0) continue;
        for (long r = 1; r <= dw.rowcount(); ++r) dw.setitem(r, f.name, rt::Value());
    }
}

} // namespace

w_fpcx_fpmx::w_fpcx_fpmx()
    : w_ancestor("w_fpcx_fpmx"), dw_data3(*this, "dw_data3"), dw_data2(*this, "dw_data2"), dw_data1(*this, "dw_data1")
{
    makeFixedResponseWindow(*this, 4480, 2392);
    dw_data3.setPosition(2885, 276);
    dw_data3.setDataObject(fiinvoice::d_fpzf_zfzz_03());
    dw_data3.setVisible(false);
    dw_data3.setEnabled(false);
    dw_data2.place(471, 1116, 2203, 484);
    dw_data2.setDataObject(fiinvoice::d_fpzf_zfzz_02());
    dw_data1.place(0, 0, 4471, 2312);
    dw_data1.setDataObject(fiinvoice::d_fpzf_zfzz_01());
    fiinvoice::withoutScrollBars(dw_data1);
    // The fee lines lie over the form's fee area.
    dw_data2.widget()->raise();
}

long w_fpcx_fpmx::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    hide();
    postUeOpen();
    return 0;
}

void w_fpcx_fpmx::ue_open()
{
    if (const auto* s = std::any_cast<str_fpmx_state>(&parm())) istr_state = *s;
    const std::array<rt::DataWindow*, 3> dws{&dw_data1, &dw_data2, &dw_data3};
    for (rt::DataWindow* dw : dws) dw->setredraw(false);
    for (rt::DataWindow* dw : dws) {
        dw->settransobject(rt::sqlca());
        dw->reset();
    }
    const long row = dw_data1.retrieve({rt::Value(istr_state.fpdm), rt::Value(istr_state.fphm)});
    dw_data2.retrieve({rt::Value(istr_state.fpdm), rt::Value(istr_state.fphm)});
    dw_data3.retrieve({rt::Value(istr_state.fpdm), rt::Value(istr_state.fphm)});

    if (row >= 1) {
        const std::string skm = dw_data1.getitemstring(row, "skm");
        const std::string fpbz = dw_data1.getitemstring(row, "fpbz");
        const rt::Value jshj = dw_data1.getitem(row, "jshj");
        dw_data1.store().setObjectProperty("t_skm", "text", invo_auxifunc.of_get_string(skm, gi_skm_width));
        const std::optional<rt::Decimal> total =
            jshj.isNull() ? std::nullopt : std::optional<rt::Decimal>(dw_data1.store().getitemdecimal(row, "jshj"));
        dw_data1.store().setObjectProperty("t_jshj", "text", invo_auxifunc.of_numtocap(total));
        const char* stamp = fpbz == "0" ? "正数" : fpbz == "1" ? "作废" : fpbz == "2" ? "负数" : nullptr;
        if (stamp) {
            dw_data1.store().setObjectProperty("t_fpzt", "text", stamp);
            dw_data1.store().setObjectProperty("t_fpzt", "visible", "1");
        }
    }

    std::array<rt::DataWindow*, 3> stores = dws;
    if (!svc::controls::of_datastore_dec(invo_datades, stores)) {
        const char* const tables[] = {"ta000101", "ta000102", "ta000103"};
        for (std::size_t i = 0; i < dws.size(); ++i) blankEnciphered(*dws[i], tables[i]);
        rt::messagebox("错误信息", "发票数据解密失败，加密的内容无法显示！", rt::Icon::StopSign);
    }
    dw_data3.setredraw(true);
    dw_data2.setredraw(true);
    dw_data1.setredraw(true);
    show();
}

} // namespace fifunctions
