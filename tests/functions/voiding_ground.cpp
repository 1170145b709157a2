#include "tests/functions/voiding_ground.h"

#include "invoice/invoice_layouts.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace fs = std::filesystem;

namespace voidtest {

const char* const kCode = "144031100001";

VoidingTest::VoidingTest(const simdisk::DiskSpec& spec) : FunctionWindowTest(spec) {}

std::string VoidingTest::issuedAndSaved()
{
    const std::string number = issueOn(rt::Date::today());
    std::array<std::unique_ptr<rt::DataStore>, 3> s;
    const rt::DataWindowDefPtr defs[] = {fiinvoice::d_fpzf_zfzz_01(), fiinvoice::d_fpzf_zfzz_02(),
                                         fiinvoice::d_fpzf_zfzz_03()};
    for (int i = 0; i < 3; ++i) {
        s[i] = std::make_unique<rt::DataStore>(defs[i]);
        s[i]->settransobject(rt::sqlca());
    }
    rt::DataStore* const rows[] = {s[0].get(), s[1].get(), s[2].get()};
    nvo_fpmx2skp_inherit codec;
    std::string why;
    EXPECT_EQ(codec.of_read_fpmx_code("661000000001", 1, 9, "0", "深圳示例运输有限公司", fwtest::kTaxpayer,
                                      "深圳市国家税务局", "14403000000", kCode, number, number, rows, false, why),
              1)
        << why;
    s[0]->setitem(1, "dkdwdm", fwtest::kTaxpayer);
    s[0]->setitem(1, "jqbh", "661000000001");
    s[0]->setitem(1, "xzbz", "0");
    rt::DataStore* const header[] = {s[0].get()};
    nvo_datades des;
    EXPECT_TRUE(des.of_datastore_enc(header));
    EXPECT_EQ(s[0]->update(), 1);
    rt::sqlca().commit();
    return number;
}

int VoidingTest::onDisk(const std::string& fphm)
{
    simdisk::DiskState st;
    EXPECT_TRUE(simdisk::loadState(disks.taxControl(), st));
    for (const simdisk::StoredInvoice& i : st.invoices)
        if (i.code == kCode && i.number == std::stoul(fphm)) return i.kind;
    return -1;
}

void VoidingTest::setDeviceClock(const std::string& ymdhms)
{
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
    int64_t offset = 0;
    ASSERT_TRUE(simdisk::clockOffsetFor(ymdhms, offset));
    st.clockOffset = offset;
    ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
}

std::optional<std::map<std::string, std::string>> VoidingTest::stored(const std::string& fphm)
{
    rt::Cursor c = rt::sqlca().query("SELECT * FROM ta000101 WHERE jddm = ? AND jdhm = ?", {kCode, fphm});
    if (!c.next()) return std::nullopt;
    std::map<std::string, std::string> row;
    for (int i = 0; i < c.columnCount(); ++i) row[c.columnName(i)] = c.isNull(i) ? "<null>" : c.value(i).toString();
    return row;
}

std::vector<std::string> VoidingTest::reports() const
{
    std::vector<std::string> out;
    if (fs::exists(install / "report"))
        for (const auto& e : fs::directory_iterator(install / "report")) out.push_back(e.path().filename().string());
    return out;
}

std::vector<std::string> VoidingTest::messagesSince(std::size_t from) const
{
    const std::vector<std::string> all = messages();
    return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
}

std::vector<std::string> VoidingTest::disagreements()
{
    simdisk::DiskState st;
    EXPECT_TRUE(simdisk::loadState(disks.taxControl(), st));
    std::map<std::string, std::string> onDisk;   // "code number" -> fpbz the database must hold
    for (const simdisk::StoredInvoice& i : st.invoices) {
        char number[16];
        std::snprintf(number, sizeof number, "%08u", i.number);
        onDisk[i.code + " " + number] = i.kind == simdisk::kPositive ? "0" : i.kind == simdisk::kNegative ? "2" : "1";
    }
    std::map<std::string, std::string> held;
    rt::Cursor c = rt::sqlca().query("SELECT jddm, jdhm, fpbz FROM ta000101", {},
                                     {rt::ColType::String, rt::ColType::String, rt::ColType::String});
    while (c.next()) held[c.value(0).toString() + " " + c.value(1).toString()] = c.value(2).toString();
    std::vector<std::string> out;
    for (const auto& [key, fpbz] : onDisk) {
        const auto h = held.find(key);
        if (h == held.end())
            out.push_back(key + ": on the disk (" + fpbz + "), not in the database");
        else if (h->second != fpbz)
            out.push_back(key + ": " + fpbz + " on the disk, " + h->second + " in the database");
    }
    for (const auto& [key, fpbz] : held)
        if (!onDisk.count(key)) out.push_back(key + ": in the database (" + fpbz + "), not on the disk");
    return out;
}

} // namespace voidtest
