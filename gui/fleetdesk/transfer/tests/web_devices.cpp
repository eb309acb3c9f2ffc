/*
 * Runs the simulated devices as a separate Python process and talks to it through files in a
 * temporary state folder. The constructor writes the configuration, starts the process, waits for
 * its ready file and then points the client at it through environment variables. After that, data
 * sets and faults are exchanged as files and the request log is read back and parsed on each call,
 * so nothing is cached here. The destructor stops the process before it removes the folder.
 */
#include "web_devices.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testsupport/fleet.h"

// POSIX leaves it to the program to declare this; it passes the test's own environment on to the
// simulator.
extern char** environ;

namespace webtest {

namespace fs = std::filesystem;

namespace {

// Makes a JSON string by escaping quotes and backslashes only, so the values must not contain
// control characters.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A file that cannot be opened reads as empty text, which is how a device without a log yields no
// requests.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Writes beside the target and then renames, so the running simulator sees either the old or the
// new file and never half of one. The stream is a temporary and is closed before the rename.
void WriteFile(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path + ".tmp", std::ios::binary) << data;
  fs::rename(path + ".tmp", path);
}

// Reads the flat JSON objects of the request log: string or null values only.
std::map<std::string, std::string> ParseFlatObject(const std::string& line) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  // Expects the position on the opening quote and leaves it just behind the closing one, so the
  // caller can go straight on to the colon or the next key.
  auto read_string = [&](std::string* text) {
    ++at;   // opening quote
    while (at < line.size() && line[at] != '"') {
      char c = line[at++];
      if (c == '\\' && at < line.size()) {
        c = line[at++];
        if (c == 'n') c = '\n';
        else if (c == 'r') c = '\r';
        else if (c == 't') c = '\t';
        else if (c == 'u') {
          *text += static_cast<char>(std::stoi(line.substr(at, 4), nullptr, 16));
          // Steps over the four hex digits just read; the continue then keeps the letter u from
          // being appended as well.
          at += 4;
          continue;
        }
      }
      *text += c;
    }
    ++at;
  };
  // Each turn takes the next quote as the start of a key. For {"cookie": null, "user": "admin"}
  // the null is skipped up to the comma, which leaves cookie empty, and the next turn reads user.
  while ((at = line.find('"', at)) != std::string::npos) {
    std::string key, value;
    read_string(&key);
    at = line.find_first_not_of(": ", at);
    if (at == std::string::npos) break;
    if (line[at] == '"') read_string(&value);
    else at = line.find_first_of(",}", at);
    out[key] = value;
  }
  return out;
}

}  // namespace

// The number is appended to the fleet's prefix, so n = 3 ends in 103.
std::string ExtraAddress(int n) { return testfleet::TestFleet().AddressPrefix() + std::to_string(100 + n); }

// Any failure to start returns early with the port still 0, which makes ok() false; tests should
// check that before they rely on the devices.
WebDevices::WebDevices(const std::vector<SimDevice>& devices, int session_timeout_s) {
  char folder[] = "/tmp/webdev-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  state_ = folder;
  std::string config = "{\"session_timeout\": " + std::to_string(session_timeout_s) + ", \"devices\": [";
  for (size_t i = 0; i < devices.size(); ++i) {
    const SimDevice& d = devices[i];
    std::string kinds;
    // Builds the inside of a JSON list: 0, 2 and 8 become "0,2,8", and no kinds leave the list
    // empty.
    for (int kind : d.kinds) kinds += (kinds.empty() ? "" : ",") + std::to_string(kind);
    config += (i ? "," : "") + std::string("{\"address\":") + Quote(d.address) +
              ",\"password\":" + Quote(d.password) + ",\"serial\":" + Quote(d.serial) +
              ",\"model\":" + Quote(d.model) +
              ",\"version\":" + (d.version == "none" ? std::string("null") : Quote(d.version)) +
              ",\"speed_type\":" + Quote(d.speed_type) + ",\"kinds\":[" + kinds +
              "],\"entries\":" + std::to_string(d.entries) +
              ",\"certificate\":" + Quote(d.certificate) + "}";
  }
  config += "]}";
  WriteFile(state_ + "/config.json", config);
  const std::string script = std::string(PELORIN_SOURCE_DIR) + "/sim/webdev/webdevice.py";
  const std::string certs = std::string(PELORIN_BINARY_DIR) + "/webdev-certs";
  const std::string ready = state_ + "/ready";
  std::vector<std::string> args = {PELORIN_SYSTEM_PYTHON, script, "--config", state_ + "/config.json",
                                   "--state", state_ + "/device", "--ready", ready,
                                   "--certs", certs};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must therefore stay unchanged until the
  // process has been started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // On failure pid_ keeps its -1, so the destructor has nothing to stop.
  if (posix_spawn(&pid, PELORIN_SYSTEM_PYTHON, nullptr, nullptr, argv.data(), environ) != 0) return;
  pid_ = pid;
  // A first start on new addresses makes their certificates (about 30 ms each).
  for (int i = 0; i < 30000 && !fs::exists(ready); ++i) {
    // Notices a simulator that exited before it was ready, instead of waiting out the full 30000
    // rounds of 10 ms, or 300 s. The call has also reaped the process, so pid_ is reset to keep
    // the destructor from signalling a number that may belong to another process by then.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The ready file consists of word and value pairs. If it never appeared there is nothing to read
  // and the port stays 0.
  std::istringstream lines(ReadFile(ready));
  std::string word, value, ca;
  while (lines >> word >> value) {
    if (word == "port") port_ = std::stoi(value);
    if (word == "ca") ca = value;
  }
  // These settings apply to the whole test process, so with two live objects the client would
  // reach only the one built last.
  setenv("PELORIN_WEB_PORT", std::to_string(port_).c_str(), 1);
  setenv("PELORIN_HTTP_EXTRA_CA", ca.c_str(), 1);
  // With a proxy configured, requests could go there instead of to the simulator.
  unsetenv("https_proxy");
  unsetenv("HTTPS_PROXY");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
}

// Waits for the process to end before removing the folder, so it can no longer write into it. The
// error code overload keeps a failed removal from throwing out of the destructor.
WebDevices::~WebDevices() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  if (!state_.empty()) fs::remove_all(state_, ignored);
}

