// The unconfigured devices of the working list: the maker's devices still at their factory
// address, and devices that fell back to a link-local address while the PC did not.
#include <cstdio>
#include <cstring>

#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "record_writes.h"

int CollectUnconfiguredDevices(std::vector<UnconfiguredDevice>* out) {
  out->clear();
  ListReaderLock lock;
  if (!lock.held()) return -1;
  FILE* file = OpenListFile(kWorkingListFile, "rb");
  if (file == nullptr) return -1;
  int result = 0;
  DeviceRecord record;
  while (ReadRecord(file, &record)) {
    if (record.ipAddress[0] == '\0') continue;
    char ip[sizeof record.ipAddress + 1];
    char ipx[sizeof record.ipxAddress + 1];
    CopySlotText(record.ipAddress, ip);
    CopySlotText(record.ipxAddress, ipx);
    bool default_address = false;
    bool link_local = false;
    int judged = CheckUnconfigured(ip, ipx, record.deviceKind, record.useLocalAddress,
                                   record.referenceAddress, &default_address, &link_local);
    // An incomplete address fails the list but the record is still judged.
    if (judged == -1) result = -1;
    if (default_address || link_local) out->push_back(MakeUnconfiguredDevice(record));
  }
  fclose(file);
  return result;
}
