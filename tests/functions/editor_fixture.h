#pragma once
// The invoice editor's test ground: a small batch as the batch and copy
// issuing windows hold one (three stores with two invoices, their rows
// interleaved, and the invoice list), an opener window that hides itself
// while the editor is open, and the editor registered under its class name
// so it opens the way those windows open it.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "functions/editor/w_plkj_fpmx.h"
#include "tests/functions/function_window_fixture.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace edtest {

extern const char* const kCode;   // the invoice code of the batch
extern const char* const kEdited; // the invoice the tests edit: three fee lines, one goods line
extern const char* const kOther;  // its neighbour in the batch

// The caller: its batch stores and the list of its invoices.
class BatchOpener : public w_ancestor {
public:
    BatchOpener();
    uo_datawindow dw_data;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_data_save;
    std::vector<rt::DataStore*> stores() const;
    bool hiddenWhileEditing = false;
    bool shownAgain = false;
    // As the batch window's list double-click: hides, opens the editor on the
    // row's invoice modally, shows itself again.
    void editRow(long row, const std::string& kjlx = "1");
};

// A header row that passes every field rule, on a store of the header columns.
void fillHeader(rt::DataStore& ds, long row, const std::string& jddm, const std::string& jdhm);
// Appends a fee line.
void addFee(rt::DataStore& ds, const std::string& jdhm, long xh, const std::string& name, const char* sjje,
            const char* sfhs);
void addGoods(rt::DataStore& ds, const std::string& jdhm, long xh, const std::string& name, const char* sjje);

class EditorTest : public fwtest::FunctionWindowTest {
protected:
    explicit EditorTest(const simdisk::DiskSpec& spec = fwtest::stockedDisk());
    ~EditorTest() override;

    // Opens the editor on an invoice from the opener's list; `act` runs once
    // its opening is done. Answers whether it ran.
    bool edit(const std::string& jdhm, std::function<void(fifunctions::w_plkj_fpmx&)> act);
    // The same with a message the test made.
    bool editWith(const fifunctions::str_plkj_fpmx_msg& msg, std::function<void(fifunctions::w_plkj_fpmx&)> act);

    rt::DataStore& headers() { return *opener.ids_data_save[0]; }
    rt::DataStore& fees() { return *opener.ids_data_save[1]; }
    rt::DataStore& goods() { return *opener.ids_data_save[2]; }
    // The rows of one invoice in a store: "xh:xmmc" for item rows, in store order.
    static std::vector<std::string> itemsOf(const rt::DataStore& ds, const std::string& jdhm);
    // A taxpayer with its own initials.
    void addTaxpayerWithInitials(const std::string& bm, const std::string& name, const std::string& id,
                                 const std::string& pyjm);
    void addFeeItemWithInitials(const std::string& bm, const std::string& name, const std::string& pyjm);

    BatchOpener opener;
    std::deque<std::function<void(fifunctions::w_plkj_fpmx&)>> editorActs;
    bool acted = false;
};

} // namespace edtest
