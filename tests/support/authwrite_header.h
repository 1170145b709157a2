// What an authorised write carries to a disk, built the way the security
// proxy hands it back readable: "PQRSTUV", bytes 1-15 of the carried command
// block, the data length (4 bytes), the CRC of those 26 bytes, one CRC per
// 512-byte slice of the data, 0x5A up to the next 512 bytes, then the data.
#pragma once

#include "crypto/crc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> authorisedWrite(const uint8_t block15[15], const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> h = {'P', 'Q', 'R', 'S', 'T', 'U', 'V'};
    h.insert(h.end(), block15, block15 + 15);
    const uint32_t n = uint32_t(data.size());
    h.insert(h.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    auto put = [&](uint16_t c) { h.insert(h.end(), {uint8_t(c >> 8), uint8_t(c)}); };
    put(crypto::Crc16X25(std::span<const uint8_t>(h.data(), 26)));
    for (size_t off = 0; off < data.size(); off += 512)
        put(crypto::Crc16X25(std::span<const uint8_t>(data.data() + off, std::min<size_t>(512, data.size() - off))));
    while (h.size() % 512) h.push_back(0x5A);
    h.insert(h.end(), data.begin(), data.end());
    return h;
}

}  // namespace testsupport
