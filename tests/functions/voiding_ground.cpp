#include "tests/functions/voiding_ground.h"

#include "runtime/transaction.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace voidtest {

const char* const kCode = "144031100001";

VoidingTest::VoidingTest(const simdisk::DiskSpec& spec) : FunctionWindowTest(spec) {}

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

} // namespace voidtest
