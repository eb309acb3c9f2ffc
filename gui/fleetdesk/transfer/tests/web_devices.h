// The simulated devices' web interface (sim/webdev/webdevice.py) for one test: started on
// addresses the test names, on a free port, with the certificates of a test CA; the client
// is pointed at it through PELORIN_WEB_PORT and PELORIN_HTTP_EXTRA_CA. The devices' data
// sets, scripted faults and request logs are files of the state folder.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace webtest {

struct SimDevice {
  std::string address;
  std::string password;
  std::string serial = "SIM0001";
  std::string model = "QM-4055ci";
  std::string version = "3.1";       // "none": the capability reply has no bdi:Common
  std::string speed_type = "Speed";
  std::vector<int> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int entries = 2;
  std::string certificate = "good";  // "other-address", "expired", "other-ca"
};

struct Request {
  std::string method, override_header, path, user, body, cookie, content_type, agent;
};

class WebDevices {
 public:
  explicit WebDevices(const std::vector<SimDevice>& devices, int session_timeout_s = 60);
  ~WebDevices();
  WebDevices(const WebDevices&) = delete;
  WebDevices& operator=(const WebDevices&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& state() const { return state_; }

  std::string Data(const std::string& address, int kind) const;
  void SetData(const std::string& address, int kind, const std::string& data) const;
  // The device's faults as a JSON list (sim/webdev/webdevice.py); "[]" clears them.
  void SetFaults(const std::string& address, const std::string& json) const;
  std::vector<Request> Requests(const std::string& address) const;
  void ClearRequests(const std::string& address) const;
  // Waits until a "hold" fault keeps a request of the device waiting; its marker, or "".
  std::string WaitHeld(const std::string& address, int timeout_ms = 20000) const;
  static void Release(const std::string& marker);

  // The data set of a kind with the given entry labels, as the simulated devices store it.
  static std::string DataSet(int kind, const std::vector<std::string>& labels);

 private:
  std::string state_;
  int port_ = 0;
  int pid_ = -1;
};

// A free-standing address of the test fleet's block for device n (beyond the fleet's own
// devices; for imports into many devices at once).
std::string ExtraAddress(int n);

}  // namespace webtest
