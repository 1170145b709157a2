#pragma once
// Shared by the text cipher library's tests: the library opened through its
// exported names, and a private installation folder with a key file.
#include "tests/support/temp_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace mordax_test {

struct Exports {
  void* handle = nullptr;
  int (*DesEn)(const char*, char*, size_t) = nullptr;
  int (*DesDe)(const char*, char*, size_t) = nullptr;
  int (*ReadBinaryFile)(const char*, char*, size_t) = nullptr;
  int (*GetUSBFile)(unsigned, char*, size_t) = nullptr;
  int (*Asc2Str)(const char*, char*, size_t) = nullptr;
  int (*BHex2Int)(const char*) = nullptr;
};

// The built library from FI_BIN_DIR, every export looked up by its plain name.
const Exports& Library();

class Installation : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes ini/mordax.key with the given text and mode.
  void WriteKey(const std::string& text, unsigned mode = 0600);
  std::unique_ptr<fitest::TempInstallation> install_;
  std::filesystem::path dir_;
};

// Runs `call` on a thread of its own and waits at most a few seconds for it.
// When it is still waiting, the FIFO at `fifo` is opened for writing so that
// a call blocked on it returns, and the test fails.
int WithinSeconds(const std::filesystem::path& fifo, const std::function<int()>& call);

}  // namespace mordax_test
