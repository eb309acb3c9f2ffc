// Exports around the log files: the old-version log, the writable report paths the console
// asks for before it lets the library rewrite a report, and the tally schedule text.
#include <cstdio>
#include <cstring>

#include "common/library_utils.h"
#include "export_frame.h"
#include "prefstore/schedule_record.h"

using jobledger::LoadSteps;
using jobledger::LogDeviceManager;
using jobledger::RunWithManager;

namespace {

// The settings store's schedule readers (the store's own header declares exports of the same
// names as this library's, so the two are not included together).
using ScheduleCountFn = int (*)(int32_t lock_flag, uint32_t* count);
using ScheduleDataFn = int (*)(int32_t lock_flag, int32_t task_kind, int32_t n, void* record80);

int32_t WritableReportPath(int kind, char* buffer, int32_t size) {
  if (buffer == nullptr) return 0;
  return RunWithManager<int32_t>(LoadSteps::kNone, -1, [&](LogDeviceManager& m) {
    std::string path;
    if (m.GetWritableReportPath(kind, &path) != 0) return -1;
    return jobledger::CopyOut(path, buffer, size) ? 0 : -1;
  });
}

// One schedule of the tally collection as the tally server reads it; empty for a time kind
// that ends the list.
std::string SchedulePiece(const prefstore::ScheduleRecord& record) {
  char piece[64];
  switch (record.clockKind) {
    case prefstore::kClockDaily:
      std::snprintf(piece, sizeof piece, "D*/*/*_%d:%02d", record.hour, record.minute);
      return piece;
    case prefstore::kClockWeekly:
      std::snprintf(piece, sizeof piece, "W%d_%d:%02d", record.dayOfWeek, record.hour,
                    record.minute);
      return piece;
    case prefstore::kClockMonthly:
      std::snprintf(piece, sizeof piece, "D*/*/%d_%d:%02d", record.dayOfMonth, record.hour,
                    record.minute);
      return piece;
    default:
      return std::string();
  }
}

// Appends to the caller's text, cut at its buffer size.
void AppendCut(char* buffer, size_t size, const std::string& piece) {
  const size_t used = std::strlen(buffer);
  const size_t n = std::min(piece.size(), size - 1 - used);
  std::memcpy(buffer + used, piece.data(), n);
  buffer[used + n] = '\0';
}

int32_t TallySchedule(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return -1;
  LibraryModule store = Load_Library("./prefstore.dll");
  if (store == nullptr) return -1;
  auto count_of = Get_LibraryFunction<ScheduleCountFn>(store, "TimerManager_GetNumOfSchedule");
  auto record_of = Get_LibraryFunction<ScheduleDataFn>(store, "TimerManager_GetScheduleData");
  if (count_of == nullptr || record_of == nullptr) {
    Free_Library(store);
    return -1;
  }
  buffer[0] = '\0';
  uint32_t count = 0;
  const int result = count_of(0, &count);
  for (uint32_t i = 0; i <= count; ++i) {
    prefstore::ScheduleRecord record{};
    record_of(0, prefstore::kTaskTallyCollection, static_cast<int32_t>(i), &record);
    const std::string piece = SchedulePiece(record);
    if (piece.empty()) break;  // the store answers an empty record after the last one
    if (i > 0) AppendCut(buffer, static_cast<size_t>(size), "+");
    AppendCut(buffer, static_cast<size_t>(size), piece);
  }
  Free_Library(store);
  return result;
}

}  // namespace

LEDGER_EXPORT int32_t Download_OldVer_Log(const char* path) {
  return RunWithManager<int32_t>(LoadSteps::kListSettingsDevicesItems, -1,
                                 [&](LogDeviceManager& m) {
                                   return m.DownloadOldVersionLog(path != nullptr ? path : "");
                                 });
}

LEDGER_EXPORT int32_t Get_ViewSelectedDeviceLogURL(char* buffer, int32_t size) {
  return WritableReportPath(jobledger::kSelectedDevicesLog, buffer, size);
}

LEDGER_EXPORT int32_t Get_PrintLogURL(char* buffer, int32_t size) {
  return WritableReportPath(jobledger::kNetworkLog, buffer, size);
}

LEDGER_EXPORT int32_t Get_QMTallywayLogURL(char* buffer, int32_t size) {
  return WritableReportPath(jobledger::kTallyLog, buffer, size);
}

LEDGER_EXPORT int32_t Get_QMTallywaySchedule(char* buffer, int32_t size) {
  return common::GuardExport<int32_t>(-1, [&] { return TallySchedule(buffer, size); });
}
