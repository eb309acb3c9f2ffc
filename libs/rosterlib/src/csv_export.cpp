// The CSV export "list.csv" of the committed list: a header of the column names, then one
// row per record. The whole export is written under the CSV lock into a new file that
// replaces "list.csv" in one step, so that two exports at once never interleave rows and a
// reader always finds a whole export.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "catalog_link.h"
#include "committed_list_view.h"
#include "common/library_utils.h"
#include "common/locks.h"
#include "common/message_manager.h"
#include "common/spreadsheet_cell.h"
#include "exports.h"
#include "jobledger_link.h"
#include "list_files.h"
#include "list_lock.h"
#include "list_reader.h"
#include "message_text_memo.h"
#include "platform/replace_file.h"
#include "record_file_io.h"
#include "settings_link.h"
#include "status_text.h"

namespace {

constexpr int32_t kCsvLanguage = 1;
constexpr char kNoUpdateTime[] = "--:--:--";

// Every text field of the export may come from a device: none starts a formula in the
// spreadsheet that opens the file (common/spreadsheet_cell.h).
std::string Quoted(const std::string& text) { return common::QuotedOutsideText(text); }

// A row's field of an outside text followed by its comma, appended where the row ends.
void AppendField(std::string_view text, std::string* row) {
  common::AppendQuotedOutsideText(text, row);
  *row += ',';
}

std::string Message(const char* id) { return MessageTextMemo::Text(id, kCsvLanguage); }

// The header line, in the order of the row fields: items 0..13, the four supply columns
// 15..18 when they are shown, then the update time (14). The network-card name (11) has a
// field in every row, so it has its header too. Fields are separated by commas like those
// of the rows, so that the header has as many fields as every row. 0, or -1 (column items
// missing).
int WriteHeader(plat::ReplacingFileWriter* out, bool toner_columns) {
  ColumnItems items;
  int count = 0;
  if (items.Count(&count) != 0) return -1;
  std::vector<int> order;
  for (int j = 0; j < count && j <= 13; ++j) order.push_back(j);
  if (toner_columns) {
    for (int j = 15; j < count && j <= 18; ++j) order.push_back(j);
  }
  if (count > 14) order.push_back(14);
  for (int j = 19; j < count; ++j) order.push_back(j);
  std::string line;
  bool first = true;
  for (int j : order) {
    std::string message_id;
    if (items.Name(j, &message_id) < 0 && message_id.empty()) return -1;
    if (!first) line += ",";
    first = false;
    line += Quoted(Message(message_id.c_str()));
  }
  line += "\n";
  return out->Write(line) ? 0 : -1;
}

// The update time of a stamp as the export writes it: the stamp normalised for the local
// time zone (mktime), or "--:--:--" when it names no time.
std::string UpdateTimeOfStamp(const std::array<int32_t, 7>& stamp) {
  std::tm t = {};
  t.tm_sec = stamp[0];
  t.tm_min = stamp[1];
  t.tm_hour = stamp[2];
  t.tm_mday = stamp[3];
  t.tm_mon = stamp[4];
  t.tm_year = stamp[5];
  t.tm_isdst = stamp[6];
  std::time_t when = std::mktime(&t);
  if (when == 0 || when == static_cast<std::time_t>(-1)) return kNoUpdateTime;
  char text[64];
  std::strftime(text, sizeof text, "%H:%M %b. %d, %Y", &t);
  return text;
}

// The update times of one export. A status check stamps the devices it answers within the
// same second alike, and each mktime reads the time zone file's state again, so each stamp
// is worked out once (the texts are the same as one mktime a row gives: the time zone does
// not change within an export).
class UpdateTimeTexts {
 public:
  // A device that never answered a status check has no update time.
  const std::string& Of(const DeviceRecord& r) {
    static const std::string kNone = kNoUpdateTime;
    if (!HasAnsweredPoll(r)) return kNone;
    const std::array<int32_t, 7> stamp = {r.updateTime[0], r.updateTime[1], r.updateTime[2],
                                          r.updateTime[3], r.updateTime[4], r.updateTime[5],
                                          r.updateTime[8]};
    auto found = known_.find(stamp);
    if (found != known_.end()) return found->second;
    if (known_.size() >= kMaxKept) known_.clear();
    return known_.emplace(stamp, UpdateTimeOfStamp(stamp)).first->second;
  }

