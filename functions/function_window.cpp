#include "functions/function_window.h"

#include "invoice/module_windows.h"
#include "runtime/transaction.h"

namespace fifunctions {

void placeIssueDateRange(rt::Control& stQsrq, rt::EditMask& emQsrq, rt::Control& stZzrq, rt::EditMask& emZzrq,
                         bool styled)
{
    const struct {
        rt::Control& caption;
        rt::EditMask& field;
        int x, fieldX;
        const char* text;
        int tab;
    } dates[] = {{stQsrq, emQsrq, 64, 594, "开具起始日期：", 10}, {stZzrq, emZzrq, 1307, 1838, "开具终止日期：", 20}};
    for (const auto& d : dates) {
        rt::FontSpec f = d.field.font();
        f.points = 12;
        d.caption.place(d.x, 348, 530, 72);
        d.caption.setText(d.text);
        if (styled) d.caption.setFont(f);
        d.field.place(d.fieldX, 340, 439, 84);
        d.field.setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
        if (styled) {
            d.field.setBackColor(0xFFFFFF);
            d.field.setFont(f);
        }
        d.field.setTabOrder(d.tab);
    }
}

std::optional<std::string> textParameter(const std::any& parm)
{
    if (const auto* s = std::any_cast<std::string>(&parm)) return *s;
    if (const auto* c = std::any_cast<const char*>(&parm)) return c ? std::optional<std::string>(*c) : std::nullopt;
    return std::nullopt;
}

void makeInvoiceStores(std::array<std::unique_ptr<rt::DataStore>, 3>& stores,
                       const std::array<rt::DataWindowDefPtr, 3>& layouts)
{
    for (std::size_t i = 0; i < stores.size(); ++i) {
        stores[i] = std::make_unique<rt::DataStore>(layouts[i]);
        stores[i]->settransobject(rt::sqlca());
    }
}

std::array<rt::DataStore*, 3> storeViews(const std::array<std::unique_ptr<rt::DataStore>, 3>& stores)
{
    return {stores[0].get(), stores[1].get(), stores[2].get()};
}

long highlightOnly(rt::DataWindow& dw, long row)
{
    dw.selectrow(0, false);
    if (row >= 1 && row <= dw.rowcount()) dw.selectrow(row, true);
    return 1;
}

namespace {

void showTickButtons(const TickButtons& b, bool anyTicked)
{
    if (b.selectAll) b.selectAll->setVisible(!anyTicked);
    if (b.selectCancel) b.selectCancel->setVisible(anyTicked);
    if (b.make) b.make->setEnabled(anyTicked);
}

void tickEveryRow(rt::DataWindow& list, const char* tick)
{
    list.setredraw(false);
    for (long row = 1; row <= list.rowcount(); ++row) list.setitem(row, "xzbz", rt::Value(std::string(tick)));
    list.selectrow(0, false);
    list.setredraw(true);
}

} // namespace

void selectAllTicks(rt::DataWindow& list, const TickButtons& b)
{
    if (list.rowcount() < 1) return;
    tickEveryRow(list, "1");
    showTickButtons(b, true);
}

void cancelAllTicks(rt::DataWindow& list, const TickButtons& b)
{
    if (list.rowcount() < 1) return;
    tickEveryRow(list, "0");
    showTickButtons(b, false);
}

long toggleTick(rt::DataWindow& list, long row, const TickButtons& b)
{
    if (row < 1 || row > list.rowcount()) return 1;
    list.setredraw(false);
    const std::string was = list.getitemstring(row, "xzbz");
    const bool ticked = was == "0" || was.empty();
    list.setitem(row, "xzbz", rt::Value(std::string(ticked ? "1" : "0")));
    list.selectrow(row, ticked);
    bool anyTicked = false;
    for (long r = 1; r <= list.rowcount() && !anyTicked; ++r) anyTicked = list.getitemstring(r, "xzbz") == "1";
    showTickButtons(b, anyTicked);
    list.setredraw(true);
    return 1;
}

long openInvoiceView(rt::Window& listWindow, rt::DataWindow& list, long row)
{
    if (row < 1 || row > list.rowcount()) return 0;
    str_fpmx_state key{list.getitemstring(row, "jddm"), list.getitemstring(row, "jdhm")};
    std::unique_ptr<rt::Window> view = fiinvoice::createModuleWindow("w_fpcx_fpmx");
    if (!view) return 0;
    listWindow.hide();
    rt::openwithparm(*view, key, &listWindow);
    listWindow.show();
    return 0;
}

} // namespace fifunctions
