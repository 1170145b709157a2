// Answers longer than one transfer: the result buffer of a read-back that
// spans several chunks, and a data set long enough for the chunk numbers to
// wrap from 255 to 1.
#include "tests/sim/disk_reader.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

TEST(SimLongAnswers, ReadBackOfManyInvoicesCrossesChunkBorders) {
    simdisk::DiskSpec spec;
    spec.stock = 300;
    simdisk::TempSimDisk disk(spec);
    disk.useForThisProcess();
    Reader skp(1);
    skp.login();
    for (uint32_t n = 1; n <= 300; ++n) {
        InvoiceSpec s;
        s.number = n;
        ASSERT_FALSE(skp.writeHex(0x09, packedInvoice(s, disk.taxControl()), {{2, 0}}).refused) << n;
    }
    const std::string today = todayOf(disk.taxControl());
    ASSERT_FALSE(skp.writeHex(0x0E, today + today, {{2, 1}}).refused);
    Answer first = skp.read(0x08, {}, 1);
    ASSERT_FALSE(first.refused);
    EXPECT_EQ(first.data.size(), 65536u);
    Answer all = skp.result();
    ASSERT_FALSE(all.refused);
    EXPECT_GT(all.data.size(), 65536u);
    const std::string h = all.hex();
    std::vector<uint32_t> numbers;
    for (size_t p = 0; p < h.size();) {
        const size_t len = std::stoul(h.substr(p + 8, 4), nullptr, 16) * 2;
        std::string code;
        ASSERT_TRUE(simdisk::codeFromDisk(h.substr(p + 14 + 252 + 20, 14), code));
        numbers.push_back(uint32_t(std::stoul(code)));
        p += 14 + len;
        ASSERT_LE(p, h.size());
    }
    ASSERT_EQ(numbers.size(), 300u);
    for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(numbers[i], i + 1);
}

TEST(SimLongAnswers, ChunkNumbersWrapFrom255To1) {
    simdisk::TempSimDisk disk;
    disk.useForThisProcess();
    Reader csp(2);
    csp.login();
    // 257 pieces of 65536 bytes and a little more
    const size_t total = 257 * 65536 + 100;
    Bytes set(total);
    for (size_t i = 0; i < total; ++i) set[i] = uint8_t((i >> 16) ^ i);
    const Bytes header = simdisk::fromHexOrEmpty("2026063000020166000000");
    std::copy(header.begin(), header.end(), set.begin());

    Answer w = csp.write(0x88, Bytes(set.begin(), set.begin() + 65536), {}, 1);
    ASSERT_EQ(w.sense(), "09d201");
    uint8_t seq = 2;
    size_t off = 65536;
    while (total - off > 65536) {
        w = csp.write(0xA4, Bytes(set.begin() + long(off), set.begin() + long(off + 65536)), {}, seq);
        ASSERT_TRUE(w.refused);
        ASSERT_EQ(w.ascq, seq) << "piece at " << off;
        off += 65536;
        seq = seq == 255 ? 1 : uint8_t(seq + 1);
    }
    EXPECT_EQ(seq, 3) << "pieces 2-255, then 1 and 2: the numbers went round once";
    w = csp.write(0xA4, Bytes(set.begin() + long(off), set.end()), {}, 0);
    ASSERT_FALSE(w.refused) << w.sense();

    Answer all = csp.readAll(0x8A, 0xA3,
                             {{2, header[0]}, {3, header[1]}, {4, header[2]}, {5, header[3]}, {6, header[4]},
                              {7, header[5]}, {8, header[6]}, {9, header[7]}, {10, header[8]}, {11, header[9]},
                              {12, header[10]}});
    ASSERT_FALSE(all.refused) << all.sense();
    ASSERT_EQ(all.data.size(), total - 11);
    EXPECT_TRUE(std::equal(all.data.begin(), all.data.end(), set.begin() + 11));
}

}  // namespace
