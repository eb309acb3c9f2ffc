#include <cstdio>
#include <cstring>

#include "jobledger_link.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_share_state.h"
#include "record_writes.h"
#include "working_list_session.h"

namespace {

constexpr char kNoMacDigits[] = "000000000000";

// Creates "tmp.dat" anew (empty). 0 or -1.
int EmptyWorkingList() {
  FILE* file = OpenListFile(kWorkingListFile, "wb");
  if (file == nullptr) return -1;
  int result = fclose(file) == 0 ? 0 : -1;
  JournalWorkingListMadeAnew();
  if (result == 0) MarkWorkingListChanged();
  return result;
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
      WorkingListSession list;
      if (!list.ok()) return -1;
      // A key without MAC digits names every MAC-less record of that serial number.
      bool every_match = std::strncmp(key + kSerialKeyLength, kNoMacDigits, 12) == 0;
      bool matched = false;
      result = 0;
      list.ForEachWithKey(key, [&](uint32_t position, DeviceRecord& record) {
        matched = true;
        record.present = 0;
        if (!list.Write(position, record)) result = -1;
        MarkWorkingListChanged();
        return every_match;
      });
      if (!every_match && !matched) result = -1;
    }
  }
  // The print log manager's list is emptied only together with the working list: when the
  // working list could not be emptied, its devices are all still there.
  if (emptied) DeleteAllLogDevices();
  return result;
}
