// Status type of a device (from its model file's "<Error>" rows or the built-in rules) and
// the error-text table its status texts use.
#include <cstdlib>
#include <string>

#include "catalog_file.h"
#include "common/device_record.h"
#include "common/number_text.h"
#include "device_info_manager.h"

namespace catalog {
namespace {

// Host Resources MIB device status and printer status values the rules name.
constexpr int kDeviceRunning = 2;
constexpr int kDeviceWarning = 3;
constexpr int kDeviceDown = 5;
constexpr int kPrinterOther = 1;
constexpr int kPrinterPrinting = 4;
constexpr int kPrinterWarmUp = 5;

// First octet of the printer MIB's detected error state.
constexpr uint8_t kServiceRequested = 0x01;
constexpr uint8_t kJammed = 0x04;
constexpr uint8_t kDoorOpen = 0x08;
constexpr uint8_t kNoToner = 0x10;
constexpr uint8_t kLowToner = 0x20;
constexpr uint8_t kNoPaper = 0x40;

// Applies the error bits in their order of precedence; the first bit set decides.
void ApplyErrorBits(uint8_t bits, int variant, int32_t* type, int32_t* sub_type) {
  if (bits & kServiceRequested) {
    // For variant 2 the service bit never changes the type: an error gets sub-type 14, a warning
    // keeps its sub-type 2. Either way the remaining bits are not examined.
    if (variant == 2) {
      if (*type == kStatusError) *sub_type = 14;
      return;
    }
    *sub_type = 14;
    *type = kStatusError;
    return;
  }
  if (bits & kDoorOpen) { *sub_type = 12; *type = kStatusError; return; }
  if (bits & kNoToner) { *sub_type = 4; *type = kStatusError; return; }
  if (bits & kJammed) { *sub_type = 11; *type = kStatusError; return; }
  if (bits & kNoPaper) { *sub_type = 8; *type = kStatusError; return; }
  // Variant 1 keeps the type that the device status gave. The other variants set a warning, which
  // also lowers an earlier error when low toner is the deciding bit.
  if (bits & kLowToner) {
    *sub_type = 9;
    if (variant != 1) *type = kStatusWarning;
  }
}

// The status type from the device status alone, for the row code -2.
int32_t TypeFromDeviceStatus(int32_t device_status) {
  if (device_status == 0 || device_status == kDeviceRunning) return kStatusNormal;
  if (device_status == kDeviceWarning) return kStatusWarning;
  return kStatusError;
}

}  // namespace

// Lets the device and printer status choose a first result, then refines it by the error bits. For
// variant 0, device 3 with printer 3 and octet 0x44 first gives a warning with sub-type 2; the jam
// bit is then tested before the no-paper bit, so the result is an error with sub-type 11.
void BuiltInStatus(const DeviceRecord& record, int variant, int32_t* type, int32_t* sub_type) {
  const int32_t device = record.itemValue5002;
  const int32_t printer = record.itemValue5003;
  bool examine_bits = false;
  *type = kStatusNormal;
  *sub_type = 0;
  if (device == 0) {
  } else if (device == kDeviceRunning) {
    *sub_type = printer == kPrinterPrinting ? 10 : printer == kPrinterOther ? 3 : 0;
  } else if (device == kDeviceWarning) {
    // A printer that is printing counts as normal despite the device warning, and its error bits
    // are not looked at.
    if (printer == kPrinterPrinting) {
      *sub_type = 10;
    } else {
      *sub_type = 2;
      *type = kStatusWarning;
      examine_bits = true;
    }
  } else if (device == kDeviceDown && printer == kPrinterWarmUp) {
    *sub_type = 5;
  } else {
    *sub_type = 1;
    *type = kStatusError;
    // Reached for any device status not named above, and for 5 unless the printer is warming up.
    examine_bits = true;
  }
  if (examine_bits) ApplyErrorBits(record.itemOctets5026[0], variant, type, sub_type);
}

// Takes the first "<Error>" row that applies. With rows "7,1,9" and "-2", an itemValue20017 of 7
// gives type 1 and sub-type 9, and any other value falls to the -2 row. A file that cannot be
// opened leaves both outputs untouched.
int DeviceInfoManager::StatusFromModelFile(const DeviceRecord& record, int32_t* type,
                                           int32_t* sub_type) {
  std::string path;
  int result = FindModelFile(ModelIdentity::FromRecord(record), &path);
  if (result < 0) return result;
  CatalogFile file(path);
  if (!file.is_open()) return result;
  std::string line;
  if (file.SkipToLineContaining("<Error>")) {
    while (file.ReadLine(&line) && !IsTagLine(line)) {
      long code = std::strtol(line.c_str(), nullptr, 10);
      // Codes -1 and -2 apply whatever the device's own code is, so rows after them are never
      // reached; specific codes must stand before them.
      if (code == -1) {
        BuiltInStatus(record, record.deviceKind, type, sub_type);
        return result;
      }
      if (code == -2) {
        *sub_type = 0;
        *type = TypeFromDeviceStatus(record.itemValue5002);
        return result;
      }
      if (code != record.itemValue20017) continue;
      size_t first = line.find(',');
      if (first == std::string::npos) return result;
      *type = static_cast<int32_t>(Parse_Number11(line.c_str() + first + 1));
      size_t second = line.find(',', first + 1);
      // A row with only a type leaves the sub-type as the caller set it.
      if (second != std::string::npos) {
        *sub_type = static_cast<int32_t>(Parse_Number11(line.c_str() + second + 1));
      }
      return result;
    }
  }
  *type = kStatusError;
  *sub_type = 1;
  // Without an applicable row the status is an error with sub-type 1, and the result tells a
  // failed read (-1) from a section that simply had no such row.
  return file.failed() ? -1 : result;
}

int DeviceInfoManager::GetDeviceStatusType(const DeviceRecord* record, int32_t* type,
                                           int32_t* sub_type) {
  if (!record) return -1;
  int32_t own_type = 0;
  int32_t own_sub_type = 0;
  // Null outputs are replaced by locals, so the rule functions can write through both pointers
  // without checking.
  int32_t* type_out = type ? type : &own_type;
  int32_t* sub_out = sub_type ? sub_type : &own_sub_type;
  if (record->deviceKind == 1 || record->deviceKind == 2) {
    return StatusFromModelFile(*record, type_out, sub_out);
  }
  BuiltInStatus(*record, 0, type_out, sub_out);
  return 0;
}

void DeviceInfoManager::GetErrStrTableType(const DeviceRecord* record, int32_t* number) {
  if (!record || !number) return;
  *number = 0;
  // Kinds other than 1 keep table 0.
  if (record->deviceKind != 1) return;
  std::string path;
  if (FindModelFile(ModelIdentity::FromRecord(*record), &path) >= 0) {
    CatalogFile file(path);
    std::string line;
    if (file.is_open() && file.SkipToLineContaining("<ErrStrTable>") && file.ReadLine(&line) &&
        !IsTagLine(line)) {
      long table = std::strtol(line.c_str(), nullptr, 10);
      if (table >= 0 && table <= 98) *number = static_cast<int32_t>(table);
    }
  }
  // Table 0 counts as undecided, whether the file named it, named a number outside 0 to 98 or had
  // no section; itemValue5131 then chooses.
  if (*number != 0) return;
  switch (record->itemValue5131) {
    case 2: *number = 4; break;
    case 3:
    // The byte is compared as a signed number: 1 to 127 give table 2, while 0 and values from 128
    // up give 0.
    case 4: *number = static_cast<int8_t>(record->settingBytes[39]) >= 1 ? 2 : 0; break;
    case 12: *number = 1; break;
    default: break;
  }
}

}  // namespace catalog
