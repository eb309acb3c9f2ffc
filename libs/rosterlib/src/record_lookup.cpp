#include "record_lookup.h"

#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"

int LookupRecord(DeviceListObject* object, const char* key, const LookupOptions& options,
                 DeviceRecord* out, uint8_t* unconfigured) {
  if (key == nullptr || out == nullptr) return -1;
  int found;
  if (options.source == ListSource::kWorking) {
    found = FindRecordByKey(kWorkingListFile, key, out);
  } else if (options.reader_lock) {
    ListReaderLock lock;
    found = FindRecordByKey(kCommittedListFile, key, out);
  } else {
    found = FindRecordByKey(kCommittedListFile, key, out);
  }
  if (found != 0) return -1;
  if (options.log_mark) {
    SetLogMark(out, object != nullptr && object->log.IsLogDevice(key));
  }
  if (unconfigured == nullptr) return 0;
  char ip[sizeof out->ipAddress + 1];
  char ipx[sizeof out->ipxAddress + 1];
  CopySlotText(out->ipAddress, ip);
  CopySlotText(out->ipxAddress, ipx);
  bool default_address = false;
  bool link_local = false;
  int result = CheckUnconfigured(ip, ipx, out->deviceKind, out->useLocalAddress,
                                 out->referenceAddress, &default_address, &link_local);
  *unconfigured = (default_address || link_local) ? 1 : 0;
  return result;
}
