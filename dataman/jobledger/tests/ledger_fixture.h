// A fresh installation per test with jobledger loaded from it by name (the stage's real
// rosterlib, oidcatalog, prefstore, opsbridge, snmpbroker, cipherkit and tracelog beside it),
// traces switched on into the installation, and helpers for the files of the devlog folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "jobledger/jobledger_api.h"
#include "rosterlib/rosterlib_api.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"

namespace ledger_test {

// A log device of the tests: identifier parts and the texts of its status log.
struct TestDevice {
  std::string serial;  // 15 characters
  std::string mac;     // 12 lower-case hexadecimal digits
  std::string ip;      // dotted
  std::string name;
  std::string Id() const {
    int a = 0, b = 0, c = 0, d = 0;
    std::sscanf(ip.c_str(), "%d.%d.%d.%d", &a, &b, &c, &d);
    char digits[13];
    std::snprintf(digits, sizeof digits, "%03d%03d%03d%03d", a, b, c, d);
    return serial + mac + digits;
  }
};

// Device n of the tests (n from 1): serial "00000QSB000000n", MAC 021ce0ff00nn, 127.9.0.n.
inline TestDevice Device(int n) {
  char serial[16], mac[13], ip[16];
  std::snprintf(serial, sizeof serial, "00000QSB%07d", n);
  std::snprintf(mac, sizeof mac, "021ce0ff%04x", n);
  std::snprintf(ip, sizeof ip, "127.9.0.%d", n);
  return {serial, mac, ip, "node" + std::to_string(n)};
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// One entry of "foldlist.dat" as read back: group 1..5 and identifier.
struct Listed {
  int group;
  std::string id;
  bool operator==(const Listed& other) const { return group == other.group && id == other.id; }
};

inline std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << "group " << l.group << " " << l.id;
}

class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    setenv("PELORIN_TRACE_DIR", (installation_->folder() + "trace").c_str(), 1);
    mkdir((installation_->folder() + "tmp").c_str(), 0700);
    setenv("TMPDIR", (installation_->folder() + "tmp").c_str(), 1);
    mkdir(User("").c_str(), 0777);
    mkdir(Devlog("").c_str(), 0777);
    if (load_at_setup_) Load();
  }
  void TearDown() override {
    if (library_ != nullptr) plat::FreeLibraryModule(library_);
    unsetenv("PELORIN_TRACE_DIR");
    unsetenv("TMPDIR");
    installation_.reset();
  }

  void Load() {
    library_ = plat::LoadLibraryByName("jobledger");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
  }

  template <class F>
  F Fn(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(library_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  std::string User(const std::string& name) const { return installation_->UserFolder() + name; }
  std::string Devlog(const std::string& name) const { return User("devlog/") + name; }
  std::string Group(int group) const {
    char name[16];
    std::snprintf(name, sizeof name, "lgmfold%04d", group);
    return Devlog(name);
  }
  std::string LogFile(int group, const std::string& id, const char* extension) const {
    return Group(group) + "/" + id + extension;
  }

  // A complete status log (17 quoted fields) for the device in the group's folder.
  void MakeStatusLog(int group, const TestDevice& d) {
    mkdir(Group(group).c_str(), 0777);
    WriteFile(LogFile(group, d.Id(), ".sal"),
              "\"" + d.name + "\",\"Model X\",\"Room 1\",\"Admin\",\"" + d.serial + "\",\"" + d.ip +
                  "\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + d.mac + "\",\"\",\"0\",\"1.00\",\"3\"");
  }

  // Writes "foldlist.dat" with the devices in their groups (1..5).
  void WriteList(const std::vector<std::pair<int, TestDevice>>& devices, uint32_t time = 0) {
    std::string text = std::to_string(time) + "\r\n";
    for (int g = 1; g <= 5; ++g) {
      std::vector<std::string> ids;
      for (const auto& [group, d] : devices)
        if (group == g) ids.push_back(d.Id());
      char name[24];
      std::snprintf(name, sizeof name, "lgmfold%04d", g);
      text += std::string(name) + "," + std::to_string(ids.size()) + "\r\n";
      for (const std::string& id : ids) text += id + ",1\r\n";
    }
    WriteFile(Devlog("foldlist.dat"), text);
  }

  // The devices in the device list store (rosterlib's committed list), as a search adds them.
  void AddToDeviceList(const std::vector<TestDevice>& devices) {
    void* roster = plat::LoadLibraryByName("rosterlib");
    ASSERT_NE(roster, nullptr);
    auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
    auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
    auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    ASSERT_EQ(open(owner, &opened), 0);
    for (const TestDevice& d : devices) {
      uint8_t mac[6];
      for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(std::stoi(d.mac.substr(2 * i, 2), nullptr, 16));
      EXPECT_GE(add(1, mac, d.ip.c_str(), nullptr, 0, 0), 0);
    }
    ASSERT_EQ(close(1, owner), 0);
    plat::FreeLibraryModule(roster);
  }

  // Status logs and the list for devices in their groups.
  void MakeLogDevices(const std::vector<std::pair<int, TestDevice>>& devices) {
    for (const auto& [group, d] : devices) MakeStatusLog(group, d);
    WriteList(devices);
  }

  std::vector<Listed> ListedDevices() const {
    std::vector<Listed> out;
    std::istringstream in(ReadFile(Devlog("foldlist.dat")));
    std::string line;
    std::getline(in, line);  // time
    for (int g = 1; g <= 5 && std::getline(in, line); ++g) {
      const int count = std::atoi(line.substr(line.find(',') + 1).c_str());
      for (int i = 0; i < count && std::getline(in, line); ++i)
        out.push_back({g, line.substr(0, line.find(','))});
    }
    return out;
  }

  // The lines of the library's trace file.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(installation_->folder() + "trace/V3URO.log"));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  bool load_at_setup_ = true;
  std::unique_ptr<plat::TestInstallation> installation_;
  void* library_ = nullptr;
};

}  // namespace ledger_test
