// The configurator's SNMP manager wrapper: snmpbroker bound with all 29 entry points or
// none, held process-wide from start-up to exit, and the get, get-next and set requests over
// SNMPVarBind lists. The program installs one QmMuSNMPWrapper as the SnmpWrapper seam; every
// instance shares the one binding (the operations are the process's, as the seam's users
// expect of QmMuSNMPWrapper).
#pragma once

#include "unitconf/engine/snmp_wrapper.h"

struct DeviceRecord;

namespace unitconf {

class QmMuSNMPWrapper : public SnmpWrapper {
 public:
  bool LoadSNMPLibrary() override;
  bool IsLoaded() const override;
  void MarkNotLoaded() override;
  int WinsockStart() override;
  int WinSNMPStartupMG() override;
  void WinSNMPCleanupMG() override;
  void WinsockClose() override;
  void FreeSNMPLibrary() override;

  int GetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) override;
  int GetNextRequest(std::vector<SNMPVarBind>* bindings,
                     const SnmpRequestTarget& target) override;
  int SetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) override;
};

// Status flags of a record: 8 when it did not answer its last check, else 4 error, 2
// warning or 1 ready by the catalog's status type; 16 more with `extra`. The catalog
// lookup's result; 0 (and "PRO000000101" shown) when the catalog cannot be bound.
int GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra, int32_t* flags);
// The row-colour index of a record with its status flags (column_colors.h): 1 not
// answering, 0 flag 16, 2 ready, 3 warning, 4 otherwise.
void GetStatusColorIndex(const DeviceRecord& record, int32_t flags, int32_t* index);

}  // namespace unitconf
