/*
 * Keeps one device's identity texts in step between its status log, the device list store and the
 * collections appended to its MIB log. Init takes the texts from the status log when that gives
 * both addresses and asks the store otherwise, or when forced. Later steps change the fields in
 * memory, and SaveStatuslog writes them only when the formatted line differs from the stored one.
 * The saved flag tells the destructor to leave the file alone. The folder has to be set before
 * Init, because both file paths are built from it.
 */
#include "log_device.h"

#include <array>
#include <cstring>

#include "common/device_record.h"
#include "common/flag_array.h"
#include "library_bindings.h"
#include "line_reader.h"
#include "log_collector.h"
#include "log_history_file.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "rosterlib/snmp_value_set.h"
#include "safe_names.h"
#include "status_log.h"
#include "text_fields.h"
#include "trace.h"

namespace jobledger {

namespace {

// Four numbers of three digits and three dots make 15 characters.
constexpr size_t kIpLength = 15;
// Six address bytes as two hex digits each, without separators.
constexpr size_t kMacLength = 12;
// Request type of the device list store's identity items: node name, model, location,
// contact, serial number, firmware version, in this order.
constexpr int32_t kIdentityRequest = 4;
// Bounds the count the store reports before any array is sized by it.
constexpr int32_t kMaxIdentityItems = POLL_POSITION_COUNT;
constexpr int32_t kIdentityTextSize = 256;
// Preset for every item before the lookup, so an item the store leaves untouched counts as not
// found.
constexpr uint8_t kItemNotFound = 0xFF;
constexpr int32_t kMaxCharsetSlot = 30;

// Field positions of the status log.
enum StatusField {
  // The numbers are positions in the stored line, so changing one makes existing status logs read
  // wrongly. StatusFields leaves the positions between them empty.
  kName = 0, kType = 1, kLocation = 2, kContact = 3, kSerial = 4, kIp = 5,
  kMac = 12, kUtf8 = 14, kRom = 15, kErrorTable = 16,
};

std::string Cut(const std::string& text) { return CutCharacters(text, kMaxFieldCharacters); }

std::string FirstLine(const std::string& path, bool* readable) {
  std::string first;
  // Stays false when the file gives no line at all; such a file then counts as not readable.
  bool any = false;
  *readable = ForEachLine(path, [&](const std::string& line) {
                first = line;
                any = true;
                return false;
              }) == ReadResult::kRead;
  *readable = *readable && any;
  return first;
}

// The identity texts of the device list store's request type 4, as far as it found them.
int ReadIdentityTexts(const std::string& device_id, std::array<std::string, 6>* texts,
                      std::array<bool, 6>* found) {
  // Two outcomes are kept apart: -1 when the item count cannot be had or is out of range, and 0
  // with nothing marked as found when the later lookups fail. The caller passes in found as all
  // false.
  const DeviceLookups& lookups = DeviceLookupFunctions();
  SnmpValueSet set{};
  if (lookups.oidListInfo(&set, kIdentityRequest) != 0) return -1;
  const int32_t count = set.count;
  // A negative count would turn into a huge size in the vectors below.
  if (count < 0 || count > kMaxIdentityItems) return -1;
  std::vector<int32_t> lengths(count, 0);
  std::vector<uint8_t> errors(count, kItemNotFound);
  std::vector<uint8_t> kinds(count, 0);
  std::vector<int32_t> ids(count, 0);
  std::vector<std::vector<char>> buffers(count, std::vector<char>(kIdentityTextSize, 0));
  std::vector<char*> values(count);
  // The store gets raw pointers into the buffers, so neither the outer nor an inner vector may be
  // resized until the texts are copied out.
  for (int32_t i = 0; i < count; ++i) values[i] = buffers[i].data();
  set.bufferSize = kIdentityTextSize;
  set.lengths = lengths.data();
  set.errors = errors.data();
  set.kinds = kinds.data();
  set.itemIds = ids.data();
  set.values = values.data();
  if (lookups.oidList(kinds.data(), ids.data(), kIdentityRequest) != 0 ||
      lookups.statusByDevInfo(device_id.c_str(), 1, &set) != 0)
    return 0;  // the texts stay as they were
  // The count comes from the store and may be above or below six, while the result arrays hold
  // exactly six.
  for (int32_t i = 0; i < count && i < 6; ++i) {
    if (errors[i] == kItemNotFound) continue;
    (*texts)[i] = std::string(buffers[i].data(), strnlen(buffers[i].data(), kIdentityTextSize));
    (*found)[i] = true;
  }
  return 0;
}

}  // namespace

LogDevice::~LogDevice() {
  // Whoever deletes the device's files sets the saved flag first, as the manager does for a device
  // listed no more; otherwise this write could bring the status log back.
  if (!saved_) SaveStatuslog();
}

int LogDevice::BindLibraries() { return BindDeviceLookups(); }

std::string LogDevice::FilePath(const char* extension) const {
  return folder_ + "/" + device_id_ + extension;
}

int LogDevice::Init(const std::string& device_id, int force) {
  // Checked before the identifier is kept, since it becomes part of both file paths. A refused
  // device has no addresses, so its destructor writes nothing either.
  if (!IsSafeFileName(device_id)) {
    LEDGER_TRACE_ERROR("Init() refused an identifier that cannot name a log file.\n");
    return -1;
  }
  device_id_ = device_id;
  // The status log is loaded even when force is set: texts the store does not find then keep their
  // stored value.
  if (LoadStatuslog() == 0 && force == 0) return 0;
  if (SetDeviceID() != 0) return -1;
  // A failed write does not fail Init; the destructor tries again unless the saved flag has been
  // set.
  SaveStatuslog();
  return 0;
}

std::vector<std::string> LogDevice::StatusFields() const {
  std::vector<std::string> fields(kStatusLogFieldCount);
  fields[kName] = name_;
  fields[kType] = device_type_;
  fields[kLocation] = location_;
  fields[kContact] = contact_;
  fields[kSerial] = serial_number_;
  fields[kIp] = ip_address_;
  fields[kMac] = mac_address_;
  fields[kUtf8].assign(1, utf8_texts_ ? '1' : '0');
  fields[kRom] = rom_version_;
  fields[kErrorTable] = std::to_string(error_table_type_);
  return fields;
}

void LogDevice::TakeStatusFields(const std::vector<std::string>& fields) {
  // A line with fewer fields than expected gives empty texts instead of reading past the end. With
  // six fields, positions 0 to 5, the MAC address at 12 comes out empty.
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  name_ = Cut(field(kName));
  device_type_ = Cut(field(kType));
  location_ = Cut(field(kLocation));
  contact_ = Cut(field(kContact));
  serial_number_ = Cut(field(kSerial));
  ip_address_ = CutBytes(field(kIp), kIpLength);
  mac_address_ = CutBytes(field(kMac), kMacLength);
  // Any number but 0 becomes 1, so a stored 2 is written back as 1.
  utf8_texts_ = ReadDecimal(field(kUtf8)) != 0 ? 1 : 0;
  rom_version_ = Cut(field(kRom));
  error_table_type_ = static_cast<int32_t>(ReadDecimal(field(kErrorTable)));
}

int LogDevice::LoadStatuslog() {
  bool readable = false;
  const std::string line = FirstLine(StatusLogPath(), &readable);
  if (!readable || line.empty()) return -1;
  const std::vector<std::string> fields = ParseStatusLine(line);
  TakeStatusFields(fields);
  // The line is kept as read, before missing fields are filled in, so that the next save sees the
  // difference and writes the completed line.
  stored_status_line_ = line;
  // The result is not needed here: for a device that is not listed, SetDeviceID clears both
  // addresses and the check below fails.
  if (fields.size() < kStatusLogFieldCount) SetDeviceID();
  if (ip_address_.empty() || mac_address_.empty()) {
    LEDGER_TRACE_ERROR("LoadStatuslog() no address. deviceid[%s]\n", device_id_.c_str());
    return -1;
  }
  return 0;
}

int LogDevice::SaveStatuslog() {
  // A device without both addresses never overwrites the status log it already has.
  if (ip_address_.empty() || mac_address_.empty()) {
    LEDGER_TRACE_ERROR("SaveStatuslog() no address. deviceid[%s]\n", device_id_.c_str());
    return -1;
  }
  // Compared first: most devices are saved unchanged, and the folder check is a file
  // system call for each of them.
  const std::string line = FormatStatusLine(StatusFields());
  if (line == stored_status_line_) return 0;  // the file holds it already
  if (!IsSafeFileName(device_id_) || !IsRealFolder(folder_)) return -1;
  if (plat::ReplaceFileContents(StatusLogPath(), line) != 0) return -1;
  // Set only after the write succeeded, so a failed write is tried again at the next save.
  stored_status_line_ = line;
  return 0;
}

int LogDevice::SetDeviceID() {
  if (BindDeviceLookups() != 0) return -1;
  const DeviceLookups& lookups = DeviceLookupFunctions();
  // Room for the longest address text, 12 and 15 characters, and a terminating zero.
  char mac[13] = {};
  char ip[16] = {};
  uint8_t kind = 0;
  DeviceRecord record{};
  if (lookups.deviceAddressFromId(device_id_.c_str(), mac, ip, nullptr, &kind, &record) != 0) {
    // With empty addresses SaveStatuslog refuses to write, so the file on disk stays as it is.
    ip_address_.clear();
    mac_address_.clear();
    LEDGER_TRACE_ERROR("SetDeviceID() not in the device list. deviceid[%s]\n", device_id_.c_str());
    saved_ = 1;
    return -1;
  }
  // Reads at most 12 characters, even if no terminating zero was written.
  mac_address_ = std::string(mac, strnlen(mac, sizeof mac - 1));
  ip_address_ = std::string(ip, strnlen(ip, sizeof ip - 1));
  utf8_texts_ = 0;
  // Slots count from 1 and flags from 0: slot 3 reads flag 2. Slot 0 or a slot above 30 has no
  // flag and leaves the texts marked as not UTF-8.
  if (record.charsetSlot >= 1 && record.charsetSlot <= kMaxCharsetSlot) {
    FlagArray flags(record.utf8Flags, kMaxCharsetSlot);
    utf8_texts_ = flags.Get(record.charsetSlot - 1) ? 1 : 0;
  }
  std::array<std::string, 6> texts;
  std::array<bool, 6> found{};
  if (ReadIdentityTexts(device_id_, &texts, &found) != 0) return -1;
  // Must keep the order of the items of request type 4, because the texts are matched to the
  // fields by position alone.
  std::string* targets[6] = {&name_, &device_type_, &location_, &contact_, &serial_number_,
                             &rom_version_};
  for (int i = 0; i < 6; ++i)
    if (found[i]) *targets[i] = Cut(texts[i]);
  // This lookup is optional. Without it the type loaded from the status log stays, and presetting
  // type keeps the old value if the call writes nothing.
  if (lookups.errorTableType != nullptr) {
    int32_t type = error_table_type_;
    lookups.errorTableType(&record, &type);
    error_table_type_ = type;
  }
  return 0;
}

int LogDevice::ChangeDeviceID(const std::string& new_id, const char* name, const char* model,
                              const char* location, const char* contact, const char* serial,
                              const char* ip, const char* mac) {
  LEDGER_TRACE_ERROR("ChangeDeviceID() newdeviceid[%s], serial[%s], ip[%s], mac[%s], old[%s]\n",
                     new_id.c_str(), serial ? serial : "", ip ? ip : "", mac ? mac : "",
                     MibLogPath().c_str());
  if (!IsSafeFileName(new_id)) return -1;
  // Both old paths are taken before the identifier changes, because the path methods build them
  // from device_id_.
  const std::string old_mib = MibLogPath();
  const std::string old_status = StatusLogPath();
  const std::string old_id = device_id_;
  device_id_ = new_id;
  if (new_id != old_id && IsRealFolder(folder_)) {
    // Never over an existing file: another device's logs must not be lost.
    if (plat::MoveFileNoReplaceWriteThrough(old_mib, MibLogPath()) != 0)
      LEDGER_TRACE_ERROR("ChangeDeviceID() rename failed. [%s]\n", old_mib.c_str());
    // Tried even when the first move failed; the two files are renamed independently.
    if (plat::MoveFileNoReplaceWriteThrough(old_status, StatusLogPath()) != 0)
      LEDGER_TRACE_ERROR("ChangeDeviceID() rename failed. [%s]\n", old_status.c_str());
  }
  // If no status log exists under the new name, the stored line stays empty and the next save
  // writes the file.
  stored_status_line_.clear();
  LoadStatuslog();
  // The given texts are applied after the load so that they win over the file's. They are not
  // written here but by the next SaveStatuslog, at the latest in the destructor if the saved flag
  // is clear.
  if (name != nullptr) name_ = Cut(name);
  if (model != nullptr) device_type_ = Cut(model);
  if (location != nullptr) location_ = Cut(location);
  if (contact != nullptr) contact_ = Cut(contact);
  if (serial != nullptr) serial_number_ = Cut(serial);
  if (ip != nullptr) ip_address_ = CutBytes(ip, kIpLength);
  if (mac != nullptr) mac_address_ = CutBytes(mac, kMacLength);
  return 0;
}

CollectTarget LogDevice::Target() const {
  CollectTarget target;
  target.deviceId = device_id_;
  target.ipAddress = ip_address_;
  target.macAddress = mac_address_;
  target.serialNumber = serial_number_;
  target.utf8Texts = utf8_texts_;
  target.errorTableType = error_table_type_;
  target.extendedItems = extended_items_;
  return target;
}

int LogDevice::Collect() {
  if (ip_address_.empty() || BindSnmpManager() != 0) {
    saved_ = 1;
    return -1;
  }
  CollectedLog log;
  // A device that did not answer is no failure here: its record is appended too, with the
  // connection error marked.
  CollectDeviceLog(Target(), &log);
  return AppendCollected(log);
}

int LogDevice::AppendCollected(const CollectedLog& log) {
  // A record without an answer must not replace the stored location, contact and firmware version.
  if (log.answered) {
    location_ = Cut(log.location);
    contact_ = Cut(log.contact);
    rom_version_ = Cut(log.firmwareVersion);
    SaveStatuslog();
    saved_ = 1;
  }
  // The two lists run in parallel: each name must be pushed together with its value, or the
  // columns shift.
  std::vector<std::string> names = {"DATE", "CONNECTION_ERROR"};
  std::vector<std::string> values = {log.date, log.connectionError ? "*" : ""};
  const int groups = extended_items_ ? kCollectedGroupCount : kStandardGroupCount;
  for (int g = 0; g < groups; ++g) {
    for (const LogItemValue& item : log.groups[g]) {
      names.push_back(item.name);
      values.push_back(item.value);
    }
  }
  // The folder is checked first, so Append does not run when it is not a real folder.
  if (!IsRealFolder(folder_) ||
      LogHistoryFile(history_limit_).Append(MibLogPath(), names, values) != 0) {
    saved_ = 1;
    return -1;
  }
  return 0;
}

int LogDevice::GetDeviceColumns(std::vector<std::string>* names,
                                std::vector<std::string>* values) {
  names->clear();
  values->clear();
  // Reloading replaces texts changed in memory but not yet saved. On failure both lists stay
  // empty.
  if (LoadStatuslog() != 0) return -1;
  *names = {"NAME", "DEVICE_TYPE", "IP_ADDRESS", "LOCATION", "CONTACT", "SERIAL_NUMBER",
            "ROM_VERSION", "MAC_ADDRESS"};
  *values = {name_, device_type_, ip_address_, location_, contact_, serial_number_,
             rom_version_, mac_address_};
  return 0;
}

int LogDevice::ReadMibLog(std::vector<std::string>* names,
                          std::vector<std::vector<std::string>>* records) const {
  return LogHistoryFile(history_limit_).ReadAll(MibLogPath(), names, records);
}

int LogDevice::ReadMibLogLines(std::vector<std::string>* names,
                               std::vector<std::string>* lines) const {
  return LogHistoryFile(history_limit_).ReadRecordLines(MibLogPath(), names, lines);
}

int LogDevice::ReadLastMibRecord(std::vector<std::string>* names,
                                 std::vector<std::string>* values) const {
  return LogHistoryFile(history_limit_).ReadLast(MibLogPath(), names, values);
}

int LogDevice::ClearMibLog() {
  // The result of the write is dropped: 0 is returned whether or not the file was emptied.
  if (IsRealFolder(folder_)) plat::ReplaceFileContents(MibLogPath(), std::string());
  return 0;
}

int LogDevice::WriteOldVersionLog(const OldVersionTexts& texts, std::string* out) const {
  *out += texts.caption + "\r\n";
  *out += "\"" + name_ + "\"," + device_type_ + "," + ip_address_ + ",\"" + location_ + "\",\"" +
          contact_ + "\"," + serial_number_ + "," + mac_address_ + "\r\n";
  // Gathered apart from the output, so a log that cannot be read adds neither title nor partial
  // records. A readable log without records still gets its title.
  std::string records;
  const ReadResult read = ForEachLine(MibLogPath(), [&](const std::string& line) {
    if (!line.empty()) records += line + "\r\n";
    return true;
  });
  if (read == ReadResult::kRead) *out += texts.title + "\r\n" + records;
  return 0;
}

}  // namespace jobledger
