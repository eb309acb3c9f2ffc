// Exports of the filters and the filtered device lists.
#include <cstring>
#include <string>

#include "common/export_guard.h"
#include "common/locks.h"
#include "config_file_manager.h"
#include "filter_list_object.h"
#include "filter_store.h"
#include "prefstore/prefstore_api.h"

using namespace prefstore;

namespace {

// Exposes filters and filtered device lists through a C interface. The device-list exports turn a
// handle into a FilterList, build it when needed and copy single values or records out of it. The
// filter exports work on the stored filters instead, and those that take a handle ignore it.
// Exports that touch the filter file directly hold kFilterFileLock while they do so. New or edited
// filters arrive in one of two caller layouts, are converted to a common FilterRequest and go on
// to AddOrReplaceFilter.
constexpr int kLookupLanguage = 1;
constexpr size_t kFilterNameBuffer = 256;
constexpr size_t kConditionAddressSize = 33;   // an address entry with its ", "

// The size must be at least 1, since size - 1 would wrap round for 0. Longer text is cut to leave
// room for the terminator.
void CopyText(const std::string& text, char* out, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The object behind the handle, built with all devices when nothing was built yet.
int BuiltList(PrefFilterListHandle handle, FilterList** list) {
  *list = LookupFilterList(handle);
  // An unknown handle gives -1; otherwise the result of EnsureBuilt is passed up, and callers stop
  // on anything but 0. On 0 the list pointer is set and can be used without another check.
  if (*list == nullptr) return -1;
  return (*list)->EnsureBuilt();
}

// Gathers the fields that both caller layouts share. The addresses are left empty here because the
// layouts store them differently, so each export fills them in before handing the request on.
FilterRequest RequestFrom(char edit, uint16_t number, uint32_t mask, const char* name,
                          uint8_t password_flag, char new_password, const char* password,
                          uint8_t address_kind, uint8_t combine, uint8_t ignore_case,
                          const char* const* conditions) {
  FilterRequest r;
  // Only the value 1 counts as set here and for new_password, so 2 means no edit; the password
  // flag and ignore_case accept any nonzero value.
  r.edit = edit == 1;
  r.number = number;
  r.kindMask = mask;
  r.name = FieldText(name, 31);
  r.passwordFlag = password_flag != 0;
  r.newPassword = new_password == 1;
  r.password = FieldText(password, 256);
  r.addressKind = address_kind;
  r.combineMode = combine;
  r.ignoreCase = ignore_case != 0;
  r.conditions = conditions;
  return r;
}

}  // namespace

// Success is 1 and failure 0, the other way round from most exports here, which is why the guard's
// fallback is 0 as well.
PREFSTORE_API int FilterList_CreateObject(PrefFilterListHandle* handle) {
  return common::GuardExport(0, [&]() -> int {
    if (handle == nullptr) return 0;
    {
      // The inner block releases the lock before the list object is created. When the lock can't
      // be had, only the preparation of the file is skipped; the object is still created.
      GlobalLockGuard lock(kFilterFileLock);
      if (lock.held()) EnsureFilterFile();
    }
    *handle = CreateFilterList();
    return *handle != 0 ? 1 : 0;
  });
}

PREFSTORE_API void FilterList_ReleaseObject(PrefFilterListHandle handle) {
  common::GuardExportVoid([&] { ReleaseFilterList(handle); });
}

PREFSTORE_API int FilterList_GetDeviceList(int32_t filter, int32_t language, PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    // Builds the list right away for the given filter, so the reading exports called later with
    // this handle find it built and don't fall back to all devices.
    FilterList* list = LookupFilterList(handle);
    if (list == nullptr) return -1;
    return list->BuildByNumber(filter, language);
  });
}

PREFSTORE_API int FilterList_GetDeviceListFromName(const char* filter_name, int32_t language,
                                                   PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    FilterList* list = LookupFilterList(handle);
    // An unknown handle gives 0 here, while FilterList_GetDeviceList gives -1 for it.
    if (list == nullptr) return 0;
    // Only -1 from BuildByName is passed on as a failure; its other results become 0. A null name
    // is replaced by an empty text so that no null goes into the lookup.
    return list->BuildByName(filter_name ? filter_name : "", language) == -1 ? -1 : 0;
  });
}

