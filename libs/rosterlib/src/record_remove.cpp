#include <cstdio>
#include <cstring>

#include "common/user_folder.h"
#include "jobledger_link.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "record_writes.h"

namespace {

constexpr char kNoMacDigits[] = "000000000000";

// Creates "tmp.dat" anew (empty). 0 or -1.
int EmptyWorkingList() {
  FILE* file = OpenListFile(kWorkingListFile, "wb");
  if (file == nullptr) return -1;
  if (fclose(file) != 0) return -1;
  MarkWorkingListChanged();
  return 0;
}

}  // namespace

int RemoveDeviceRecord(const char* key) {
  int result;
  bool emptied = false;
  {
    ListWriterLock lock;
    if (!lock.held()) return -1;
    if (key == nullptr) {
      result = EmptyWorkingList();
      emptied = result == 0;
    } else {
      if (strnlen(key, kDeviceKeyLength) < kDeviceKeyLength) return -1;
      FILE* file = OpenListFile(kWorkingListFile, "r+b");
      if (file == nullptr) return -1;
      // A key without MAC digits names every MAC-less record of that serial number.
      bool every_match = std::strncmp(key + kSerialKeyLength, kNoMacDigits, 12) == 0;
      bool matched = false;
      result = 0;
      DeviceRecord record;
      while (ReadRecord(file, &record)) {
        if (!RecordMatchesKey(record, key)) continue;
        matched = true;
        record.present = 0;
        if (!RewriteLastReadRecord(file, record)) result = -1;
        MarkWorkingListChanged();
        if (!every_match) break;
      }
      fclose(file);
      if (!every_match && !matched) result = -1;
    }
  }
  // The print log manager's list is emptied only together with the working list: when the
  // working list could not be emptied, its devices are all still there.
  if (emptied) DeleteAllLogDevices();
  return result;
}
