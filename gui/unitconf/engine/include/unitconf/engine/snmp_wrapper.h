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

#include "snmp_binding/var_bind_requests.h"

namespace unitconf {

// One variable binding of a request (the console uses the same records): a get fills the
// value after an answer; a get-next also replaces the OID text with the one that answered.
using SNMPVarBind = snmpreq::SNMPVarBind;

// Where and how a request goes: address and family, version (1 or 3), the community used
// alone or the installation's names, the SNMPv3 profile, the session number (100 walks,
// 200 gets, 300 sets) and the two wait values.
using SnmpRequestTarget = snmpreq::VarBindTarget;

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

  // 0 answered; -1 no answer or not loaded; -21 to -27 SNMPv3 failures; 2, 3, 4 the error
  // status of a batch (on its first record); -10 an OID or value too long; -99 a version
  // neither 1 nor 3, or SNMPv3 without a profile or over IPX; other manager codes.
  virtual int GetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) = 0;
  virtual int GetNextRequest(std::vector<SNMPVarBind>* bindings,
                             const SnmpRequestTarget& target) = 0;
  virtual int SetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) = 0;
};

}  // namespace unitconf