PREFSTORE_API int FilterList_GetNumOfDevices(int32_t* count, PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    FilterList* list = nullptr;
    // Asking for the count may itself trigger the build, so this call can take as long as building
    // the whole list.
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    if (count != nullptr) *count = int32_t(list->devices.size());
    return 0;
  });
}

PREFSTORE_API int FilterList_GetDeviceStatusByIndex(int32_t index, void* out,
                                                    PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    DeviceRecord* record = static_cast<DeviceRecord*>(out);
    FilterList* list = nullptr;
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    // The sign is tested before the cast, because a negative index would turn into a huge size_t.
    // With 3 devices the valid indexes are 0 to 2. A null record is an error here, unlike in
    // FilterList_GetDeviceStatus.
    if (index < 0 || size_t(index) >= list->devices.size() || record == nullptr) return -1;
    *record = list->devices[size_t(index)];
    return 0;
  });
}

PREFSTORE_API int FilterList_GetDeviceStatus(const char* device_key, void* out,
                                             PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    DeviceRecord* record = static_cast<DeviceRecord*>(out);
    // An empty key is refused before BuiltList, so it never causes a list to be built.
    if (device_key == nullptr || device_key[0] == '\0') return -1;
    FilterList* list = nullptr;
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    const DeviceRecord* found = list->FindByKey(device_key);
    // A key that is not in the list still gives 0 and leaves the output untouched. Callers who
    // need to tell the cases apart can ask FilterList_IsExistDevice.
    if (found != nullptr && record != nullptr) *record = *found;
    return 0;
  });
}

PREFSTORE_API int FilterList_IsExistDevice(const char* device_key, char* found, PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    if (device_key == nullptr || device_key[0] == '\0') return -1;
    FilterList* list = nullptr;
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    // Absence is a normal answer: the result stays 0 and only found says whether the device is
    // there.
    const bool exists = list->FindByKey(device_key) != nullptr;
    if (found != nullptr) *found = exists ? 1 : 0;
    return 0;
  });
}

PREFSTORE_API int FilterList_GetDeviceId(int32_t index, int32_t size, char* device_id,
                                         PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    FilterList* list = nullptr;
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    if (index < 0 || size_t(index) >= list->devices.size()) return -1;
    // A missing or too small buffer gives 0 with nothing written; the extra byte is for the
    // terminator. The index was checked before this, so a bad index gives -1 whatever the buffer.
    if (size < int32_t(kDeviceIdLength + 1) || device_id == nullptr) return 0;
    const DeviceRecord& r = list->devices[size_t(index)];
    // The texts are built with the size of their record fields as the limit, and stay in local
    // strings because BuildDeviceId takes plain pointers to them.
    const std::string serial = FieldText(r.serialNumber, sizeof r.serialNumber);
    const std::string ip = FieldText(r.ipAddress, sizeof r.ipAddress);
    return BuildDeviceId(serial.c_str(), r.macAddress, ip.c_str(), size, device_id) == 0 ? 0 : -1;
  });
}

PREFSTORE_API int FilterList_GetTimestamp(int32_t* time, char* valid, PrefFilterListHandle handle) {
  return common::GuardExport(-1, [&]() -> int {
    FilterList* list = nullptr;
    const int built = BuiltList(handle, &list);
    if (built != 0) return built;
    // The time is handed out even when it is not valid, so it has to be read together with the
    // valid flag.
    if (time != nullptr) *time = list->timeStamp;
    if (valid != nullptr) *valid = list->timeValid ? 1 : 0;
    return 0;
  });
}

PREFSTORE_API int FilterList_GetNumOfFilters(int16_t* count, PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    int entries = 0;
    const int result = CountFilters(&entries);
    // The count is one more than the stored entries: 4 entries give 5. A failed count reports 1
    // and keeps its error as the result.
    if (count != nullptr) *count = int16_t(result == 0 ? entries + 1 : 1);
    return result;
  });
}

