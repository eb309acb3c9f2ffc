// The CSV export "list.csv" of the committed list: a header of the column names, then one
// row per record. Rows are appended one at a time under their own lock, so that several
// writers never interleave within a row.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "catalog_link.h"
#include "common/library_utils.h"
#include "common/locks.h"
#include "common/message_manager.h"
#include "exports.h"
#include "jobledger_link.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "settings_link.h"
#include "status_text.h"

namespace {

constexpr int32_t kCsvLanguage = 1;
constexpr char kNoUpdateTime[] = "--:--:--";

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

template <size_t N>
std::string Slot(const char (&slot)[N]) {
  return std::string(slot, strnlen(slot, N));
}

std::string Message(const char* id) { return Get_MessageText(id, kCsvLanguage); }

// The header line, in the order of the row fields: items 0..13, the four supply columns
// 15..18 when they are shown, then the update time (14). The network-card name (11) has a
// field in every row, so it has its header too. 0, or -1 (column items missing).
int WriteHeader(FILE* out, bool toner_columns) {
  int count = 0;
  if (ReadColumnItemCount(&count) != 0) return -1;
  std::vector<int> order;
  for (int j = 0; j < count && j <= 13; ++j) order.push_back(j);
  if (toner_columns) {
    for (int j = 15; j < count && j <= 18; ++j) order.push_back(j);
  }
  if (count > 14) order.push_back(14);
  for (int j = 19; j < count; ++j) order.push_back(j);
  std::string line;
  for (int j : order) {
    std::string message_id;
    if (ReadColumnItemName(j, &message_id) < 0 && message_id.empty()) return -1;
    line += Quoted(Message(message_id.c_str())) + ",";
  }
  line += "\n";
  return fwrite(line.data(), 1, line.size(), out) == line.size() ? 0 : -1;
}

// A device that never answered a status check has no update time.
std::string UpdateTimeText(const DeviceRecord& r) {
  if (!HasAnsweredPoll(r)) return kNoUpdateTime;
  std::tm t = {};
  t.tm_sec = r.updateTime[0];
  t.tm_min = r.updateTime[1];
  t.tm_hour = r.updateTime[2];
  t.tm_mday = r.updateTime[3];
  t.tm_mon = r.updateTime[4];
  t.tm_year = r.updateTime[5];
  t.tm_isdst = r.updateTime[8];
  std::time_t when = std::mktime(&t);
  if (when == 0 || when == static_cast<std::time_t>(-1)) return kNoUpdateTime;
  char text[64];
  std::strftime(text, sizeof text, "%H:%M %b. %d, %Y", &t);
  return text;
}

// One row. -1 only when the catalog cannot be had at all.
int BuildRow(DeviceListObject* object, DeviceRecord record, std::string* row) {
  char text[256];
  uint8_t found = 0;
  *row += Quoted(Slot(record.nodeName)) + ",";
  *row += Quoted(record.modelName[0] != '\0' ? Slot(record.modelName) : Message("MES000010100")) + ",";
  RenderItem(&record, kCsvLanguage, 0, 5007, &found, text);
  *row += Quoted(text) + ",";
  char ip[17];
  char ipx[23];
  CopySlotText(record.ipAddress, ip);
  CopySlotText(record.ipxAddress, ipx);
  bool default_address = false;
  bool link_local = false;
  CheckUnconfigured(ip, ipx, record.deviceKind, record.useLocalAddress, record.referenceAddress,
                    &default_address, &link_local);
  std::string address = default_address ? Message("MES000006000")
                        : link_local     ? Message("MES000006001")
                                         : std::string(ip);
  *row += Quoted(address) + ",";
  char device_id[kDeviceIdLength + 1];
  RecordDeviceId(record, device_id);
  *row += Quoted(object->log.IsLogDevice(device_id) ? "*" : "") + ",";
  *row += Quoted(Slot(record.itemText16)) + ",";
  *row += Quoted(Slot(record.itemText5004)) + ",";
  *row += Quoted(Slot(record.serialNumber)) + ",";
  if (record.itemValue5019 != kNoValue32) *row += "\"" + std::to_string(record.itemValue5019) + "\"";
  *row += ",";
  RenderItem(&record, kCsvLanguage, 3, 1, &found, text);
  *row += Quoted(text) + ",";
  *row += Quoted(Slot(record.firmwareVersion)) + ",";
  // The network-card name: a device the catalog has no name for still gets its (empty)
  // field, so that every later field stays under its header.
  int nic = RenderItem(&record, kCsvLanguage, 3, 4, &found, text);
  if (nic < 0) return -1;
  *row += Quoted(found ? text : "") + ",";
  if (record.memorySize != kNoValue32) {
    *row += "\"" + std::to_string(record.memorySize / 1048576) + "\"";
  }
  *row += ",";
  RenderItem(&record, kCsvLanguage, 3, 5, &found, text);
  *row += Quoted(text);
  if (object->tonerColumns) {
    for (int32_t level : record.supplyLevels) {
      *row += ",";
      *row += (record.answered && level != kSupplyNotReported)
                  ? "\"" + std::to_string(level) + "\""
                  : std::string("\"\"");
    }
  }
  *row += "," + Quoted(UpdateTimeText(record)) + "\n";
  return 0;
}

// Appends one row to "list.csv" under the CSV lock.
int AppendRow(const std::string& row) {
  LockHandle lock = nullptr;
  bool existed = true;
  while (true) {
    if (Create_GlobalMutex(&lock, kCsvFileLockName, &existed) != 0) return -1;
    if (!existed) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FILE* out = OpenListFile(kCsvFile, "ab");
  int result = -1;
  if (out != nullptr) {
    result = fwrite(row.data(), 1, row.size(), out) == row.size() ? 0 : -1;
    if (fclose(out) != 0) result = -1;
  }
  Release_GlobalMutex(&lock);
  return result;
}

}  // namespace

extern "C" int32_t Make_CSVListFile(int32_t unused1, int32_t unused2) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)unused1;
    (void)unused2;
    ScopedDeviceList list;
    if (!list) return -1;
    // An export that cannot write its file has written nothing: that is a failure, not 0.
    FILE* out = OpenListFile(kCsvFile, "wb");
    if (out == nullptr) return -1;
    int header = WriteHeader(out, list.get()->tonerColumns);
    if (fclose(out) != 0 && header == 0) header = -1;
    if (header != 0) return header;
    // One reference on the catalog for the whole export, so that the per-row name lookups
    // do not map and unmap the library again for every device.
    LibraryModule catalog = Load_Library("oidcatalog.dll");
    ListReaderLock lock;
    BringListFileIntoUserFolder();
    FILE* in = OpenListFile(kCommittedListFile, "rb");
    if (in == nullptr) {
      if (catalog != nullptr) Free_Library(catalog);
      return -1;
    }
    int result = 0;
    DeviceRecord record;
    while (result == 0 && ReadRecord(in, &record)) {
      std::string row;
      result = BuildRow(list.get(), record, &row);
      if (result == 0) result = AppendRow(row);
    }
    fclose(in);
    if (catalog != nullptr) Free_Library(catalog);
    return result;
  });
}
