// The device error-state file that the notification manager reads: one line
// "DeviceId,status type,status code,status text" per device of a filtered list.
#include <cstdio>

#include "catalog_link.h"
#include "exports.h"
#include "list_files.h"
#include "list_reader.h"
#include "settings_link.h"

// Fills count and time_stamp as soon as each is known, so both can be set although the call then
// returns -1 and no file is made. A null filter name is passed on as the empty name.
extern "C" int32_t Get_DeviceErrorInfo(const char* file_name, const char* filter_name,
                                       int32_t* count, int32_t* time_stamp) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    FilteredList list;
    if (!list.ok() || !CatalogAvailable() || file_name == nullptr) return -1;
    int result = list.BuildByName(filter_name != nullptr ? filter_name : "", 1);
    if (result != 0) return result;
    int32_t devices = 0;
    result = list.Count(&devices);
    if (result != 0) return result;
    if (count != nullptr) *count = devices;
    int32_t stamp = 0;
    uint8_t valid = 0;
    result = list.Timestamp(&stamp, &valid);
    if (result != 0) return result;
    if (time_stamp != nullptr) *time_stamp = stamp;
    // Checked before the file is opened, so a list without a valid time leaves an existing output
    // file untouched.
    if (!valid) return -1;
    FILE* out = OpenListFile(file_name, "wb");
    if (out == nullptr) return -1;
    for (int32_t i = 0; i < devices; ++i) {
      DeviceRecord record;
      result = list.RecordAt(i, &record);
      // Both breaks still reach fclose and return the error; the lines of the devices before the
      // failing one stay in the file.
      if (result != 0) break;
      char device_id[kDeviceIdLength + 1];
      RecordDeviceId(record, device_id);
      int32_t status_type = 0;
      result = AskDeviceStatusType(record, &status_type);
      if (result != 0) break;
      char status[257];
      CopySlotText(record.statusText, status);
      // The status text is written unquoted and comes last, so a comma in it does not shift the
      // fields before it.
      std::fprintf(out, "%s,%d,%d,%s\n", device_id, status_type, record.statusCode, status);
    }
    fclose(out);
    return result;
  });
}
