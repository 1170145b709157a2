// Data entry in both issuing windows: the lookup lists narrowed as they open
// and as the clerk types, a party's name and id completed from the list it
// was chosen in, recalculation after every amount change, the catalogue
// pickers and the deletion of a fee line.
#include "invoice/issuing/issuing_shared.h"
#include "functions/issuing/issuing_window.h"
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
    dw_data2.onItemError = [](long, const std::string& column, const std::string&) {
        return fiinvoice::refuseTypedFeeValue(column);
    };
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
    fiinvoice::filterTaxpayers(invo_datastore, column, text);
}

void IssuingWindow::filterFeeItems(const std::string& text, const std::string& sortColumn)
{
    fiinvoice::filterFeeItems(invo_datastore, text, sortColumn);
}

long IssuingWindow::dw_data1_ue_dropdown()
{
    fiinvoice::headerDropDown(dw_data1, invo_datastore, invo_auxifunc, ids_spf.get());
    return 0;
}

long IssuingWindow::dw_data2_ue_dropdown()
{
    fiinvoice::feeDropDown(dw_data2, invo_datastore);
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
    fiinvoice::completeParty(dw_data1, row, column, data, ids_nsr, ids_spf.get());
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
    return fiinvoice::pickFromCatalogue(*this, className, parm);
}

long IssuingWindow::dw_data1_clicked(long row, const std::string& object)
{
    dw_data1.accepttext();
    if (row < 1) return 0;
    const std::optional<fiinvoice::PartyColumns> party = fiinvoice::pickerParty(object);
    if (!party) return 0;
    if (pickFromCatalogue("w_cyxx_nsr_lb", "2")) {
        dw_data1.setitem(row, party->name, gstr_datastore.s_nsrmc);
        dw_data1.setitem(row, party->id, gstr_datastore.s_nsrdm);
    }
    return 0;
}

std::string IssuingWindow::feeItemPickerParam()
{
    return fiinvoice::feeItemPickerParam();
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
