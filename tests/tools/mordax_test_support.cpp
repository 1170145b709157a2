#include "mordax_test_support.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <fstream>

namespace mordax_test {

const Exports& Library() {
  static const Exports e = [] {
    Exports x;
    // FI_BIN_DIR, else the bin folder beside the tests folder of the build.
    const char* env = std::getenv("FI_BIN_DIR");
    std::string bin = env && *env ? env : "";
    if (bin.empty()) {
      std::error_code ec;
      bin = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
    }
    const std::string path = bin + "/libMordax.so";
    x.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (x.handle == nullptr) return x;
    x.DesEn = reinterpret_cast<decltype(x.DesEn)>(dlsym(x.handle, "DesEn"));
    x.DesDe = reinterpret_cast<decltype(x.DesDe)>(dlsym(x.handle, "DesDe"));
    x.ReadBinaryFile = reinterpret_cast<decltype(x.ReadBinaryFile)>(dlsym(x.handle, "ReadBinaryFile"));
    x.GetUSBFile = reinterpret_cast<decltype(x.GetUSBFile)>(dlsym(x.handle, "GetUSBFile"));
    x.Asc2Str = reinterpret_cast<decltype(x.Asc2Str)>(dlsym(x.handle, "Asc2Str"));
    x.BHex2Int = reinterpret_cast<decltype(x.BHex2Int)>(dlsym(x.handle, "BHex2Int"));
    return x;
  }();
  return e;
}

void Installation::SetUp() {
  const Exports& e = Library();
  ASSERT_NE(e.handle, nullptr) << dlerror();
  ASSERT_TRUE(e.DesEn && e.DesDe && e.ReadBinaryFile && e.GetUSBFile && e.Asc2Str && e.BHex2Int);
  install_ = std::make_unique<fitest::TempInstallation>("fi_mordax_");
  dir_ = install_->path();
}

void Installation::TearDown() { install_.reset(); }

void Installation::WriteKey(const std::string& text, unsigned mode) {
  install_->writeIniFile("mordax.key", text, mode);
}

int WithinSeconds(const std::filesystem::path& fifo, const std::function<int()>& call) {
  auto result = std::async(std::launch::async, call);
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return result.get();
  ADD_FAILURE() << "the call waited on " << fifo;
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  return result.get();
}

}  // namespace mordax_test