PREFSTORE_API int FilterList_GetFilterName(int32_t filter, int32_t language, char* found, char* name,
                                           PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    // Cleared first so that the early returns below leave a definite answer.
    if (found != nullptr) *found = 0;
    std::string text;
    const int result = FilterNameOf(filter, language, &text);
    // Three outcomes: a negative result becomes -1, 1 delivers the name, and anything else means
    // no such filter, which gives 0 with found at 0 and the name buffer untouched. The buffer must
    // hold 256 bytes.
    if (result < 0) return -1;
    if (result == 1) {
      if (found != nullptr) *found = 1;
      if (name != nullptr) CopyText(text, name, kFilterNameBuffer);
    }
    return 0;
  });
}

PREFSTORE_API int FilterList_GetFilterHeader(int32_t filter, void* header_out, int32_t* address_count,
                                             void* block_out, PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    auto* header = static_cast<FilterHeader*>(header_out);
    auto* block = static_cast<FilterConditionBlock*>(block_out);
    // Filter 0 succeeds without opening the file and without writing an output, so the caller's
    // variables keep their earlier values.
    if (filter == 0) return 0;
    GlobalLockGuard lock(kFilterFileLock);
    // The order matters: EnsureFilterFile runs only once the lock is held, and the lock lasts
    // until the return, so the entry is read from the file under the same lock.
    if (!lock.held() || EnsureFilterFile() != 0) return -1;
    FilterEntry entry;
    if (FindFilterEntry(filter, &entry) != 1) return -1;
    if (header != nullptr) *header = entry.header;
    if (address_count != nullptr) *address_count = int32_t(entry.body.addresses.size());
    if (block != nullptr) *block = entry.body.block;
    return 0;
  });
}

PREFSTORE_API int FilterList_GetFilterConditionSize(int32_t filter, int32_t, const char* kind_name,
                                                    int32_t* size, PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    // The kind name is resolved first, so an unknown kind gives -1 even for filter 0.
    const int kind = FilterKindIndex(kind_name);
    if (kind < 0 || size == nullptr) return -1;
    *size = 0;
    if (filter == 0) return 0;
    std::vector<std::string> texts;
    size_t addresses = 0;
    if (FilterConditionTexts(filter, kind, &texts, &addresses) != 1) return -1;
    // The first texts are the addresses, counted at a fixed size each; the rest count their length
    // plus 2 for the separator, and 1 is added for the terminator. Two addresses and one text of 5
    // characters give 33 * 2 + 1 + 7 = 74. Keep this in step with the joining in
    // FilterList_GetFilterCondition, which needs a buffer of this size.
    size_t total = kConditionAddressSize * addresses + 1;
    for (size_t i = addresses; i < texts.size(); ++i) total += texts[i].size() + 2;
    *size = int32_t(total);
    return 0;
  });
}

PREFSTORE_API int FilterList_GetFilterCondition(int32_t filter, int32_t, const char* kind_name,
                                                int32_t size, char* text, PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    const int kind = FilterKindIndex(kind_name);
    // A size of 0 or less is refused here, as CopyText and the write of the first byte need room
    // for at least one character.
    if (kind < 0 || text == nullptr || size <= 0) return -1;
    text[0] = '\0';
    if (filter == 0) return 0;
    std::vector<std::string> texts;
    size_t addresses = 0;
    if (FilterConditionTexts(filter, kind, &texts, &addresses) != 1) return -1;
    std::string joined;
    // Skipping does not end the loop, so a later, shorter text may still get in. With size 10,
    // "abcd" takes 6 characters, "efgh" would need 13 and is skipped, and "i" needs exactly 10,
    // giving "abcd, i, ". The last separator stays in the result.
    for (const std::string& t : texts) {
      // A text that would not fit with its separator and the terminator is left out.
      if (joined.size() + t.size() + 2 + 1 > size_t(size)) continue;
      joined += t + ", ";
    }
    CopyText(joined, text, size_t(size));
    return 0;
  });
}

