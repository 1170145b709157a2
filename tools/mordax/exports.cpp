// The C exports of the text cipher library.
#include "tools/mordax/mordax.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "tools/mordax/fixed_drives.h"
#include "tools/mordax/key_setting.h"
#include "tools/mordax/text_cipher.h"

namespace {

void Clear(char* out, size_t outSize) {
  if (out != nullptr && outSize > 0) out[0] = '\0';
}

// Copies text and its terminating zero when they fit.
bool Put(const std::string& text, char* out, size_t outSize) {
  if (out == nullptr || text.size() >= outSize) {
    Clear(out, outSize);
    return false;
  }
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}

std::uint8_t LooseDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return static_cast<std::uint8_t>(static_cast<unsigned char>(c) - 55);
}

template <typename Fn>
int WithKey(char* out, size_t outSize, Fn fn) {
  const auto key = mordax::LoadKey(mordax::InstallDir());
  if (!key) {
    Clear(out, outSize);
    return MORDAX_NO_KEY;
  }
  return fn(*key);
}

}  // namespace

extern "C" {

int DesEn(const char* str, char* out, size_t outSize) {
  if (str == nullptr || out == nullptr) {
    Clear(out, outSize);
    return MORDAX_NO_ROOM;
  }
  const size_t n = std::strlen(str);
  if (2 * ((n + 7) / 8 * 8) + 1 > outSize) {  // refuse before touching the key
    Clear(out, outSize);
    return MORDAX_NO_ROOM;
  }
  return WithKey(out, outSize, [&](const mordax::Key& key) {
    return Put(mordax::EncipherText(str, key), out, outSize) ? MORDAX_OK : MORDAX_NO_ROOM;
  });
}

int DesDe(const char* str, char* out, size_t outSize) {
  if (str == nullptr || out == nullptr) {
    Clear(out, outSize);
    return MORDAX_NO_ROOM;
  }
  if (!crypto::IsHexText(str)) {
    Clear(out, outSize);
    return MORDAX_NOT_HEX;
  }
  return WithKey(out, outSize, [&](const mordax::Key& key) {
    const auto plain = mordax::DecipherText(str, key);
    return Put(*plain, out, outSize) ? MORDAX_OK : MORDAX_NO_ROOM;
  });
}

int ReadBinaryFile(const char* path, char* out, size_t outSize) {
  if (path == nullptr) return -1;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), &std::fclose);
  struct stat st {};
  if (!f || ::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const auto size = static_cast<size_t>(st.st_size);
  if (out == nullptr || 2 * size + 1 > outSize) {
    Clear(out, outSize);
    return -2;
  }
  std::vector<std::uint8_t> bytes(size);
  // A file that shrank since its size was taken gives what could be read.
  bytes.resize(std::fread(bytes.data(), 1, size, f.get()));
  Put(crypto::BytesToHex(bytes), out, outSize);
  return 0;
}

int GetUSBFile(unsigned int kind, char* out, size_t outSize) {
  if (mordax::MarkerFileName(kind) == nullptr) return 0;
  const auto root = mordax::FindMarkerRoot(kind, mordax::SystemFixedDiskRoots());
  if (!root) return 0;
  return Put(*root, out, outSize) ? 1 : -1;
}

int Asc2Str(const char* hex, char* out, size_t outSize) {
  if (hex == nullptr) {
    Clear(out, outSize);
    return -1;
  }
  const size_t m = std::strlen(hex);
  const size_t bytes = (m + 1) / 2;
  if (out == nullptr || bytes + 1 > outSize) {
    Clear(out, outSize);
    return -1;
  }
  std::memset(out, 0, bytes + 1);
  for (size_t i = 0; i < m; ++i) {
    auto& b = reinterpret_cast<unsigned char&>(out[i / 2]);
    b = static_cast<unsigned char>(b * 16 + LooseDigit(hex[i]));
  }
  return 0;
}

int BHex2Int(const char* hex) {
  std::uint32_t value = 0;
  if (hex == nullptr) return 0;
  for (const char* p = hex; *p != '\0'; ++p) {
    const auto digit = static_cast<std::int8_t>(LooseDigit(*p));
    value = value * 16u + static_cast<std::uint32_t>(static_cast<std::int32_t>(digit));
  }
  return static_cast<int>(value);
}

}  // extern "C"
