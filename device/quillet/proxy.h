// The security-proxy client inside the device library: one TCP connection,
// one session (CLIENTRAND / PROXYRAND) and one request at a time. Nothing
// here is visible outside libQuillet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::detail {

// What characters a request field may carry. Every kind excludes '<', '>',
// '&', quotes and line ends, so no field value can change the message.
enum class FieldForm {
    Hex,      // 0-9 a-f A-F
    Digits,   // 0-9
    Alnum,    // 0-9 A-Z a-z
    Dotted,   // 0-9 and '.'
};

struct RequestField {
    const char* name;
    std::string value;
    FieldForm form;
    size_t maxLen;
    size_t minLen = 1;
};

// The common exchange of every request kind except the identification:
// connects and identifies when needed, sends the request, verifies the reply
// and joins the contents of the result elements in order.
// 0, -3 for a field that breaks its form (nothing is sent), -4 with the
// last-error text for every proxy failure.
int proxyExchange(const char* kind, const std::vector<RequestField>& fields,
                  const std::vector<const char*>& results, std::string& out);

// "0000" + the 12-digit disk number, as every request carries it.
std::string proxyDiskNumber(const std::string& disk12);

// <数据加密> in pieces of at most 16384 hex digits, the last padded with "80".
int proxyEncryptData(const std::string& keyId, const std::string& disk12, const std::string& dataHex,
                     const std::string& factor, std::string& out);
int proxySecureCommand(int taxApp, const std::string& disk12, const std::string& challenge,
                       const std::string& headerHex, std::string& out);
int proxyKeyDiversify(const std::string& skDisk12, const std::string& reportingDisk12,
                      const std::string& clockFactor, std::string& out);
// <模块安全命令>: -3 for an operation above 3 or a disk number that is not
// 12 characters, before connecting.
int proxyModuleCommand(int op, const std::string& disk12, const std::string& factor,
                       const std::string& commandWord, const std::string& data, std::string& out);

// The write header of an authorised write: "PQRSTUV", command block bytes
// 1-15, data length, its CRC, one CRC per 512-byte slice, 0x5A fill.
std::vector<uint8_t> buildWriteHeader(const uint8_t block[16], const uint8_t* data, size_t n);
// Challenge, tax application, <安全命令>, then the enciphered header and the
// data with 0x1B / 0x9B, chunked.
int authorisedWrite(int unit, const std::vector<uint8_t>& header, const std::vector<uint8_t>& data);

// "80" bytes appended until the length is a multiple of 16 digits; false for
// an odd length.
bool hexPad80(std::string& hex);

}  // namespace quillet::detail
