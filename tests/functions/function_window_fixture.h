#pragma once
// The function windows' test ground: a simulated disk pair with the PIN
// cached in the module's device session, an installation folder with the
// module's database and its cached lookup lists, the module globals of a run
// and the scripted message service. Windows open modally as the host or a
// list window opens them; the test acts on them once their opening has run.
#include "functions/catalogue/w_cyxx_lb.h"
#include "functions/catalogue/w_cyxx_mx.h"
#include "runtime/datetime.h"
#include "runtime/messagebox.h"
#include "services/nvo_database.h"
#include "sim/disk/setup.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fwtest {

extern const char* const kTaxpayer;   // the issuing unit's taxpayer id on the disk

// A disk with ten invoices of stock (numbers 1 to 10) and limits that let them through.
simdisk::DiskSpec stockedDisk();

// A window on which `act` runs once its posted opening is done (the window
// still open); the window is then closed unless the action closed it.
template <class W>
struct Probe : W {
    using W::W;
    std::function<void(W&)> act;
    bool acted = false;
    void ue_open() override
    {
        W::ue_open();
        if (this->isOpen() && act) {
            acted = true;
            act(*this);
        }
        if (this->isOpen()) rt::close(*this);
    }
};

// Stands in for the invoice view while it lives: each opening is recorded as
// "fpdm/fphm" ("no key" without one), with " hidden" or " shown" added for
// the state of `opener` meanwhile once it is set.
struct RecordedInvoiceViews {
    RecordedInvoiceViews();
    ~RecordedInvoiceViews();
    RecordedInvoiceViews(const RecordedInvoiceViews&) = delete;
    RecordedInvoiceViews& operator=(const RecordedInvoiceViews&) = delete;
    rt::Window* opener = nullptr;
    std::vector<std::string> opened;
};

class FunctionWindowTest : public ::testing::Test {
protected:
    explicit FunctionWindowTest(const simdisk::DiskSpec& spec = simdisk::DiskSpec());
    ~FunctionWindowTest() override;

    // Opens a list window of `kind` with the parameter, modally.
    bool openList(const fifunctions::CatalogueKind& kind, const std::string& parm,
                  std::function<void(fifunctions::w_cyxx_lb&)> act);
    bool openDetail(const fifunctions::CatalogueKind& kind, const std::string& parm,
                    std::function<void(fifunctions::w_cyxx_mx&)> act);
    // The next detail windows that a list window opens run these, in turn.
    void whenDetailOpens(std::function<void(fifunctions::w_cyxx_mx&)> act);

    // Issues the disk's next invoice (a sample of the invoice tables) with the
    // issue date `day`; answers its number.
    std::string issueOn(const rt::Date& day);

    // Points the transfer settings of invoice kind "kesr" (made the run's
    // kind) straight at a tax-authority server on 127.0.0.1:`port`.
    void useTaxServerAt(int port);

    void addTaxpayer(const std::string& bm, const std::string& name, const std::string& id);
    void addFeeItem(const std::string& bm, const std::string& name, const std::string& xmlx = "01");
    // One text per row of a one-column query.
    std::vector<std::string> rows(const std::string& sql);
    // One text per row of a column of a store.
    static std::vector<std::string> column(const rt::DataStore& ds, const char* col);
    // Types a value into a form column as the clerk does, accepted at once.
    static void type(rt::DataWindow& dw, const char* column, const std::string& text);
    // Texts of the messages shown, in order.
    std::vector<std::string> messages() const;

    std::filesystem::path install;
    simdisk::TempSimDisk disks;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    nvo_database database;
    std::deque<std::function<void(fifunctions::w_cyxx_mx&)>> detailActs;
    std::vector<std::string> detailParms;   // parameters the registered detail windows were opened with
};

} // namespace fwtest