std::string WebDevices::Data(const std::string& address, int kind) const {
  return ReadFile(state_ + "/device/data/" + address + "/" + std::to_string(kind) + ".xml");
}

void WebDevices::SetData(const std::string& address, int kind, const std::string& data) const {
  WriteFile(state_ + "/device/data/" + address + "/" + std::to_string(kind) + ".xml", data);
}

// Replaces the whole list; faults set earlier and not yet used are dropped.
void WebDevices::SetFaults(const std::string& address, const std::string& json) const {
  WriteFile(state_ + "/device/faults/" + address + ".json", json);
}

std::vector<Request> WebDevices::Requests(const std::string& address) const {
  std::vector<Request> out;
  std::istringstream lines(ReadFile(state_ + "/device/requests/" + address + ".log"));
  std::string line;
  while (std::getline(lines, line)) {
    auto f = ParseFlatObject(line);
    // The order must follow the fields of Request. A key missing from the line gives an empty
    // string.
    out.push_back({f["method"], f["override"], f["path"], f["user"], f["body"], f["cookie"],
                   f["content_type"], f["agent"]});
  }
  return out;
}

void WebDevices::ClearRequests(const std::string& address) const {
  std::error_code ignored;
  fs::remove(state_ + "/device/requests/" + address + ".log", ignored);
}

// Looks every 10 ms for a marker file whose name starts with the address and a hyphen. The hyphen
// keeps an address ending in 1 from matching one ending in 12.
std::string WebDevices::WaitHeld(const std::string& address, int timeout_ms) const {
  const std::string folder = state_ + "/device/held";
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    std::error_code ignored;
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().rfind(address + "-", 0) == 0) return entry.path();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

// Takes the path returned by WaitHeld; a marker that is already gone is no error.
void WebDevices::Release(const std::string& marker) {
  std::error_code ignored;
  fs::remove(marker, ignored);
}

// Labels go into the XML unescaped, so they must be valid XML text, and the kind must lie between
// 0 and 10. Entries are numbered from 1.
std::string WebDevices::DataSet(int kind, const std::vector<std::string>& labels) {
  // Indexed by kind. The gaps at 0, 1 and 6 are the address book kinds, which return earlier with
  // a root of their own.
  static const char* kRoots[] = {nullptr, nullptr, "Shortcuts", "ScanProfiles", "CACertificates",
                                 "Certificates", nullptr, "ServerPublicKey", "ClientKeyPair",
                                 "ScanFileName", "Screen"};
  std::string body;
  const bool book = kind == 0 || kind == 1 || kind == 6;
  for (size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (book) {
      std::string lower = labels[i];
      // tolower is undefined for negative values, which a plain char can hold, hence the cast.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      body += "<ba:Entry><ba:Number>" + n + "</ba:Number><ba:Name>" + labels[i] +
              "</ba:Name><ba:Address>" + lower + "@example.test</ba:Address></ba:Entry>";
    } else {
      body += "<Item><Number>" + n + "</Number><Value>" + labels[i] + "</Value></Item>";
    }
  }
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (book) {
    const char* dial = kind == 0 ? "Speed" : kind == 1 ? "Group" : "OneTouch";
    return declaration + "<ba:AddressBook xmlns:ba=\"urn:pelorin:addressbook\" ba:dialkind=\"" +
           dial + "\">" + body + "</ba:AddressBook>";
  }
  return declaration + "<" + kRoots[kind] + ">" + body + "</" + kRoots[kind] + ">";
}

}  // namespace webtest
