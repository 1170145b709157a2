// Data entry in both issuing windows: the lookup lists narrowed as they open
// and as the clerk types, a party's name and id completed from the list it
// was chosen in, recalculation after every amount change, the catalogue
// pickers and the deletion of a fee line.
#include "invoice/issuing/issuing_window.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

namespace {

bool isOneOf(const std::string& s, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

} // namespace

void IssuingWindow::bindEntryHandlers()
{
    dw_data1.onDropDown = [this] { return dw_data1_ue_dropdown(); };
    dw_data2.onDropDown = [this] { return dw_data2_ue_dropdown(); };
    dw_data1.onEditChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data1_editchanged(row, col, data);
    };
    dw_data2.onEditChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data2_editchanged(row, col, data);
    };
    dw_data1.onItemChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data1_itemchanged(row, col, data);
    };
    dw_data2.onItemChanged = [this](long row, const std::string& col, const std::string& data) {
        return dw_data2_itemchanged(row, col, data);
    };
    dw_data1.onClickedAt = [this](int, int, long row, const std::string& object) {
        return dw_data1_clicked(row, object);
    };
    dw_data2.onClickedAt = [this](int, int, long row, const std::string& object) {
        return dw_data2_clicked(row, object);
    };
    dw_data2.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data2_doubleclicked(row); };
    // The base control has accepted the edit before these run.
    auto recalculate = [this] {
        wf_dzkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 0);
        return 0L;
    };
    dw_data1.onLoseFocus = recalculate;
    dw_data2.onLoseFocus = recalculate;
}

// ------------------------------------------------------------------ lookup filtering

void IssuingWindow::filterTaxpayers(const std::string& column, const std::string& text)
{
    if (!gstr_datastore.ds_nsr) return;
    invo_datastore.of_data_filter(*gstr_datastore.ds_nsr, gstr_datastore.l_nsr_rowcount, column, text, "bm");
}

void IssuingWindow::filterFeeItems(const std::string& text, const std::string& sortColumn)
{
    if (!gstr_datastore.ds_qtxm1) return;
    invo_datastore.of_data_filter(*gstr_datastore.ds_qtxm1, gstr_datastore.l_qtxm1_rowcount, "pyjm", text,
                                  sortColumn);
}

long IssuingWindow::dw_data1_ue_dropdown()
{
    dw_data1.accepttext();
    const std::string column = dw_data1.getcolumnname();
    long row = dw_data1.getrow();
    if (row < 1) return 0;
    if (isOneOf(column, {"shrmc", "fhrmc"})) {
        filterTaxpayers("pyjm", invo_auxifunc.of_get_initialspell(rt::trim(dw_data1.getitemstring(row, column))));
    } else if (isOneOf(column, {"shrdm", "fhrdm"})) {
        filterTaxpayers("nsrdm", rt::upper(rt::trim(dw_data1.getitemstring(row, column))));
    } else if (isOneOf(column, {"spfmc", "spfdm"}) && ids_spf) {
        dw_data1.accepttext();
        ids_spf->reset();
        row = dw_data1.getrow();
        const std::string a = rt::trim(dw_data1.getitemstring(row, "shrmc"));
        const std::string b = rt::trim(dw_data1.getitemstring(row, "shrdm"));
        const std::string c = rt::trim(dw_data1.getitemstring(row, "fhrmc"));
        const std::string d = rt::trim(dw_data1.getitemstring(row, "fhrdm"));
        int parties = 0;
        for (const auto& [name, id] : {std::pair{a, b}, std::pair{c, d}}) {
            if (name.empty() || id.empty()) continue;
            const long r = ids_spf->insertrow(0);
            ids_spf->setitem(r, "nsrmc", name);
            ids_spf->setitem(r, "nsrdm", id);
            ++parties;
        }
        // Consignee and consignor are one party: offer it once.
        if (parties > 1 && a == c && b == d) ids_spf->deleterow(1);
    }
    return 0;
}

long IssuingWindow::dw_data2_ue_dropdown()
{
    dw_data2.accepttext();
    const std::string column = dw_data2.getcolumnname();
    if (dw_data2.getrow() < 1) return 0;
    if (column == "xmmc") filterFeeItems(std::string(), "xmmc");
    return 0;
}

long IssuingWindow::dw_data1_editchanged(long, const std::string& column, const std::string& data)
{
    dw_data1.accepttext();
    // The clerk types initials (or part of an id): taken as typed, in capitals.
    const std::string text = rt::upper(data);
    if (isOneOf(column, {"shrmc", "fhrmc"}))
        filterTaxpayers("pyjm", text);
    else if (isOneOf(column, {"shrdm", "fhrdm"}))
        filterTaxpayers("nsrdm", text);
    return 0;
}

