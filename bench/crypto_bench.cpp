// Throughput of the device library's triple DES and MD5 beside OpenSSL's, in
// the same run. Goal: within a factor of 2 of OpenSSL.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "crypto/des.h"
#include "crypto/md5.h"

namespace {

std::vector<std::uint8_t> Data(std::size_t n) {
  std::vector<std::uint8_t> d(n);
  std::mt19937 rng(1);
  for (auto& b : d) b = static_cast<std::uint8_t>(rng());
  return d;
}

const std::uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                               0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};

void OwnTripleDes(benchmark::State& state) {
  auto data = Data(static_cast<std::size_t>(state.range(0)));
  const crypto::TripleDes des(kKey);
  for (auto _ : state) {
    des.ecb(data, crypto::CipherDirection::Encipher);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslTripleDes(benchmark::State& state) {
  auto data = Data(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint8_t> out(data.size() + 8);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_des_ede_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OwnTextCipherDes(benchmark::State& state) {
  auto data = Data(static_cast<std::size_t>(state.range(0)));
  const crypto::TripleDes des(kKey, crypto::DesVariant::TextCipher);
  for (auto _ : state) {
    des.ecb(data, crypto::CipherDirection::Encipher);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OwnMd5(benchmark::State& state) {
  const auto data = Data(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(crypto::Md5Digest(data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslMd5(benchmark::State& state) {
  const auto data = Data(static_cast<std::size_t>(state.range(0)));
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  for (auto _ : state) {
    EVP_Digest(data.data(), data.size(), md, &n, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(md);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(OwnTripleDes)->Arg(64)->Arg(64 << 10);
BENCHMARK(OpenSslTripleDes)->Arg(64)->Arg(64 << 10);
BENCHMARK(OwnTextCipherDes)->Arg(64 << 10);
BENCHMARK(OwnMd5)->Arg(64)->Arg(1 << 20);
BENCHMARK(OpenSslMd5)->Arg(64)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
