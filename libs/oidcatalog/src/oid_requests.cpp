// The item requests of the OID catalogue.
#include <cstring>
#include <memory>

#include "catalog_file.h"
#include "common/number_text.h"
#include "oid_manager.h"

namespace catalog {
namespace {

// The setting text a selector chooses: 0-1 the entry line, 2-3 the second text, 4-7 the
// third; null for other selectors.
const char* SettingText(const OidRecord& record, int selector, bool* may_be_cut) {
  *may_be_cut = selector >= 2;
  if (selector < 0 || selector >= 8) return nullptr;
  if (selector < 2) return record.settingText0;
  if (selector < 4) return record.settingText1;
  return record.settingText2;
}

}  // namespace

// Each output is optional and is skipped when null. Whatever FindOidRecord leaves in owned is
// released on return, so results are copied out and no pointer into the record leaves the method.
int OidManager::GetOidData(int area, int item_id, int size, char* text, int32_t* first,
                           int32_t* second, int32_t* type) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record) return -1;
  if (text && size > 0) {
    // Clearing the whole buffer also supplies the terminator, since at most size - 1 characters
    // are copied afterwards.
    std::memset(text, 0, static_cast<size_t>(size));
    size_t n = strnlen(record->oidText, sizeof(record->oidText));
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(text, record->oidText, n);
  }
  if (first) *first = record->firstNumber;
  if (second) *second = record->secondNumber;
  if (type) *type = record->valueType;
  return 0;
}

// The length leaves out the terminator, so a buffer that is to take the whole text in GetOidData
// needs one byte more. When there is no record the length is set to -1 as well.
int OidManager::GetOidDataSize(int area, int item_id, int32_t* length) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record) {
    if (length) *length = -1;
    return -1;
  }
  if (length) *length = static_cast<int32_t>(strnlen(record->oidText, sizeof(record->oidText)));
  return 0;
}

int OidManager::GetOidType(int area, int item_id, OidTypeInfo* info) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record || !info) return -1;
  info->itemId = static_cast<uint32_t>(item_id);
  // The first four numbers are narrowed to 16 bits here, while the fifth keeps its 32 bits and
  // becomes unsigned.
  info->firstNumber = static_cast<int16_t>(record->firstNumber);
  info->secondNumber = static_cast<int16_t>(record->secondNumber);
  info->valueType = static_cast<int16_t>(record->valueType);
  info->fourthNumber = static_cast<int16_t>(record->fourthNumber);
  info->fifthNumber = static_cast<uint32_t>(record->fifthNumber);
  return 0;
}

int OidManager::GetSettingInfoSize(int area, int item_id, int selector, int32_t* size) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record) return -1;
  bool may_be_cut = false;
  const char* text = SettingText(*record, selector, &may_be_cut);
  if (!text) return -1;
  // The search is bounded by the field size, so it can't run past the field. A text line missing
  // from the catalogue file was stored as "\r\n", which gives length 2 and a reported size of 3.
  size_t length = strnlen(text, OIDCATALOG_SETTING_TEXT_SIZE);
  // A text that fills its whole field was cut when it was stored.
  if (may_be_cut && length >= OIDCATALOG_SETTING_TEXT_SIZE - 1) return -1;
  if (size) *size = static_cast<int32_t>(length + 1);
  return 0;
}

// Copies the text as stored, including its line end. It doesn't look at may_be_cut, and a buffer
// that is too small is refused rather than filled with a shortened text.
int OidManager::GetSettingInfo(int area, int item_id, int selector, int size, char* out) {
  std::unique_ptr<OidRecord> owned;
  const OidRecord* record = FindOidRecord(area, item_id, &owned);
  if (!record || !out) return -1;
  bool may_be_cut = false;
  const char* text = SettingText(*record, selector, &may_be_cut);
  if (!text) return -1;
  size_t length = strnlen(text, OIDCATALOG_SETTING_TEXT_SIZE);
  // The sign is tested first because a negative size cast to size_t would become a huge value and
  // pass the comparison.
  if (size < 0 || static_cast<size_t>(size) < length + 1) return -1;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return 0;
}

// Scans the system catalogue file anew on each call instead of going through FindOidRecord. From
// an entry line "5,1.3.6,2" it takes "1.3.6" as the text and 2 as the number.
int OidManager::GetSysOidData(int item_id, int size, char* text, int32_t* number) {
  CatalogFile file(kSystemCatalogue);
  if (!file.is_open()) return -1;
  std::string line;
  while (file.ReadLine(&line)) {
    // The second read replaces the tag line with the entry line, so everything below works on the
    // entry.
    if (!Contains(line, "<OID>") || !file.ReadLine(&line)) continue;
    if (Parse_Number11(line.c_str()) != item_id) continue;
    size_t first = line.find(',');
    if (first == std::string::npos) return -1;
    size_t second = line.find(',', first + 1);
    std::string oid = CutLineEnd(line.substr(first + 1, second == std::string::npos
                                                            ? std::string::npos
                                                            : second - first - 1));
    // The search goes on after an entry that is too long, so a later entry with the same id can
    // still answer; otherwise the request ends with -1. The size is checked even when text is
    // null.
    if (oid.size() + 1 > static_cast<size_t>(size < 0 ? 0 : size)) continue;  // does not fit
    if (second == std::string::npos) return -1;
    if (text) std::memcpy(text, oid.c_str(), oid.size() + 1);
    if (number) *number = Parse_Number6(line.c_str() + second + 1);
    return 0;
  }
  return -1;
}

// The length is set to -1 before anything can fail, so every early return leaves that value
// behind.
int OidManager::GetSysOidDataSize(int item_id, int32_t* length) {
  if (length) *length = -1;
  CatalogFile file(kSystemCatalogue);
  if (!file.is_open()) return -1;
  std::string line;
  while (file.ReadLine(&line)) {
    if (!Contains(line, "<OID>") || !file.ReadLine(&line)) continue;
    if (Parse_Number11(line.c_str()) != item_id) continue;
    size_t first = line.find(',');
    if (first == std::string::npos) return -1;
    size_t second = line.find(',', first + 1);
    std::string oid = CutLineEnd(line.substr(first + 1, second == std::string::npos
                                                            ? std::string::npos
                                                            : second - first - 1));
    // This excludes the terminator, while GetSysOidData wants room for it: a length of 5 needs a
    // size of 6.
    if (length) *length = static_cast<int32_t>(oid.size());
    return 0;
  }
  return -1;
}

}  // namespace catalog