long IssuingWindow::dw_data2_editchanged(long row, const std::string& column, const std::string& data)
{
    dw_data2.accepttext();
    if (column == "xmmc")
        filterFeeItems(rt::upper(data), "bm");
    else if (isOneOf(column, {"sjje", "sfhs"}))
        wf_dzkj_calculate_hjje(dw_data1, dw_data2, dw_data3, row);
    return 0;
}

// ------------------------------------------------------------------ choosing and item changes

long IssuingWindow::dw_data1_itemchanged(long row, const std::string& column, const std::string& data)
{
    dw_data1.accepttext();
    if (column == "slv") {
        wf_dzkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 0);
        return 0;
    }
    struct Party {
        const char* name;
        const char* id;
        rt::DataStore* list;
    };
    const Party parties[] = {
        {"shrmc", "shrdm", ids_nsr},
        {"fhrmc", "fhrdm", ids_nsr},
        {"spfmc", "spfdm", ids_spf.get()},
    };
    for (const Party& p : parties) {
        if (column != p.name && column != p.id) continue;
        if (!p.list) return 0;
        // The rows the list shows now, in their order; a plain comparison of
        // values, whatever the typed text holds.
        const char* key = column == p.name ? "nsrmc" : "nsrdm";
        for (long r = 1; r <= p.list->rowcount(); ++r) {
            const rt::Value v = p.list->getitem(r, key);
            if (v.isNull() || v.toString() != data) continue;
            dw_data1.setitem(row, p.name, p.list->getitem(r, "nsrmc"));
            dw_data1.setitem(row, p.id, p.list->getitem(r, "nsrdm"));
            break;
        }
        return 0;
    }
    return 0;
}

long IssuingWindow::dw_data2_itemchanged(long row, const std::string& column, const std::string&)
{
    dw_data2.accepttext();
    if (isOneOf(column, {"sjje", "sfhs"})) wf_dzkj_calculate_hjje(dw_data1, dw_data2, dw_data3, row);
    return 0;
}

// ------------------------------------------------------------------ pickers and deletion

bool IssuingWindow::pickFromCatalogue(const char* className, const std::string& parm)
{
    hide();
    gstr_datastore.xzjg = 0;
    if (std::unique_ptr<rt::Window> catalogue = fiinvoice::createModuleWindow(className))
        rt::openwithparm(*catalogue, parm, this);
    else
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    const bool chosen = gstr_datastore.xzjg == 1;
    show();
    return chosen;
}

long IssuingWindow::dw_data1_clicked(long row, const std::string& object)
{
    dw_data1.accepttext();
    if (row < 1) return 0;
    const char *name = nullptr, *id = nullptr;
    if (object == "b_shr") {
        name = "shrmc";
        id = "shrdm";
    } else if (object == "b_fhr") {
        name = "fhrmc";
        id = "fhrdm";
    } else {
        return 0;
    }
    if (pickFromCatalogue("w_cyxx_nsr_lb", "2")) {
        dw_data1.setitem(row, name, gstr_datastore.s_nsrmc);
        dw_data1.setitem(row, id, gstr_datastore.s_nsrdm);
    }
    return 0;
}

std::string IssuingWindow::feeItemPickerParam()
{
    const std::string type = gs_xmlx_qtxm1;
    return type + std::string(type.size() < 20 ? 20 - type.size() : 0, ' ') + "2";
}

long IssuingWindow::dw_data2_clicked(long row, const std::string& object)
{
    dw_data2.accepttext();
    if (row < 1) return 0;
    if (object != "b_xmmc") return 0;
    if (pickFromCatalogue("w_cyxx_xmlb_lb", feeItemPickerParam())) dw_data2.setitem(row, "xmmc", gstr_datastore.s_xmmc);
    return 0;
}

long IssuingWindow::dw_data2_doubleclicked(long row)
{
    dw_data2.accepttext();
    if (row < 1) return 0;
    // The last line stays.
    if (dw_data2.rowcount() < 2) return 0;
    dw_data2.selectrow(row, true);
    const int answer = rt::messagebox("提示信息", "是否删除所选记录？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2);
    dw_data2.selectrow(0, false);
    if (answer == 2) return 0;
    dw_data2.deleterow(row);
    dw_data2.insertrow(0);
    wf_dzkj_calculate_hjje(dw_data1, dw_data2, dw_data3, 1);
    return 0;
}