 private:
  static constexpr size_t kMaxKept = 4096;
  std::map<std::array<int32_t, 7>, std::string> known_;
};

// One row. -1 only when the catalog cannot be had at all.
// The per-export state a row reads besides its record.
struct RowContext {
  bool tonerColumns = false;
  const LogDeviceSnapshot& logDevices;
  UpdateTimeTexts updateTimes;
};

int BuildRow(RowContext& context, DeviceRecord record, std::string* row) {
  char text[256];
  uint8_t found = 0;
  AppendField(SlotText(record.nodeName), row);
  AppendField(record.modelName[0] != '\0' ? SlotText(record.modelName) : Message("MES000010100"),
              row);
  RenderItem(&record, kCsvLanguage, 0, 5007, &found, text);
  AppendField(text, row);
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
  AppendField(address, row);
  char device_id[kDeviceIdLength + 1];
  RecordDeviceId(record, device_id);
  AppendField(context.logDevices.Contains(device_id) ? "*" : "", row);
  AppendField(SlotText(record.itemText16), row);
  AppendField(SlotText(record.itemText5004), row);
  AppendField(SlotText(record.serialNumber), row);
  if (record.itemValue5019 != kNoValue32) *row += "\"" + std::to_string(record.itemValue5019) + "\"";
  *row += ",";
  RenderItem(&record, kCsvLanguage, 3, 1, &found, text);
  AppendField(text, row);
  AppendField(SlotText(record.firmwareVersion), row);
  // The network-card name: a device the catalog has no name for still gets its (empty)
  // field, so that every later field stays under its header.
  int nic = RenderItem(&record, kCsvLanguage, 3, 4, &found, text);
  if (nic < 0) return -1;
  AppendField(found ? text : "", row);
  if (record.memorySize != kNoValue32) {
    *row += "\"" + std::to_string(record.memorySize / 1048576) + "\"";
  }
  *row += ",";
  RenderItem(&record, kCsvLanguage, 3, 5, &found, text);
  common::AppendQuotedOutsideText(text, row);
  if (context.tonerColumns) {
    for (int32_t level : record.supplyLevels) {
      *row += ",";
      *row += (record.answered && level != kSupplyNotReported)
                  ? "\"" + std::to_string(level) + "\""
                  : std::string("\"\"");
    }
  }
  // The update time is the export's own text ("--:--:--" included), never a device's.
  *row += ",\"" + context.updateTimes.Of(record) + "\"\n";
  return 0;
}

// The rows of every record of "list.dat" in file order, under the reader lock. 0, or -1
// when "list.dat" cannot be read or the catalog cannot be had at all.
int WriteRows(DeviceListObject* object, plat::ReplacingFileWriter* out) {
  // One reference on the catalog, and on the string codec it loads for every model
  // request, and one binding of its network-card names, for the whole export, so that the
  // per-row name lookups neither map the libraries again nor bind their exports anew.
  LibraryModule catalog = Load_Library("oidcatalog.dll");
  LibraryModule codec = Load_Library("strcodec.dll");
  HeldNicCatalog nic_catalog;
  int result = -1;
  {
    ListReaderLock lock;
    if (!lock.held()) return -1;
    // The log devices are read once for the export, not once a row.
    LogDeviceSnapshot log_devices(object->log);
    RowContext context{object->tonerColumns, log_devices, {}};
    BringListFileIntoUserFolder();
    int in = OpenUserListFile(kCommittedListFile, O_RDONLY);
    // A list the open refuses gives no rows: the export fails and the last one stays.
    if (in >= 0 && !IsCommittedListSound(in)) {
      close(in);
      in = -1;
    }
    if (in >= 0) {
      result = 0;
      std::string row;
      if (!ForEachRecordInFile(in, [&](uint32_t, const DeviceRecord& record) {
            row.clear();
            result = BuildRow(context, record, &row);
            if (result == 0 && !out->Write(row)) result = -1;
            return result == 0;
          })) {
        result = -1;
      }
      close(in);
    }
  }
  if (codec != nullptr) Free_Library(codec);
  if (catalog != nullptr) Free_Library(catalog);
  return result;
}

}  // namespace

extern "C" int32_t Make_CSVListFile(int32_t unused1, int32_t unused2) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)unused1;
    (void)unused2;
    ScopedDeviceList list;
    if (!list) return -1;
    MessageTextMemo texts;
    // The CSV lock for the whole export: an existence lock, retried every 10 ms while busy.
    GlobalLockGuard lock(kCsvFileLockName);
    if (!lock.held()) return -1;
    plat::ReplacingFileWriter out(UserFilePath(kCsvFile));
    // An export that cannot write its file has written nothing: that is a failure, not 0.
    if (!out.ok()) return -1;
    int header = WriteHeader(&out, list.get()->tonerColumns);
    if (header != 0) return header;
    int result = WriteRows(list.get(), &out);
    if (result != 0) return result;
    // An export that could not be written whole leaves the last "list.csv" in place.
    return out.Commit() ? 0 : -1;
  });
}
