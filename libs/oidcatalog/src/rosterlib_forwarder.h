// The device list store "rosterlib", bound for the span of one forwarded request: the
// library is loaded by name, its list object created, and every export of the device-list
// binding resolved; a missing library or export leaves the binding empty.
#pragma once

#include <cstdint>

struct SnmpValueSet;

namespace catalog {

class RosterlibForwarder {
 public:
  RosterlibForwarder();
  ~RosterlibForwarder();
  RosterlibForwarder(const RosterlibForwarder&) = delete;
  RosterlibForwarder& operator=(const RosterlibForwarder&) = delete;

  bool bound() const { return module_ != nullptr; }

  int32_t GetDeviceInfo(int32_t request_type, SnmpValueSet* header);
  int32_t GetOidListForDeviceInfo(int32_t request_type, uint8_t* kinds, int32_t* item_ids);
  int32_t IsUTF8Convert(uint8_t* flag, const char* key);

 private:
  void* module_ = nullptr;
  void* object_ = nullptr;
  void* slots_[17] = {};
};

}  // namespace catalog
