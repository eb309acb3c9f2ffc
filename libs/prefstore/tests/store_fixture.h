// A private installation per test with prefstore.so loaded from it, and helpers to look at
// the files the store writes.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"

// The export `name` of the loaded store, typed by its PFN_ pointer type.
#define PREF(name) Export<PFN_##name>(#name)

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
    std::string folder = install_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1);
    WriteInstallFile("string.csv",
                     "LNG000000001,English,Deutsch\r\n"
                     "MES000001000,All Columns,Alle Spalten\r\n");
    LoadStore();
  }
  void TearDown() override {
    UnloadStore();
    install_.reset();
  }

  void LoadStore() {
    module_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(module_, nullptr) << plat::LastLibraryError();
  }
  void UnloadStore() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
    module_ = nullptr;
    // A library that has loaded another one through the platform layer stays mapped
    // until this thread ends (see the README), so every test runs in its own process:
    // ctest starts one per test.
  }

  template <class F>
  F Export(const char* name) {
    void* address = plat::GetLibraryExport(module_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(address);
  }

  std::string UserFile(const std::string& name) const { return install_->UserFolder() + name; }
  std::string InstallFile(const std::string& name) const { return install_->folder() + name; }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }
  static unsigned Mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }
  static void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadUser(const std::string& name) const { return ReadAll(UserFile(name)); }
  // Temporary files a rewrite left in the user folder (none, when every rewrite finished).
  std::string LeftOverTemporaries() const {
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(install_->UserFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".new-") != std::string::npos) found += name + " ";
    }
    return found;
  }
  void WriteUser(const std::string& name, const std::string& bytes) {
    ::mkdir(install_->UserFolder().c_str(), 0777);
    WriteAll(UserFile(name), bytes);
  }
  void WriteInstallFile(const std::string& name, const std::string& bytes) {
    WriteAll(InstallFile(name), bytes);
  }

  std::unique_ptr<plat::TestInstallation> install_;
  void* module_ = nullptr;
};

// Little-endian readers over a byte string.
inline uint32_t U32At(const std::string& b, size_t off) {
  uint32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}
inline uint16_t U16At(const std::string& b, size_t off) {
  uint16_t v;
  std::memcpy(&v, b.data() + off, 2);
  return v;
}
inline int32_t I32At(const std::string& b, size_t off) { return int32_t(U32At(b, off)); }
