// CAgentData: one entry of the agent list "wentnega.txt". The agent sender carries the same
// class and hands arrays of it to Set_AgentStatus, so both sides include this header.
#pragma once
#include <cstdint>
#include <string>

class CAgentData {
 public:
  CAgentData() = default;
  CAgentData(std::string address, int32_t status, uint8_t enabled)
      : address_(std::move(address)), status_(status), enabled_(enabled ? 1 : 0) {}
  virtual ~CAgentData() = default;

  const std::string& Address() const { return address_; }
  int32_t Status() const { return status_; }
  uint8_t Enabled() const { return enabled_; }

  void SetAddress(const std::string& address) { address_ = address; }
  void SetStatus(int32_t status) { status_ = status; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }

 private:
  std::string address_;
  int32_t status_ = 0;
  uint8_t enabled_ = 1;
};
