// The field table of the device invoice record: its groups, entries and
// descriptors, and the template widths it takes.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "tests/support/invoice_stores.h"

#include <gtest/gtest.h>

namespace {

struct FieldTable : ::testing::Test {
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_inherit codec{session};
};

TEST_F(FieldTable, GroupsHaveTheirFieldsAndTheRestIsEmpty)
{
    codec.of_fpmx2skp_initial_fpmx(12, 8, 12, 8);
    const size_t fields[7] = {19, 6, 29, 1, 4, 1, 7};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(codec.is_field[k].size(), 20 * fields[k]) << "group " << k + 1;
        EXPECT_EQ(codec.is_param[k].size(), 6 * fields[k]) << "group " << k + 1;
    }
    for (size_t k = 7; k < 100; ++k) {
        EXPECT_TRUE(codec.is_field[k].empty());
        EXPECT_TRUE(codec.is_param[k].empty());
    }
}

TEST_F(FieldTable, EntriesAndDescriptors)
{
    codec.of_fpmx2skp_initial_fpmx(12, 8, 0, 100);
    struct Case {
        size_t group, index;
        const char* entry;
        const char* descriptor;
    } cases[] = {
        {1, 0, "1100kprq            ", "18  0 "},
        {1, 2, "0300qtxx_sz0        ", "412 2 "},
        {1, 9, "1200swjgdm          ", "712 0 "},
        {1, 17, "1200jddm            ", "812 0 "},
        {1, 18, "1200jdhm            ", "88  0 "},
        {2, 0, "1200tpdm            ", "80  0 "},   // template width 0
        {2, 1, "1200tphm            ", "81000 "},   // three digits leave no blank
        {2, 2, "1300se              ", "410 2 "},
        {3, 0, "1211jqbh            ", "30  0 "},
        {3, 18, "1301slv             ", "412 2 "},
        {4, 0, "0300len_qtxm        ", "42  0 "},
        {7, 6, "1301bhsje           ", "412 2 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codec.is_field[c.group - 1].substr(20 * c.index, 20), c.entry) << c.entry;
        EXPECT_EQ(codec.is_param[c.group - 1].substr(6 * c.index, 6), c.descriptor)
            << c.entry;
    }
}

TEST_F(FieldTable, ParameterAppendsPaddedEntryAndDescriptor)
{
    std::string field = "x", param = "y";
    nvo_fpmx2skp_inherit::of_fpmx2skp_initial_fpmx_parameter(field, "1100kprq", param, 1, 8, 0);
    EXPECT_EQ(field, "x1100kprq            ");
    EXPECT_EQ(param, "y18  0 ");
    nvo_fpmx2skp_inherit::of_fpmx2skp_initial_fpmx_parameter(field, "0300z", param, std::nullopt, std::nullopt, 2);
    EXPECT_EQ(param, "y18  0 00  2 ");
}

TEST_F(FieldTable, RebuildAfterAWriteRestoresTheHeaderGroups)
{
    codec.of_fpmx2skp_initial_fpmx(12, 8, 12, 8);
    const auto before = codec.is_field;
    InvoiceStores s;
    s.fillSample("144031100001", "00000001");
    std::string record;
    std::string info;
    ASSERT_TRUE(codec.of_fpmx2skp_switch_fpmx(12, 8, 12, 8, s.span(), "0", record, false, info)) << info;
    EXPECT_TRUE(codec.is_field[0].empty());   // the writer consumes groups 1 to 3
    EXPECT_EQ(codec.is_field[4], before[4]);  // and leaves the line groups intact
    codec.of_fpmx2skp_initial_fpmx(12, 8, 12, 8);
    EXPECT_EQ(codec.is_field, before);
}

TEST(TemplateWidths, ReadFromTheTemplateDescriptors)
{
    std::string fpmb(48, '0');
    fpmb.replace(14, 2, "0c");
    fpmb.replace(22, 2, "08");
    fpmb.replace(30, 2, "0C");
    fpmb.replace(38, 2, "10");
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_TRUE(nvo_fpmx2skp_inherit::of_template_widths(fpmb, a, b, c, d));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 12);
    EXPECT_EQ(d, 16);

    fpmb.replace(22, 2, "zz");
    EXPECT_FALSE(nvo_fpmx2skp_inherit::of_template_widths(fpmb, a, b, c, d));
    EXPECT_FALSE(nvo_fpmx2skp_inherit::of_template_widths("0102", a, b, c, d));
    EXPECT_EQ(a, 12);   // a refused template changes no width
}

}  // namespace
