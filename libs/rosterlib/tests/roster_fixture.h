// A fresh installation per test with rosterlib loaded from it, and builders of records and
// poll answers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/test_installation.h"
#include "rosterlib/rosterlib_api.h"

// Each test gets its own installation, so list files left by one test never reach the next. The
// library is loaded only once that installation exists and is freed before it goes away.
class RosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    library_ = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a failed assertion in SetUp, so the library may never
    // have been loaded.
    if (library_ != nullptr) plat::FreeLibraryModule(library_);
    installation_.reset();
  }


 public:
  // An export of the loaded library (tables of calls name them too).
  template <class F>
  F Fn(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(library_, name));
    // ASSERT_NE needs a void function, so a missing export is recorded with its name and the null
    // pointer still goes back to the caller.
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

 protected:

  std::string UserFile(const char* name) const { return installation_->UserFolder() + name; }

  // Reads whole records only: a trailing partial one is dropped. A file that cannot be opened
  // gives an empty list, just like an empty file.
  std::vector<DeviceRecord> ReadRecords(const char* name) const {
    std::vector<DeviceRecord> out;
    std::ifstream in(UserFile(name), std::ios::binary);
    DeviceRecord r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
    return out;
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lists files and subfolders of this folder alone, in no particular order, so compare several
  // names only after sorting.
  static std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::vector<uint32_t> ReadIndex() const {
    std::vector<uint32_t> out;
    std::ifstream in(UserFile("index.dat"), std::ios::binary);
    uint32_t v;
    while (in.read(reinterpret_cast<char*>(&v), 4)) out.push_back(v);
    return out;
  }

  // Makes the device a log device of the print log manager: its status log in the first
  // group's folder and the group listing it.
  void MakeLogDevice(const std::string& device_id, const char* ip, const char* mac_text) {
    const std::string group = UserFile("devlog/lgmfold0001/");
    mkdir(UserFile("devlog").c_str(), 0777);
    mkdir(group.c_str(), 0777);
    std::ofstream(group + device_id + ".sal")
        << "\"node\",\"model\",\"\",\"\",\"\",\"" << ip
        << "\",\"\",\"\",\"\",\"\",\"\",\"\",\"" << mac_text << "\",\"\",\"0\",\"\",\"0\"";
    // Opening the stream truncates the list, so after a second call only the later device is
    // listed, though the earlier status log stays on disk.
    std::ofstream(UserFile("devlog/foldlist.dat"))
        << "0\r\nlgmfold0001,1\r\n" << device_id << ",1\r\nlgmfold0002,0\r\nlgmfold0003,0\r\n"
        << "lgmfold0004,0\r\nlgmfold0005,0\r\n";
  }
  // The identifiers the print log manager lists, in file order.
  std::vector<std::string> LogDeviceIds() const {
    std::vector<std::string> ids;
    std::ifstream in(UserFile("devlog/foldlist.dat"));
    std::string line;
    std::getline(in, line);  // the refresh time
    while (std::getline(in, line)) {
      if (line.rfind("lgmfold", 0) == 0) continue;  // a group line
      // Cutting at the comma drops the count and also the carriage return that getline leaves at
      // the end of the line.
      ids.push_back(line.substr(0, line.find(',')));
    }
    return ids;
  }
  bool LogFileExists(const std::string& device_id, const char* extension) const {
    return std::ifstream(UserFile("devlog/lgmfold0001/") + device_id + extension).good();
  }

  int Open() {
    uint8_t opened = 0;
    return Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
  }
  int Commit() { return Fn<Close_ListFile_fn>("Close_ListFile")(1, 1); }
  // The tests expect 0 for a new record and 1 when the MAC is already in the list.
  int Add(const uint8_t mac[6], const char* ip, int kind = 1) {
    return Fn<Add_DeviceRecord_fn>("Add_DeviceRecord")(kind, mac, ip, nullptr, 0, 0);
  }

  std::unique_ptr<plat::TestInstallation> installation_;
  void* library_ = nullptr;
};

// The answers of one poll, owned by the test.
class PollAnswers {
 public:
  // Every position starts unrequested (kind 0xFF, identifier -1) and unanswered (error 0xFF,
  // length 0).
  explicit PollAnswers(int32_t buffer_size = 255)
      : lengths_(144, 0), errors_(144, 0xFF), kinds_(144, 0xFF), ids_(144, -1),
        buffers_(144, std::vector<char>(buffer_size, 0)), pointers_(144) {
    // The vectors are never resized after construction, so the raw pointers stored here and in
    // set_ stay valid.
    for (int p = 0; p < 144; ++p) pointers_[p] = buffers_[p].data();
    set_.count = 144;
    set_.bufferSize = buffer_size;
    set_.lengths = lengths_.data();
    set_.errors = errors_.data();
    set_.kinds = kinds_.data();
    set_.itemIds = ids_.data();
    set_.values = pointers_.data();
  }
  // Requests every position of a request type (0 full, 5 light, 6 all).
  void Request(DeviceList_GetOidListForDeviceInfo_fn pairs, int type) {
    pairs(type, kinds_.data(), ids_.data(), nullptr);
  }
  // Changes the kinds alone; identifiers stay at -1 or at what Request filled in.
  void RequestAll() { std::fill(kinds_.begin(), kinds_.end(), 0); }
  void Answer(int p, const std::string& value) {
    // Answering an unrequested position also marks it requested, while a kind set by Request is
    // kept.
    if (kinds_[p] == 0xFF) kinds_[p] = 0;
    errors_[p] = 0;
    lengths_[p] = static_cast<int32_t>(value.size());
    // Clearing the whole buffer keeps the tail of a longer earlier answer from showing behind a
    // shorter one.
    std::memset(buffers_[p].data(), 0, buffers_[p].size());
    std::memcpy(buffers_[p].data(), value.data(), value.size());
  }
  // The kind stays, so a requested position counts as asked but failed; old bytes remain in the
  // buffer with length 0.
  void NoAnswer(int p) {
    errors_[p] = 0xFF;
    lengths_[p] = 0;
  }
  // Points into this object, so later Answer and NoAnswer calls show through it.
  SnmpValueSet* set() { return &set_; }

 private:
  std::vector<int32_t> lengths_;
  std::vector<uint8_t> errors_;
  std::vector<uint8_t> kinds_;
  std::vector<int32_t> ids_;
  std::vector<std::vector<char>> buffers_;
  std::vector<char*> pointers_;
  SnmpValueSet set_{};
};
