// The simulated firmware update service (sim/firmservice/firmservice.py) beside the HTTPS
// file server of the download tests, both under that server's test CA, and the product
// key's service hosts pointing at it.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "testsupport/http_test_server.h"
#include "testsupport/process_group.h"

namespace fleetdesk_test {

class FirmService {
 public:
  // folder: where the file server serves from and the service keeps its state.
  explicit FirmService(const std::string& folder) : folder_(folder) {
    files_ = std::make_unique<testsupport::HttpTestServer>(folder + "/served");
    if (!files_->ok()) return;
    ::setenv("PELORIN_HTTP_EXTRA_CA", files_->CaFile().c_str(), 1);
    const std::string state = folder + "/service";
    // Only the ready note of this start counts: a copied folder may hold an older one.
    std::remove((state + "/ready").c_str());
    pid_ = testsupport::SpawnInOwnGroup(
        {"python3", PELORIN_SOURCE_DIR "/sim/firmservice/firmservice.py", "--state", state, "--tls",
         files_->root() + "/.tls", "--files-base", files_->Url("https", ""), "--config", ConfigFile()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream ready(state + "/ready");
      std::string word;
      while (ready >> word) {
        if (word == "http") ready >> http_port_;
        if (word == "https") ready >> https_port_;
      }
      if (http_port_ > 0 && https_port_ > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    PointHostsAt(https_port_, http_port_);
  }
  ~FirmService() {
    testsupport::EndProcessGroup(pid_);
    ::unsetenv("PELORIN_HTTP_EXTRA_CA");
  }
  FirmService(const FirmService&) = delete;
  FirmService& operator=(const FirmService&) = delete;

  bool ok() const { return files_ && files_->ok() && http_port_ > 0 && https_port_ > 0; }
  testsupport::HttpTestServer& files() { return *files_; }
  std::string ConfigFile() const { return folder_ + "/service.json"; }
  void Configure(const std::string& json) const { std::ofstream(ConfigFile()) << json; }
  // The product key's hosts; port 0 names a port nobody listens on (the service is down).
  static void PointHostsAt(int https_port, int http_port) {
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "AutoFirmLoad SSL Server",
                       "127.0.0.1:" + std::to_string(https_port > 0 ? https_port : 1));
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "AutoFirmLoad Server",
                       "127.0.0.1:" + std::to_string(http_port > 0 ? http_port : 1));
  }
  // The lines the service recorded, one per request.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(folder_ + "/service/requests.log");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  int https_port() const { return https_port_; }
  int http_port() const { return http_port_; }

 private:
  std::string folder_;
  std::unique_ptr<testsupport::HttpTestServer> files_;
  pid_t pid_ = 0;
  int http_port_ = 0, https_port_ = 0;
};

}  // namespace fleetdesk_test