PREFSTORE_API int FilterList_IsNeedFilterPassword(int32_t filter, char* flag, PrefFilterListHandle) {
  return common::GuardExport(-1, [&]() -> int {
    // Passes no password or token, since only the protection state is wanted; the proof is thrown
    // away. The starting value is never reported on failure, because a nonzero result returns
    // before the flag is written.
    bool is_protected = true;
    FilterProof unused;
    const int result =
        CheckFilterPassword(filter, nullptr, nullptr, nullptr, nullptr, &is_protected, &unused);
    if (result != 0) return result;
    if (flag != nullptr) *flag = is_protected ? 1 : 0;
    return 0;
  });
}

PREFSTORE_API int Add_FilterData(const FilterData* data, int32_t language) {
  return common::GuardExport(-1, [&]() -> int {
    if (data == nullptr) return -1;
    FilterRequest r = RequestFrom(data->edit, data->number, data->kindMask, data->name, data->passwordFlag,
                                  data->newPasswordFlag, data->password, data->addressKind,
                                  data->combineMode, data->ignoreCase, data->conditions);
    // Unused address slots are null and are skipped; an empty but non-null text is kept, unlike in
    // Add_FilterData2.
    for (const char* a : data->addresses) {
      if (a != nullptr) r.addresses.emplace_back(a);
    }
    return AddOrReplaceFilter(r, language);
  });
}

PREFSTORE_API int Add_FilterData2(const FilterData2* data, int32_t language) {
  return common::GuardExport(-1, [&]() -> int {
    if (data == nullptr) return -1;
    FilterRequest r = RequestFrom(data->edit, data->number, data->kindMask, data->name, data->passwordFlag,
                                  data->newPasswordFlag, data->password, data->addressKind,
                                  data->combineMode, data->ignoreCase, data->conditions);
    const std::string addresses = data->addresses != nullptr ? data->addresses : "";
    size_t start = 0;
    // Splits at newlines, drops a carriage return at the end of a piece and ignores empty lines.
    // For "a\r\nb" the first piece is "a\r", cut to "a"; start moves to 3, the rest "b" runs to
    // the end, and start becomes 5, past the length of 4, which ends the loop. With start equal to
    // the length, substr is still valid and gives an empty piece.
    while (start <= addresses.size()) {
      size_t end = addresses.find('\n', start);
      if (end == std::string::npos) end = addresses.size();
      std::string piece = addresses.substr(start, end - start);
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      if (!piece.empty()) r.addresses.push_back(piece);
      start = end + 1;
    }
    return AddOrReplaceFilter(r, language);
  });
}

PREFSTORE_API int Delete_FilterData(int32_t filter) {
  return common::GuardExport(-1, [&]() -> int { return DeleteFilter(filter); });
}

PREFSTORE_API int Backup_FilterData(int32_t mode) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard lock(kFilterFileLock);
    // The lock is held for the whole backup, and without it nothing is copied.
    if (!lock.held()) return -1;
    return BackupFilterFile(mode);
  });
}

PREFSTORE_API int Get_FilterIndex(const char* name, char* found, int16_t* number) {
  return common::GuardExport(-1, [&]() -> int {
    if (found != nullptr) *found = 0;
    int n = 0;
    // Takes no language from the caller: the name is searched in the fixed kLookupLanguage. A name
    // that isn't found is no error and shows only in found.
    const int result = FindFilterByName(name ? name : "", kLookupLanguage, &n);
    if (result < 0) return -1;
    if (result == 1) {
      if (found != nullptr) *found = 1;
      if (number != nullptr) *number = int16_t(n);
    }
    return 0;
  });
}

PREFSTORE_API int Is_FilterExist(const char* name, char* found) {
  // The result is 0 for a missing name too; the answer is in found. The null stands for the
  // number, which isn't wanted.
  return common::GuardExport(-1, [&]() -> int { return Get_FilterIndex(name, found, nullptr); });
}

PREFSTORE_API int Get_FilterName(int32_t filter, char* name) {
  return common::GuardExport(-1, [&]() -> int {
    char found = 0;
    // The handle of 0 does no harm because the called export never uses it. Its found flag is
    // dropped here, so for an unknown filter the caller sees 0 and an unchanged name buffer.
    return FilterList_GetFilterName(filter, kLookupLanguage, &found, name, 0);
  });
}
