// One SNMP session of a SnmpManagerBinding user: opens it for community access or SNMPv3
// the way every user of the binding does, runs a list of entries in blocks of at most the
// binding's block size, and closes it.
//
//   SnmpManagerBinding binding;
//   binding.Load(); binding.ReadProtocol(); binding.ReadCurrentProfile();
//   uint16_t first, next; int32_t result;
//   binding.ChooseVersion(&first, &next, 0, &result, record.serialNumber..., &record);
//   SnmpSession session(binding);
//   if (session.Open(first, SNMP_OP_GET, record.ipAddress) == 0)
//     status = session.Request(entries, count);
#pragma once

#include <cstdint>

#include "snmp_binding/snmp_manager_binding.h"

// The request number the users pass to Init2.
inline constexpr int kDefaultRequestNumber = 200;

class SnmpSession {
 public:
  explicit SnmpSession(const SnmpManagerBinding& binding) : binding_(binding) {}
  ~SnmpSession() { Close(); }
  SnmpSession(const SnmpSession&) = delete;
  SnmpSession& operator=(const SnmpSession&) = delete;

  // Opens a session for access 1 (communities of the binding) or 3 (SNMPv3 with the
  // binding's profile). Community sessions wait the settings store's network time-out.
  // 0, or -1 for another access, an unbound binding, or a session the manager refused.
  int Open(uint16_t access, int operation, const char* address,
           int request_number = kDefaultRequestNumber, int family = SNMP_FAMILY_IPV4);
  // Sends the entries in blocks of at most BlockSize() and copies each answer binding back
  // over its entry. 0 when every block was answered; otherwise the normalized result of the
  // first block that was not (the blocks after it are not sent). *answered (optional)
  // counts the entries filled.
  int Request(OidMessEntry* entries, int count, int* answered = nullptr);
  // Quit; harmless when not open.
  void Close();

  bool IsOpen() const { return session_ != 0; }
  bool IsV3() const { return v3_; }
  int32_t Handle() const { return session_; }

 private:
  int RunBlock(OidMessEntry* entries, int count, int* answered);

  const SnmpManagerBinding& binding_;
  int32_t session_ = 0;
  bool v3_ = false;
};
