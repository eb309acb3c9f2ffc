// The tally log merge: "servertmp.dat" (the converted reports of a collection) becomes one CSV
// record per printer in the columns of the installation's "tallyserver.dat", and csvkeysort
// merges those records into the previous tally log so that printers keep their rows.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "server_context.h"
#include "server_trace.h"

namespace tally {

inline constexpr const char* kColumnDefinitionFile = names::kTallyColumnDefinitionFile;
inline constexpr char kMergeLockName[] = "TALLYSERVER_MUTEX_PRINTDAT";
// Values and records as long as the tally log keeps them.
inline constexpr size_t kMaxTallyValue = 255;
inline constexpr size_t kMaxTallyLine = 4095;

// "servertmp.dat" names, before each converted report, the list position of the agent that
// sent it: "<Agent n>". A line beginning with "<" that is neither "<Client PC>" nor
// "<Printer>" is passed over by every reader of the file that does not know it.
inline constexpr char kReportAgentMarker[] = "<Agent ";
inline std::string ReportAgentLine(size_t position) {
  return std::string(kReportAgentMarker) + std::to_string(position) + ">\n";
}

struct TallyColumn {
  bool pc = false;  // a PC column (line 1 of the definition), else a printer column
  std::string name;
  std::string value;
};

// The record builder over the column list: the value-line rules, FillAgentColumns and the
// record text. Used by MergeTallyLog; on its own by the tests.
class TallyRecordBuilder {
 public:
  TallyRecordBuilder(std::vector<TallyColumn> columns, const AgentList* agents);
  // Where a report whose PC name is not its sender's list name is said; none by default.
  void SetTrace(ServerTrace* trace) { trace_ = trace; }

  // One line of "servertmp.dat" (line end removed). Appends finished records to *records.
  void TakeLine(const std::string& line, std::string* records);
  // The end of the file: the last record.
  void Finish(std::string* records);

  // The 1-based positions of the key columns (names beginning with NAME, IP_ADDRESS,
  // DEVICE_TYPE or SERIAL_NUMBER).
  std::vector<int> KeyColumns() const;
  const std::vector<TallyColumn>& columns() const { return columns_; }
  int engine_kind() const { return engine_kind_; }

 private:
  void TakeValueLine(const std::string& label, const std::string& rest);
  void TakeQuotedValue(const std::string& label, const std::string& value);
  TallyColumn* Column(const std::string& name, bool any_group, bool exact_case);
  void Set(TallyColumn* column, const std::string& value);
  void FillAgentColumns();
  // The agent whose report the current PC section is: the sender its marker names, else the
  // first agent listed with the report's PC name. Null when there is none.
  const AgentEntry* AgentOfReport(const std::string& name);
  void WriteRecord(std::string* records) const;

  std::vector<TallyColumn> columns_;
  const AgentList* agents_;
  ServerTrace* trace_ = nullptr;
  long next_sender_ = -1;  // the list position the last marker named, for the next PC
  long sender_ = -1;       // the list position of the current PC's sender; -1 unknown
  // The first agent of each PC name (lower case), so that a record costs the same however
  // long the agent list is.
  std::unordered_map<std::string, const AgentEntry*> agents_by_name_;
  bool pc_group_ = false;  // the current group; printer at the start
  bool pending_ = false;   // a printer record waits to be written
  int engine_kind_ = 2;    // the error-text column of "CODE=" values
};

// One field of a CSV line: *text (at most max_length characters) and its length when a comma
// ended it, -1 when the line (or the file) ended. A double quote starts a part taken
// literally up to the next double quote; the quotes are dropped.
int ReadCsvField(FILE* file, std::string* text, size_t max_length);

// "YYYY/M/D h:m:s" ending at a double quote, a line feed or the end, as local time; -1 for
// any other form.
time_t ParseReportDate(const std::string& text);

// Builds "new_printer.log" and merges it into the tally log. Returns false when nothing was
// merged (no "servertmp.dat", no column definition, a file that cannot be written).
bool MergeTallyLog(ServerContext* ctx);

// The csvkeysort step: the tally log moved to "pre_printer.log", then merged from it and
// "new_printer.log". Only after exit code 0 are the two inputs deleted; otherwise the
// previous log is put back (or the new one, when the previous log held no record).
void ReorderTallyLog(ServerContext* ctx, const std::vector<int>& key_columns);

}  // namespace tally
