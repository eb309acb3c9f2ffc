/*
 * Finds one record by key in the working or the committed list, and can then add the log mark and
 * test for an unconfigured address. The search has three outcomes, so that a list that cannot be
 * read is told apart from a missing key: both return -1, but only the first sets the caller's
 * unreadable flag.
 */
#include "record_lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include "committed_list_view.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "record_file_io.h"

namespace {

enum class Found { kYes, kNo, kListNotReadable };

// A key not in "list.dat", or a "list.dat" the open refuses (every reader fails on it).
Found LookupCommitted(const char* key, DeviceRecord* out) {
  if (FindRecordByKey(kCommittedListFile, key, out) == 0) return Found::kYes;
  int fd = OpenUserListFile(kCommittedListFile, O_RDONLY);
  // A file that cannot be opened counts as not found, without the unreadable flag.
  if (fd < 0) return Found::kNo;
  const bool sound = IsCommittedListSound(fd);
  close(fd);
  return sound ? Found::kNo : Found::kListNotReadable;
}

Found LookupIn(const char* key, const LookupOptions& options, DeviceRecord* out) {
  // A refused runtime folder: the list's writers cannot be seen, so nothing is answered.
  if (!IsListStateShared()) return Found::kListNotReadable;
  if (options.source == ListSource::kWorking) {
    return FindRecordByKey(kWorkingListFile, key, out) == 0 ? Found::kYes : Found::kNo;
  }
  if (!options.reader_lock) return LookupCommitted(key, out);
  // Held until this function returns, so it covers the search and also the soundness check after a
  // miss.
  ListReaderLock lock;
  if (!lock.held()) return Found::kListNotReadable;
  return LookupCommitted(key, out);
}

}  // namespace

int LookupRecord(DeviceListObject* object, const char* key, const LookupOptions& options,
                 DeviceRecord* out, uint8_t* unconfigured) {
  if (key == nullptr || out == nullptr) return -1;
  const Found found = LookupIn(key, options, out);
  if (found == Found::kListNotReadable && options.unreadable != nullptr) *options.unreadable = true;
  if (found != Found::kYes) return -1;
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
  // The flag below is stored whatever this returns, so a caller can get -1 together with a filled
  // record.
  int result = CheckUnconfigured(ip, ipx, out->deviceKind, out->useLocalAddress,
                                 out->referenceAddress, &default_address, &link_local);
  *unconfigured = (default_address || link_local) ? 1 : 0;
  return result;
}
