// LogReportWriter: turns the report tables (log_tables.h) into the text of a report: the CSV
// row layout (one line per device or tally record) and history layout (one block per device
// with every kept record), and the XML document of the XML reports. A writer lives for one
// report; its separator and the removal of connection-error rows come from the registry
// (HKLM "...\Pelorin Professional 3\Log") when it is made.
//
// Texts are in the ANSI code page. CSV texts end their lines with "\n"; a log file gets CR LF
// and is written as its text is made, never held whole. Data fields are cut to 255 characters and quoted so that a
// spreadsheet shows them as text; captions are written as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "log_items.h"
#include "log_tables.h"
#include "report_text.h"

namespace jobledger {

inline constexpr char kRemoveConnectionErrorValue[] = "RemoveConnectionErrorDevice";
inline constexpr char kCsvSeparatorValue[] = "CsvSeparatorCustom";
inline constexpr char kProductVersionValue[] = "Product Version";
inline constexpr char kDefaultProductVersion[] = "3.00.0000";
inline constexpr char kApplicationName[] = "Pelorin Professional 3";

// The six column-group flags in the order OutputST, OutputPC, OutputCRD, OutputCRC, OutputJC,
// OutputEH.
using OutputFlags = std::array<uint8_t, 6>;

// "Product Version" of the product key; "3.00.0000" when the value is missing, empty when
// the key is.
std::string ReadProductVersion();

// Chosen columns.
using ReportColumns = std::vector<LogItemDef>;

// The full path of a report path: a name that starts neither with "." nor is absolute lies
// in the user folder. Empty when it is empty or too long. Deleting and writing a report use
// the same resolved path.
std::string ResolveReportPath(const std::string& path);

// A CSV data field: the first 255 characters, safe for a spreadsheet, quoted.
std::string CsvDataField(std::string_view value);
// The same field appended to out.
void AppendCsvDataField(std::string_view value, std::string* out);

class LogReportWriter {
 public:
  // Reads the registry.
  LogReportWriter();

  bool removeConnectionErrorDevices() const { return remove_connection_errors_; }
  const std::string& separator() const { return separator_; }
  bool useUserItems() const { return use_user_items_; }
  void SetUseUserItems(bool use) { use_user_items_ = use; }

  // ---- Columns ----
  static void SelectAllColumns(const LogItemLists& lists, ReportColumns* columns);
  static void SelectGroupColumns(const OutputFlags& flags, const LogItemLists& lists,
                                 ReportColumns* columns);
  static void SelectUserColumns(const LogItemLists& lists, ReportColumns* columns);
  // The rule of every CSV report and file: user items, else the groups of the flags when the
  // form has its column value (1 or 3), else all.
  ReportColumns ChooseCsvColumns(const OutputFlags& flags, int form,
                                 const LogItemLists& lists) const;

  // ---- CSV layouts ----
  void BuildRowTable(const ReportColumns& columns, const LogTable& rows, bool local_mode,
                     ReportText* out) const;
  void BuildHistoryTable(const ReportColumns& columns, const LogTable& rows,
                         ReportText* out) const;
  void BuildRowTable(const ReportColumns& columns, const LogTable& rows, bool local_mode,
                     std::string* out) const {
    ReportText text(out);
    BuildRowTable(columns, rows, local_mode, &text);
  }
  void BuildHistoryTable(const ReportColumns& columns, const LogTable& rows,
                         std::string* out) const {
    ReportText text(out);
    BuildHistoryTable(columns, rows, &text);
  }
  // The text of a network table: the history layout for form 2 or 3, else the row layout.
  std::string NetworkLogText(const OutputFlags& flags, int form, const LogItemLists& lists,
                             const LogTable& rows) const;
  // The text of a local table (row layout in local mode; form 0 all groups).
  std::string LocalLogText(const OutputFlags& flags, int form, const LogItemLists& lists,
                           const LogTable& rows) const;

  // Replace the file with the text of NetworkLogText or LocalLogText, its lines ending in
  // CR LF. 0, or -1 when it cannot be written. The path is resolved as the user folder
  // resolves names.
  // The row layout of a network table (form 0 or 1), whose rows come in parts: next_part
  // fills the next part's rows and returns 1, 0 when none is left, -1 when it failed
  // (nothing is written then). A file without any row is not written (-1).
  int WriteNetworkLogFile(const std::string& path, const OutputFlags& flags, int form,
                          const LogItemLists& lists,
                          const std::function<int(LogTable*)>& next_part) const;
  // The history layout (form 2 or 3) of the devices read_devices hands over, each block
  // written as its device is read: the text of their network table. Nothing is written when
  // reading fails or no device is handed over (-1).
  int WriteNetworkHistoryFile(const std::string& path, const OutputFlags& flags, int form,
                              const LogItemLists& lists,
                              const StoredLogReader& read_devices) const;
  // The local table's row layout, each line written as read_rows hands its fields over
  // (nothing is written when reading fails).
  int WriteLocalLogFile(const std::string& path, const OutputFlags& flags, int form,
                        const LogItemLists& lists, const LocalRowReader& read_rows) const;

 private:
  void AppendCaptionLine(const ReportColumns& columns, bool local_mode, ReportText* out) const;
  void AppendNetworkLog(const OutputFlags& flags, int form, const LogItemLists& lists,
                        const LogTable& rows, ReportText* out) const;
  void AppendLocalLog(const OutputFlags& flags, int form, const LogItemLists& lists,
                      const LogTable& rows, ReportText* out) const;

  bool remove_connection_errors_ = false;
  std::string separator_ = ",";
  bool use_user_items_ = false;
};

}  // namespace jobledger
