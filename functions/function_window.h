#pragma once
// Pieces every function window of the module program sets up alike.
#include "base/uo_toolbar.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace fifunctions {

using rt::makeFixedResponseWindow;

using ::placeToolbarButton;

// The issue-date range under the toolbar: "开具起始日期：" and "开具终止日期："
// side by side, each caption before its date field; the fields take tab
// orders 10 and 20. `styled` sets captions and fields in 12 points on white
// fields; without it they keep the font and colours they have.
void placeIssueDateRange(rt::Control& stQsrq, rt::EditMask& emQsrq, rt::Control& stZzrq, rt::EditMask& emZzrq,
                         bool styled = true);

// The text a window was opened with; nullopt for no parameter or another kind.
std::optional<std::string> textParameter(const std::any& parm);

// Removes every highlight of the grid, then highlights `row` when it is one
// of its rows (a click on the header or below the rows highlights none).
long highlightOnly(rt::DataWindow& dw, long row);

// The buttons a ticking invoice list drives: "select all", "cancel all" and
// the window's action button, which is enabled only while a row is ticked.
// A missing button is left alone.
struct TickButtons {
    rt::Control* selectAll = nullptr;
    rt::Control* selectCancel = nullptr;
    rt::Control* make = nullptr;
};

// Ticks (`xzbz` "1") every row and removes all highlights; nothing happens on an empty list.
void selectAllTicks(rt::DataWindow& list, const TickButtons& b);
// Unticks (`xzbz` "0") every row and removes all highlights; nothing happens on an empty list.
void cancelAllTicks(rt::DataWindow& list, const TickButtons& b);
// A click on a list row: flips its tick ("0" or null becomes "1", anything
// else "0"), highlights it while ticked and sets the buttons by whether any
// row is ticked. A click outside the rows changes nothing. Answers 1 so the
// grid does not move its focus to the clicked cell.
long toggleTick(rt::DataWindow& list, long row, const TickButtons& b);

// One invoice's header, fee and goods stores, in that order, made from
// `layouts` on the shared transaction.
void makeInvoiceStores(std::array<std::unique_ptr<rt::DataStore>, 3>& stores,
                       const std::array<rt::DataWindowDefPtr, 3>& layouts);
// The three stores as the disk readers and the cipher take them.
std::array<rt::DataStore*, 3> storeViews(const std::array<std::unique_ptr<rt::DataStore>, 3>& stores);

// The key of one invoice: what the invoice view is opened with.
struct str_fpmx_state {
    std::string fpdm;
    std::string fphm;
};

// A double-click on an invoice list: the list's window hides, the invoice
// view of the row's `jddm`/`jdhm` opens as a modal window, and the list's
// window shows again when it closes. Outside the rows nothing happens.
long openInvoiceView(rt::Window& listWindow, rt::DataWindow& list, long row);

} // namespace fifunctions
