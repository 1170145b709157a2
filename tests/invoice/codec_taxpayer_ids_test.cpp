// Taxpayer identifiers of every real length, and an optional one left empty,
// through the whole issue road: record writer, device session, device
// library, simulated tax-control disk, and back through the reading
// functions and the record reader.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "tests/support/invoice_stores.h"
#include "tests/support/sim_disk_session.h"

#include <gtest/gtest.h>

namespace {

const char* const kDisk = fitest::kTaxDisk;
const char* const kCode = fitest::kInvoiceCode;

struct Shape {
    const char* name;
    const char* own;     // the disk's taxpayer, issuing as the carrier (cyrdm) or as dkdwdm
    const char* cyrdm;
    const char* spfdm;
    const char* dkdwdm;
};

std::ostream& operator<<(std::ostream& os, const Shape& s) { return os << s.name; }

const Shape kShapes[] = {
    {"Fifteen", "440301123456789", "440301123456789", "110108765432109", ""},
    {"Eighteen", "91440300MA5DXYZ47Q", "91110000600037341L", "91310115MA1K3ABC2X", "91440300MA5DXYZ47Q"},
    {"Twenty", "440300000000000001A0", "440300000000000001A0", "440300000000000004AB", ""},
    {"LeadingZeroAndSeventeen", "044030112345678", "044030112345678", "44030119800101123", "044030112345678"},
    {"RecipientEmpty", "91440300MA5DXYZ47Q", "91440300MA5DXYZ47Q", "", ""},
};

struct TaxpayerIds : ::testing::TestWithParam<Shape>, fitest::SimDiskSession<> {
    static simdisk::DiskSpec spec(const char* own)
    {
        simdisk::DiskSpec s = fitest::stockedDisks();
        s.taxpayerId = own;
        return s;
    }
    TaxpayerIds() : SimDiskSession(spec(GetParam().own)) {}
    void SetUp() override
    {
        std::string fpmb, info;
        ASSERT_EQ(session.of_skp_querycurinvotemp(true, true, kDisk, 1, 9, fpmb, false, info), 1) << info;
        ASSERT_TRUE(nvo_fpmx2skp_inherit::of_template_widths(fpmb, w[0], w[1], w[2], w[3]));
    }
    void TearDown() override { session.nvo_skpcmd0::of_public_closedisk(0); }

    void sample(InvoiceStores& s, const Shape& shape)
    {
        s.fillSample(kCode, "00000001");
        s.header.setitem(1, "cyrdm", shape.cyrdm);
        s.header.setitem(1, "spfdm", shape.spfdm);
        s.header.setitem(1, "dkdwdm", shape.dkdwdm);
        s.datedNow();
    }
    // 1 when the disk took the invoice; `answer` is the device's answer.
    int issue(InvoiceStores& s, const char* own, std::string& answer, std::string& info)
    {
        std::string record;
        EXPECT_TRUE(codec.of_fpmx2skp_switch_fpmx(w[0], w[1], w[2], w[3], s.span(), "0", record, false, info)) << info;
        return session.of_skp_makeoutinvo(true, true, own, kDisk, 1, 9, 0, "0", record, answer, false, info);
    }
    int readBack(InvoiceStores& into, std::string& info)
    {
        return codec.of_read_fpmx_code(kDisk, 1, 9, "0", "代开单位", "", "深圳市国家税务局", "14403000000", kCode,
                                       "00000001", "00000001", into.span(), false, info);
    }

    nvo_fpmx2skp_inherit codec{session};
    int w[4] = {0, 0, 0, 0};
};

TEST_P(TaxpayerIds, IssuedAndReadBackUnchanged)
{
    const Shape& shape = GetParam();
    InvoiceStores issued;
    sample(issued, shape);
    std::string answer, info;
    ASSERT_EQ(issue(issued, shape.own, answer, info), 1) << info;
    ASSERT_FALSE(answer.empty());

    InvoiceStores back;
    ASSERT_EQ(readBack(back, info), 1) << info;
    ASSERT_EQ(back.header.rowcount(), 1);
    EXPECT_EQ(back.header.getitemstring(1, "cyrdm"), shape.cyrdm);
    EXPECT_EQ(back.header.getitemstring(1, "spfdm"), shape.spfdm);
    EXPECT_EQ(back.header.getitemstring(1, "dkdwdm"), shape.dkdwdm);
    EXPECT_EQ(back.header.getitemstring(1, "jdhm"), "00000001");
    EXPECT_EQ(back.header.getitemstring(1, "fpbz"), "0");
    EXPECT_EQ(back.cargo.rowcount(), issued.cargo.rowcount());
    EXPECT_EQ(boxes.callCount(), 0u);
    // The printed tax-control code carries check digits over the issuing
    // unit's identifier as issued; read back, the same code must be rebuilt.
    // The answer is the code version number (12 digits), the code, then the
    // invoice code and number.
    const std::string skm = back.header.getitemstring(1, "skm");
    const size_t codeNumber = size_t(w[0] + w[1]);
    ASSERT_GT(answer.size(), 12 + codeNumber);
    const std::string printed = answer.substr(12, answer.size() - 12 - codeNumber);
    ASSERT_GE(skm.size(), printed.size());
    EXPECT_EQ(skm.substr(skm.size() - printed.size()), printed);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TaxpayerIds, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

// A blank inside an identifier is no identifier: the issue is refused in the
// system's words and the disk keeps no invoice.
struct RefusedIds : TaxpayerIds {};

TEST_P(RefusedIds, ABlankInsideAnIdentifierIsRefused)
{
    const Shape& shape = GetParam();
    InvoiceStores issued;
    sample(issued, shape);
    issued.header.setitem(1, "spfdm", "9131 0115MA1K3ABC2X");
    std::string answer, info;
    EXPECT_EQ(issue(issued, shape.own, answer, info), 0);
    EXPECT_EQ(info, "开具发票时，参数错误！");

    InvoiceStores back;
    readBack(back, info);
    EXPECT_EQ(back.header.rowcount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Eighteen, RefusedIds, ::testing::Values(kShapes[1]));

}  // namespace
