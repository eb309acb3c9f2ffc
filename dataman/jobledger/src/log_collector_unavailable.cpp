// This build collects no device logs over SNMP yet: the binding of the collection reports
// failure, so a log device never appends a record and every run leaves the logs as they are.
#include "log_collector.h"

namespace jobledger {

int BindSnmpManager() { return -1; }

int CollectDeviceLog(const CollectTarget&, CollectedLog* log) {
  *log = CollectedLog();
  log->connectionError = 1;
  return 0;
}

}  // namespace jobledger
