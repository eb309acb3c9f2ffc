// Seam: the configurator's SNMP manager wrapper (QmMuSNMPWrapper), one per process.
//
// The engine ([config-engine]) implements it over snmpbroker's 29 entry points; the shell
// starts and stops it (start-up, StartSnmpSockets, exit) and the engine, the status check and
// the feature dialogs send their requests through it. Tests install fakes::FakeSnmpWrapper.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace unitconf {

// One variable binding of a request. A get fills the value after an answer; a get-next also
// replaces the OID text with the one that answered.
struct SNMPVarBind {
  static constexpr int kValueSize = 256;
  // A get: display format 1 hexadecimal or 2 decimal (0 text), send-alone flag.
  SNMPVarBind(std::string oid_text, int32_t display_format, int32_t send_alone)
      : oid(std::move(oid_text)), displayFormat(display_format), sendAlone(send_alone) {}
  SNMPVarBind() = default;

  std::string oid;
  int32_t displayFormat = 0;
  int32_t sendAlone = 0;
  uint8_t value[kValueSize] = {};
  int32_t valueLength = 0;
  int32_t integerValue = 0;
  int32_t type = 5;          // 2 INTEGER, 4 OCTET STRING, 5 NULL (a request), 64 IpAddress
  int32_t status = 5;        // 5 not answered yet
};

// Where and how a request goes.
struct SnmpRequestTarget {
  std::string address;              // IPv4 or IPX address text
  int32_t family = 2;               // 2 IPv4, 6 IPX
  int32_t version = 1;              // 1 community access, 3 SNMPv3
  std::string community;            // used as given when useGivenCommunity is 1
  const uint8_t* v3Profile = nullptr;  // the 120-byte SNMPv3 part, or none
  int32_t wait = 200;               // 100 get-next walk, 200 get, 300 set
  int32_t retryWaitSeconds = 3;
  int32_t reserved = 0;             // passed as 0
  int32_t useGivenCommunity = 0;    // 0: the installation's community names
};

class SnmpWrapper {
 public:
  virtual ~SnmpWrapper() = default;

  // Loads snmpbroker and binds every entry point; true only when all were found (the loaded
  // flag is then set).
  virtual bool LoadSNMPLibrary() = 0;
  // The loaded flag: false before binding, after MarkNotLoaded and after freeing.
  virtual bool IsLoaded() const = 0;
  // Clears the loaded flag without freeing (a failed socket start), so that shut-down skips
  // the SNMP clean-up.
  virtual void MarkNotLoaded() = 0;
  // The manager's WinsockStart: non-zero on success.
  virtual int WinsockStart() = 0;
  // Starts the SNMPv3 engine: 0 on failure.
  virtual int WinSNMPStartupMG() = 0;
  virtual void WinSNMPCleanupMG() = 0;
  virtual void WinsockClose() = 0;
  virtual void FreeSNMPLibrary() = 0;

  // 0 answered; -1 no answer; -21 to -26 SNMPv3 failures; 2 error reply (past the end of the
  // MIB for a get-next); 3 value refused; -99 version neither 1 nor 3 or not loaded; other
  // values other failures.
  virtual int GetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) = 0;
  virtual int GetNextRequest(std::vector<SNMPVarBind>* bindings,
                             const SnmpRequestTarget& target) = 0;
  virtual int SetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) = 0;
};

}  // namespace unitconf
