// Exit codes of pollstat. The window programs and the scheduler read them as signed 8-bit
// numbers; the configurator treats -4 and below as "the check failed" and -2 as "a
// whole-list check holds the list, repeat privately". README.md lists them for callers.
#pragma once

namespace pollstat {

enum ExitCode : int {
  kExitDone = 0,                 // finished run, "-ver", automatic refresh switched off
  kExitDeviceNotDone = -1,       // bad option argument, progress block not made, single
                                 // device that did not answer or whose run was stopped
  kExitBusyDevset = -2,          // another check holds the single-instance lock ("-devset")
  kExitBusy = 0,                 // another check holds the single-instance lock: that
                                 // check is the one the caller asked for
  kExitLibraryMissing = -4,      // a library or one of its exports is missing
  kExitSnmpSetupFailed = -5,     // SNMP manager, community names or SNMP settings unusable
  kExitProgressUnavailable = -6, // status-file lock busy or progress file not writable
  kExitListFileUnreadable = -7,  // the DeviceListFile cannot be opened
  kExitPrivateWithoutDevice = -8,// "-nouselist" without "-i" or "-ix"
  kExitStopped = -9,             // a list run was stopped through the block or the file
  kExitListNotOpened = -10,      // rosterlib could not open the device list
  kExitCatalogFailed = -11,      // the poll items could not be resolved in the catalog
  kExitListUnusable = -12,       // empty list, wrong record count, unmatched list-file line
  kExitWriteBackFailed = -13,    // the refreshed list could not be written or committed
  kExitDevsetBufferFailed = -14, // the private record buffer could not be read or written
  kExitInternalFailure = -15,    // out of memory or a failure of the system
  kExitUnusableCommandLine = -16,// "-i", "-ix" or "-nouselist" without a usable value
};

}  // namespace pollstat
