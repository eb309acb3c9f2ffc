// Shared pieces of the transfer dialogs' tests: a scripted person, device records for
// simulated devices, and temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "fleetdesk/transfer/transfer_device.h"
#include "fleetdesk/transfer/transfer_trace.h"
#include "web_devices.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace transfertest {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/transfer-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const std::string& content) const {
    fs::create_directories(fs::path(path_ + "/" + name).parent_path());
    std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    return path_ + "/" + name;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The folders the import runs saved their backups in, oldest first (their names are the
// runs' times; a second run of the same second has "-2").
inline std::vector<std::string> RunBackupFolders(const std::string& root) {
  std::vector<std::string> runs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.is_directory()) runs.push_back(entry.path().string());
  std::sort(runs.begin(), runs.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return runs;
}

inline webtest::SimDevice Sim(const std::string& address, std::vector<int> kinds,
                              const std::string& serial, const std::string& version = "3.1") {
  webtest::SimDevice d;
  d.address = address;
  d.password = "webpass";
  d.kinds = std::move(kinds);
  d.serial = serial;
  d.version = version;
  return d;
}

// The record the console builds for a simulated device, capabilities already queried.
inline fleetdesk::ControlImportExportDevice Record(const webtest::SimDevice& d, bool query = true) {
  fleetdesk::ControlImportExportDevice device(u"key-" + winkit::Widen(d.serial), u"node-" + winkit::Widen(d.serial),
                                              d.address, winkit::Widen(d.model),
                                              winkit::Widen(d.serial), query);
  device.GetDeviceCapability();
  return device;
}

// Collects the transfer trace for the life of the object.
class TraceRecorder {
 public:
  TraceRecorder() {
    fleetdesk::SetTransferTraceSink([this](uint32_t, const std::string& line) {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.push_back(line);
    });
  }
  ~TraceRecorder() { fleetdesk::SetTransferTraceSink(nullptr); }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace transfertest
