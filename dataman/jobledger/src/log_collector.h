// The SNMP collection of one log device, called by LogDevice::Collect. The collector binds
// the SNMP manager once per process and then reads the device's counters, consumables, jams
// and error history into a CollectedLog; a device that does not answer still yields a record
// with every item name and connection error set.
#pragma once

#include "collected_log.h"

namespace jobledger {

// Makes the process-wide SNMP binding of the collection ready. 0, or -1 when a library or
// entry point is missing (the log device then does not collect).
int BindSnmpManager();

// One complete collection of the target into *log. Always 0; the outcome is in the record.
int CollectDeviceLog(const CollectTarget& target, CollectedLog* log);

}  // namespace jobledger
