// A local HTTP and HTTPS server for tests (testsupport/http/http_test_server.py): serves the
// files of a folder, slowly on request, behind basic authentication or a proxy check, and
// answers any status. HTTPS uses a certificate of a test CA made for this server only.
//
//   testsupport::HttpTestServer server(folder);
//   server.Url("https", "/files/setup.exe")   // https://127.0.0.1:<port>/files/setup.exe
//   server.CaFile()                          // the test CA's PEM, for PELORIN_HTTP_EXTRA_CA
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/process_group.h"
#include "testsupport/product_installation.h"

namespace testsupport {

struct HttpServerOptions {
  std::string user, password;              // /auth/ needs these when user is not empty
  std::string proxy_user, proxy_password;  // proxy requests need these when not empty
};

class HttpTestServer {
 public:
  // root: the folder whose files are served (created when missing); requests are logged to
  // <root>/.requests.log.
  explicit HttpTestServer(const std::string& root, const HttpServerOptions& options = {})
      : root_(root) {
    ::mkdir(root_.c_str(), 0777);
    const std::string ready = root_ + "/.ready";
    std::remove(ready.c_str());
    std::vector<std::string> args = {"python3", PELORIN_SOURCE_DIR "/testsupport/http/http_test_server.py",
                                     "--root", root_, "--ready", ready, "--log", LogFile()};
    if (!options.user.empty()) args.insert(args.end(), {"--user", options.user, "--password", options.password});
    if (!options.proxy_user.empty())
      args.insert(args.end(), {"--proxy-user", options.proxy_user, "--proxy-password", options.proxy_password});
    pid_ = SpawnInOwnGroup(args);
    if (pid_ == 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && !ReadReady(ready)) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~HttpTestServer() { EndProcessGroup(pid_); }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool ok() const { return pid_ > 0 && http_port_ > 0 && https_port_ > 0; }
  std::string Url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(scheme == "https" ? https_port_ : http_port_) + path;
  }
  int http_port() const { return http_port_; }
  const std::string& CaFile() const { return ca_file_; }
  const std::string& root() const { return root_; }
  std::string LogFile() const { return root_ + "/.requests.log"; }
  // The requests served so far, one "<direct|proxy> <method> <path>" each.
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::ifstream log(LogFile());
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // Puts a file into the served folder.
  void Serve(const std::string& name, const std::string& bytes) const {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  bool ReadReady(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
      if (word == "http") in >> http_port_;
      else if (word == "https") in >> https_port_;
      else if (word == "ca") in >> ca_file_;
    }
    return http_port_ > 0 && https_port_ > 0 && !ca_file_.empty();
  }

  std::string root_;
  pid_t pid_ = 0;
  int http_port_ = 0;
  int https_port_ = 0;
  std::string ca_file_;
};

// A test installation of the product and a local HTTP(S) server in it, whose test CA
// the HTTP library of this process and its children trusts (PELORIN_HTTP_EXTRA_CA) while
// the object lives.
class ServedInstallation {
 public:
  explicit ServedInstallation(const HttpServerOptions& options = {}) {
    if (!install_.ok()) return;
    server_ = std::make_unique<HttpTestServer>(install_.Path("served"), options);
    if (server_->ok()) ::setenv("PELORIN_HTTP_EXTRA_CA", server_->CaFile().c_str(), 1);
  }
  ~ServedInstallation() {
    ::unsetenv("PELORIN_HTTP_EXTRA_CA");
    server_.reset();
  }
  ServedInstallation(const ServedInstallation&) = delete;
  ServedInstallation& operator=(const ServedInstallation&) = delete;

  bool ok() const { return install_.ok() && server_ != nullptr && server_->ok(); }
  HttpTestServer& server() { return *server_; }
  // A path in the installation's folder.
  std::string Path(const std::string& name) const { return install_.Path(name); }

 private:
  ProductInstallation install_;
  std::unique_ptr<HttpTestServer> server_;
};

}  // namespace testsupport
