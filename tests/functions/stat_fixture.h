#pragma once
// A private installation with a real database file holding invoice headers,
// their party columns enciphered as the issuing windows save them, and the
// scripted message box installed.
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// A function window opened for a test without blocking it, "today" set.
template <class W>
std::unique_ptr<W> openFunctionWindow(const rt::Date& today)
{
    rt::ensureApplication();
    auto w = std::make_unique<W>();
    w->setWindowType(rt::WindowType::Main);
    w->setToday(today);
    EXPECT_EQ(rt::open(*w), 1);
    return w;
}

struct InvoiceRow {
    std::string jddm = "1100000000";
    std::string jdhm;
    std::string kprq;                  // stored text of the issue date ("" = null)
    std::string kpsj;                  // stored text of the issue time ("" = null)
    std::optional<std::string> fpbz = "0";
    std::optional<std::string> hjje = "100.00";
    std::optional<std::string> se = "11.00";
    std::optional<std::string> jshj = "111.00";
    std::string shrmc = "收货甲", shrdm = "110000000000001";
    std::string fhrmc = "发货乙", fhrdm = "220000000000002";
    std::string cyrmc = "承运丙", cyrdm = "330000000000003";
};

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves one invoice header; the six party columns go in enciphered.
    void addInvoice(const InvoiceRow& r);
    // The stored text of a party column as it is in the file.
    std::string storedForm(const std::string& plain) const;

    std::unique_ptr<fitest::TempInstallation> folder;
    std::filesystem::path dir;
    rt::ScriptedMessageService messages;
    std::unique_ptr<rt::ScopedMessageService> scopedMessages;
    int serial = 0;
};
