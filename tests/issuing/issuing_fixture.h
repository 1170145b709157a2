#pragma once
// The issuing windows' test ground: a simulated disk pair with the PIN cached
// in the module's device session, an installation folder with the module's
// database created (and its cached lookup lists), the module globals of a
// run, and the scripted message service. A window is opened as the host
// opens it (modal); the test looks at it once its posted opening has run.
#include "functions/issuing/w_dzkj_fskj.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "runtime/messagebox.h"
#include "services/nvo_database.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct InvoiceStores;

namespace issuingtest {

extern const char* const kDisk;
extern const char* const kCode;         // the demo disk's invoice code
extern const char* const kTaxpayer;     // the issuing unit's taxpayer id

// A disk spec with stock and limits that let invoices through.
simdisk::DiskSpec stockedDisk();

// A window whose opening is followed by the test's look, then closed.
template <class W>
struct Probe : W {
    std::function<void(W&)> inspect;
    std::function<void(W&)> beforeRates;   // after the template was read
    bool inspected = false;
    void ue_open() override
    {
        W::ue_open();
        if (this->isOpen() && inspect) {
            inspected = true;
            inspect(*this);
        }
        if (this->isOpen()) rt::close(*this);
    }

protected:
    bool afterTemplateRead() override
    {
        if (!W::afterTemplateRead()) return false;
        if (beforeRates) beforeRates(*this);
        return true;
    }
};

class IssuingGround {
public:
    explicit IssuingGround(const simdisk::DiskSpec& spec = stockedDisk());
    ~IssuingGround();
    IssuingGround(const IssuingGround&) = delete;
    IssuingGround& operator=(const IssuingGround&) = delete;

    // Opens the window modally; `inspect` runs when its opening has ended
    // with the window still open. Answers whether it did.
    template <class W>
    bool openAndLook(Probe<W>& w, std::function<void(W&)> inspect)
    {
        w.inspect = std::move(inspect);
        rt::open(w);
        return w.inspected;
    }

    // Changes the disk's stored state (records, invoices) directly.
    void editDisk(const std::function<void(simdisk::DiskState&)>& change);
    // Stores an invoice record of `kind` (simdisk::RecordKind) under the number.
    void storeInvoice(int kind, uint32_t number, const char* code = kCode);
    // Issues a positive invoice of 1387.50 yuan on the disk at its current
    // number, after `adjust` has had its way with the rows; answers that number.
    std::string issuePositive(const std::function<void(InvoiceStores&)>& adjust = {});
    // Adds a taxpayer to the catalogue of the issuing unit.
    void addTaxpayer(const std::string& bm, const std::string& name, const std::string& id,
                     const std::string& pyjm = "py");
    // Adds a fee item of the module's item type to the catalogue.
    void addFeeItem(const std::string& bm, const std::string& name, const std::string& pyjm);

    std::filesystem::path install;
    simdisk::TempSimDisk disks;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    nvo_database database;
};

// What a window's fresh invoice took from the device and the window (issue
// date and time, code, number, device, agent and tax office).
struct FreshInvoice {
    static constexpr const char* kColumns[] = {"kprq", "kpsj", "jddm", "jdhm", "jqbh",
                                               "dkdwmc", "dkdwdm", "swjgmc", "swjgdm"};
    explicit FreshInvoice(IssuingWindow& w);
    std::vector<rt::Value> values;
};
// A header and one fee line (111.00 including tax) that pass every check,
// on that fresh invoice; the reversed invoice is the disk's 00000001.
void fillValidInvoice(IssuingWindow& w, const FreshInvoice& fresh);

struct IssuingTest : ::testing::Test, IssuingGround {
    IssuingTest() = default;
};

} // namespace issuingtest
