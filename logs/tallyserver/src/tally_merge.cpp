/*
 * Turns the collected reports into one CSV record per printer and has csvkeysort merge them into
 * the tally log. MergeTallyLog reads the column definition, feeds the report lines to a
 * TallyRecordBuilder, writes the records it hands back to the new log and then calls
 * ReorderTallyLog. The builder is a state machine over one column list: a PC section fills the PC
 * columns, each printer section after it refills the printer columns, and a record goes out when
 * the next section or the end shows that it is complete. Lines must therefore come in file order,
 * with Finish last.
 */
#include "tally_merge.h"

#include <cstdlib>
#include <cstring>

#include "common/damaged_file.h"
#include "common/error_text.h"
#include "common/locks.h"
#include "csvkeysort/exit_codes.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "server_trace.h"

namespace tally {

namespace {

constexpr char kClientPc[] = "<Client PC>";
constexpr char kPrinter[] = "<Printer>";
constexpr char kKeyPrefixes[][16] = {"NAME", "IP_ADDRESS", "DEVICE_TYPE", "SERIAL_NUMBER"};
constexpr size_t kMaxCodeDigits = 15;
constexpr size_t kMaxVersionText = 31;
constexpr int kErrorTextSize = 256;
constexpr char kReorderProgram[] = ".\\csvkeysort.exe";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void StripLineEnd(std::string* line) {
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
}

// A value as the tally log keeps it: one line, no double quote, at most 255 characters.
std::string TallyValue(const std::string& value) {
  std::string clean = value.substr(0, kMaxTallyValue);
  for (char& c : clean) {
    // WriteRecord puts values between double quotes without escaping, so a quote left in a value
    // would end its field early.
    if (c == '"') c = '\'';
    else if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return clean;
}

// The text after `marker` in the value up to the next double quote, at most `limit` characters.
std::string TextAfter(const std::string& value, const char* marker, size_t limit) {
  // The marker must occur in the value; the callers test that first, because the start position
  // has no meaning otherwise.
  const size_t at = value.find(marker);
  const size_t start = at + std::strlen(marker);
  const size_t quote = value.find('"', start);
  return value.substr(start, std::min(quote == std::string::npos ? value.size() - start : quote - start, limit));
}

enum class LineRead { kLine, kTooLong, kEnd };

LineRead ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c;
  bool too_long = false;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return too_long ? LineRead::kTooLong : LineRead::kLine;
    // An overlong line is still read up to its line feed, so that the next call begins at a new
    // line and not in the rest of this one.
    if (line->size() < kMaxTallyLine) line->push_back(char(c));
    else too_long = true;
  }
  // A last line without a line feed still counts as a line; the end is reported only when nothing
  // at all was read.
  if (line->empty() && !too_long) return LineRead::kEnd;
  return too_long ? LineRead::kTooLong : LineRead::kLine;
}

// The column names of one line of the definition file; an empty field ends the list.
std::vector<std::string> ReadColumnNames(FILE* file) {
  std::vector<std::string> names;
  bool listing = true;
  while (true) {
    std::string name;
    const int length = ReadCsvField(file, &name, kMaxTallyValue);
    // Only the last field of a line can carry the carriage return of a CRLF line end.
    if (length < 0) StripLineEnd(&name);
    // Reading goes on after the list has ended, because the next call must start at the next line.
    // "A,B,,C" gives A and B.
    if (name.empty()) listing = false;
    if (listing) names.push_back(name);
    if (length < 0) return names;
  }
}

// The first line is taken as the header, so a log counts as holding records only from its second
// line on. A file that cannot be opened holds none.
bool HasRecords(const TallyPaths& paths, const std::string& name) {
  FILE* file = paths.Open(name, "r");
  if (file == nullptr) return false;
  std::string line;
  const bool header = ReadLine(file, &line) != LineRead::kEnd;
  const bool record = header && ReadLine(file, &line) != LineRead::kEnd;
  std::fclose(file);
  return record;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

// Works as a quote switch over single characters. The line "a,b",c gives the text a,b with length
// 3, then c with -1. A caller must therefore use the text even when the result is -1, since the
// last field of a line comes with it.
int ReadCsvField(FILE* file, std::string* text, size_t max_length) {
  text->clear();
  bool quoted = false;
  int length = 0;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && c == ',') return length;
    if (!quoted && c == '\n') return -1;
    // Characters over the limit are read but not kept, so the field still ends at its own comma.
    if (text->size() < max_length) {
      text->push_back(char(c));
      ++length;
    }
  }
  return -1;
}

time_t ParseReportDate(const std::string& text) {
  size_t p = 0;
  // Reads up to max_digits digits at the current position and moves past them; it fails when fewer
  // than min_digits were there. The small maximum also keeps the value from overflowing.
  auto number = [&](size_t min_digits, size_t max_digits, int* out) {
    size_t digits = 0;
    int value = 0;
    while (p < text.size() && digits < max_digits && text[p] >= '0' && text[p] <= '9') {
      value = value * 10 + (text[p++] - '0');
      ++digits;
    }
    *out = value;
    return digits >= min_digits;
  };
  auto expect = [&](char c) { return p < text.size() && text[p++] == c; };
  int year, month, day, hour, minute, second;
  // The chain stops at the first part that does not fit. "2024/1/5 7:03:09" passes; "24/1/5
  // 7:03:09" fails because the year needs four digits.
  if (!number(4, 4, &year) || !expect('/') || !number(1, 2, &month) || !expect('/') ||
      !number(1, 2, &day) || !expect(' ') || !number(1, 2, &hour) || !expect(':') ||
      !number(1, 2, &minute) || !expect(':') || !number(1, 2, &second))
    return -1;
  if (p < text.size() && text[p] != '"' && text[p] != '\n') return -1;
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets the C library find out whether daylight saving time applies at that
  // moment.
  local.tm_isdst = -1;
  return mktime(&local);
}

TallyRecordBuilder::TallyRecordBuilder(std::vector<TallyColumn> columns, const AgentList* agents)
    : columns_(std::move(columns)), agents_(agents) {
  // emplace leaves an existing name alone, which keeps the first agent of a duplicate. The map
  // holds pointers into the agent list, so the list must neither change nor go away while the
  // builder is in use.
  for (const AgentEntry& entry : *agents) agents_by_name_.emplace(LowerCase(entry.pc_name), &entry);
}

std::vector<int> TallyRecordBuilder::KeyColumns() const {
  std::vector<int> keys;
  for (size_t i = 0; i < columns_.size(); ++i)
    for (const char* prefix : kKeyPrefixes)
      if (StartsWith(columns_[i].name, prefix)) {
        // Positions count over both groups, as csvkeysort gets them on its command line. PC
        // columns NAME and LOCATION followed by printer columns MODEL and SERIAL_NUMBER give 1 and
        // 4. The prefix match is case-sensitive.
        keys.push_back(int(i) + 1);
        break;
      }
  return keys;
}

// Finds the first column that matches. Both groups may have a column of the same name, so normally
// only the group of the current section is searched; any_group lifts that. Null means the
// definition has no such column, and the callers then drop the value.
TallyColumn* TallyRecordBuilder::Column(const std::string& name, bool any_group, bool exact_case) {
  for (TallyColumn& column : columns_) {
    if (!any_group && column.pc != pc_group_) continue;
    if (exact_case ? column.name == name : EqualsIgnoringCase(column.name, name)) return &column;
  }
  return nullptr;
}

void TallyRecordBuilder::Set(TallyColumn* column, const std::string& value) {
  // The first value that is not empty wins until the column is cleared; later ones are ignored.
  if (column != nullptr && column->value.empty()) column->value = TallyValue(value);
}

const AgentEntry* TallyRecordBuilder::AgentOfReport(const std::string& name) {
  // A position outside the agent list is treated like a missing marker, and the PC name decides.
  if (sender_ >= 0 && size_t(sender_) < agents_->size()) {
    const AgentEntry* sender = &(*agents_)[size_t(sender_)];
    // Each report came from one agent's own address: its columns are that agent's, whatever
    // PC the report names, and a name that is not the listed one is said.
    if (trace_ != nullptr && LowerCase(sender->pc_name) != LowerCase(name))
      trace_->Write("report of the agent %s (listed as %s) names the PC %s: its address, MAC address, "
                    "location and contact are the sender's",
                    sender->address.c_str(), sender->pc_name.c_str(), name.c_str());
    return sender;
  }
  const auto found = agents_by_name_.find(LowerCase(name));
  return found == agents_by_name_.end() ? nullptr : found->second;
}

void TallyRecordBuilder::FillAgentColumns() {
  std::string name;
  for (const TallyColumn& column : columns_)
    if (column.pc && EqualsIgnoringCase(column.name, "NAME")) {
      name = column.value;
      break;
    }
  const AgentEntry* agent = AgentOfReport(name);
  // Without a known agent the values from the report itself stay in the columns.
  if (agent == nullptr) return;
  for (TallyColumn& column : columns_) {
    if (!column.pc) continue;
    // Assigned directly and not through Set, because the agent list's values replace whatever the
    // report said.
    if (EqualsIgnoringCase(column.name, "IP_ADDRESS")) column.value = TallyValue(agent->address);
    else if (EqualsIgnoringCase(column.name, "LOCATION")) column.value = TallyValue(agent->location);
    else if (EqualsIgnoringCase(column.name, "CONTACT")) column.value = TallyValue(agent->contact);
    else if (EqualsIgnoringCase(column.name, "MAC_ADDRESS")) column.value = TallyValue(agent->mac);
  }
}

void TallyRecordBuilder::WriteRecord(std::string* records) const {
  std::string record;
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) record += ',';
    record += "\"" + columns_[i].value + "\"";
  }
  *records += record + "\n";
}

void TallyRecordBuilder::TakeLine(const std::string& source, std::string* records) {
  std::string line = source;
  StripLineEnd(&line);
  if (line.empty() || line[0] == ',') return;
  if (StartsWith(line, kReportAgentMarker)) {
    // strtol stops at the ">", so "<Agent 7>" gives 7. The number is only kept for later: the
    // record of the previous PC may still be waiting, and it needs its own sender.
    next_sender_ = std::strtol(line.c_str() + std::strlen(kReportAgentMarker), nullptr, 10);
    return;
  }
  if (StartsWith(line, kClientPc)) {
    // Still being in the PC group means that this PC had no printer section. It gets a record of
    // its own, with its agent columns filled and the printer columns empty unless a KEY=VALUE line
    // filled them.
    if (pc_group_) {
      FillAgentColumns();
      WriteRecord(records);
    } else if (pending_) {
      WriteRecord(records);
    }
    // The PC that begins is the one the last marker named (the record above was its own).
    sender_ = next_sender_;
    // Used up here, so that a following PC without a marker is not taken for this sender's.
    next_sender_ = -1;
    pc_group_ = true;
    pending_ = false;
    for (TallyColumn& column : columns_) column.value.clear();
    return;
  }
  if (StartsWith(line, kPrinter)) {
    // At the first printer the PC columns are complete and get the agent's values once. At a later
    // printer the record of the one before it is still waiting and must go out before its columns
    // are cleared.
    if (pc_group_) FillAgentColumns();
    else if (pending_) WriteRecord(records);
    pc_group_ = false;
    // PC columns keep their values, so the record of each printer repeats the data of its PC.
    for (size_t i = 1; i < columns_.size(); ++i)
      if (!columns_[i].pc) columns_[i].value.clear();
    pending_ = true;
    return;
  }
  const size_t comma = line.find(',');
  // Other section lines, and lines without a value part, are passed over.
  if (line[0] == '<' || comma == std::string::npos) return;
  TakeValueLine(line.substr(0, comma), line.substr(comma + 1));
}

// A record is otherwise written only when another section begins, so without this call the last
// printer, or a last PC without printers, would be missing from the log.
void TallyRecordBuilder::Finish(std::string* records) {
  if (pc_group_) {
    FillAgentColumns();
    WriteRecord(records);
  } else if (pending_) {
    WriteRecord(records);
  }
  pending_ = false;
}

// Tells the forms of a value apart, and the order of the tests matters: a KEY=VALUE list also
// begins with a quote and would otherwise be taken as one quoted value. After the list come the
// text between doubled quotes, the text between single quotes and the bare text.
void TallyRecordBuilder::TakeValueLine(const std::string& label, const std::string& rest) {
  const size_t list = rest.find("\",\"");
  // With the label COUNT, the list "TOTAL=120","COLOR=30" puts 120 into the column "COUNT TOTAL"
  // and 30 into "COUNT COLOR". A single item has no separator and goes on to the quoted form.
  if (list != std::string::npos && rest.find('=', list) != std::string::npos) {
    // KEY=VALUE items: the column "LABEL KEY" of either group.
    size_t position = 1;
    while (position < rest.size()) {
      const size_t equals = rest.find('=', position);
      const size_t quote = rest.find('"', position);
      if (equals == std::string::npos) return;
      // Here the item's closing quote comes before the next "=", so that "=" belongs to a later
      // item. Without this step the key would run across both items.
      if (quote != std::string::npos && quote < equals) {  // an item without a key
        if (rest.compare(quote, 3, "\",\"") != 0) return;
        position = quote + 3;
        continue;
      }
      const size_t end = rest.find('"', equals + 1);
      const std::string key = rest.substr(position, equals - position);
      const std::string value = rest.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
      Set(Column(label + " " + key, true, false), value);
      if (end == std::string::npos || rest.compare(end, 3, "\",\"") != 0) return;
      position = end + 3;
    }
    return;
  }
  if (StartsWith(rest, "\"\"")) {
    // When the closing pair is missing the value is empty, and Set then leaves the column open for
    // a later line.
    const size_t end = rest.find("\"\"", 2);
    Set(Column(label, false, false), end == std::string::npos ? std::string() : rest.substr(2, end - 2));
    return;
  }
  if (StartsWith(rest, "\"")) {
    // Everything after the last quote is dropped. If the opening quote is the only one, the whole
    // rest is the value.
    const size_t last = rest.rfind('"');
    TakeQuotedValue(label, last == 0 ? rest.substr(1) : rest.substr(1, last - 1));
    return;
  }
  std::string value = rest;
  if (value.empty()) return;
  while (!value.empty() && value.back() == ',') value.pop_back();
  Set(Column(label, false, false), value);
}

void TallyRecordBuilder::TakeQuotedValue(const std::string& label, const std::string& value) {
  // The outer quotes are already gone, so a list "A","B" arrives as A","B and is stored as "A B".
  if (value.find("\",\"") != std::string::npos) {
    std::string joined;
    size_t start = 0;
    while (true) {
      const size_t separator = value.find("\",\"", start);
      if (!joined.empty() || start > 0) joined += ' ';
      joined += value.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
      if (separator == std::string::npos) break;
      start = separator + 3;
    }
    Set(Column(label, false, false), joined);
  } else if (EqualsIgnoringCase(label, "ENGINETYPE")) {
    // An engine type fills no column; it only chooses the error texts for "CODE=" values, so it
    // has to come before the codes it is meant for.
    if (value.find("INK") != std::string::npos) engine_kind_ = 1;
    else if (value.find("VANDO") != std::string::npos) engine_kind_ = 3;
  } else if (value.find("CODE=") != std::string::npos) {
    const int code = std::atoi(TextAfter(value, "CODE=", kMaxCodeDigits).c_str());
    char text[kErrorTextSize] = {};
    if (Get_ErrorCodeText(text, sizeof text, code, engine_kind_) >= 0) {
      // Assigned directly, so a later code replaces an earlier one, where Set would keep the
      // first. A code without a text leaves the column as it was.
      if (TallyColumn* column = Column(label, false, true)) column->value = TallyValue(text);
    }
  } else if (value.find("VERSION=") != std::string::npos && EqualsIgnoringCase(label, "ROM_VERSION")) {
    Set(Column(label, false, false), TextAfter(value, "VERSION=", kMaxVersionText));
  } else if (label == "DATE") {
    const time_t moment = ParseReportDate(value);
    // "2024/1/5 7:03:09" is stored as "Fri Jan  5 07:03:09 2024". A date that cannot be read fills
    // nothing, so a later DATE line of the section still can.
    if (moment != time_t(-1)) Set(Column(label, false, false), TimeText24(moment));
  } else {
    Set(Column(label, false, false), value);
  }
}

bool MergeTallyLog(ServerContext* ctx) {
  ServerTrace& trace = ctx->trace;
  const TallyPaths& paths = ctx->paths;
  FILE* reports = paths.Open(kCollectionName, "r");
  if (reports == nullptr) return false;
  FILE* definition = std::fopen(kColumnDefinitionFile, "r");
  if (definition == nullptr) {
    std::fclose(reports);
    trace.Write("%s not found; no tally log merged", kColumnDefinitionFile);
    return false;
  }
  std::vector<TallyColumn> columns;
  // The order of the three reads is the layout of the definition file: PC columns, printer
  // columns, then the header line, which is copied to the log without being checked against the
  // names.
  for (const std::string& name : ReadColumnNames(definition)) columns.push_back({true, name, ""});
  for (const std::string& name : ReadColumnNames(definition)) columns.push_back({false, name, ""});
  std::string header;
  ReadLine(definition, &header);
  StripLineEnd(&header);
  std::fclose(definition);

  TallyRecordBuilder builder(std::move(columns), &ctx->agents);
  builder.SetTrace(&trace);
  plat::ReplacingFileWriter out(plat::NativePath(paths.Path(kNewLogName)), paths.WriteAccess());
  out.Write(header + "\n");
  std::string line, records;
  LineRead read;
  while ((read = ReadLine(reports, &line)) != LineRead::kEnd) {
    if (read == LineRead::kTooLong) {
      trace.Write("servertmp.dat line of more than %zu characters left out", kMaxTallyLine);
      // The whole line is left out, since a cut value line could put a wrong value into a column.
      continue;
    }
    builder.TakeLine(line, &records);
    out.Write(records);
    records.clear();
  }
  builder.Finish(&records);
  out.Write(records);
  std::fclose(reports);
  // A failed write returns before the collected reports are removed, so they are still there for
  // another merge.
  if (!out.Commit()) {
    trace.Write("%s could not be written", kNewLogName);
    return false;
  }
  paths.Remove(kCollectionName);
  ReorderTallyLog(ctx, builder.KeyColumns());
  return true;
}

void ReorderTallyLog(ServerContext* ctx, const std::vector<int>& key_columns) {
  const TallyPaths& paths = ctx->paths;
  const std::string log = paths.MergedLogName();
  // Has to be asked before the rename, after which the log is no longer found under this name.
  const bool previous_has_records = HasRecords(paths, log);
  paths.Rename(log, kPreviousLogName);

  std::string command = std::string(kReorderProgram) + " " + Quoted(paths.Path(kPreviousLogName)) + " " +
                        Quoted(paths.Path(kNewLogName)) + " " + Quoted(paths.Path(log)) + " -k";
  // Key columns 1 and 4 end the command with "-k 1 4". The three quoted paths before them are the
  // previous log, the new log and the result.
  for (int key : key_columns) command += " " + std::to_string(key);

  plat::ProcessHandle process;
  int exit_code = 0;
  bool ran = false;
  // When the program cannot be started or waited for, "ran" stays false and exit_code means
  // nothing, so each test of the code below asks "ran" first.
  if (plat::StartCommandLine(command, &process, true) != 0) {
    ctx->trace.Write("csvkeysort could not be started");
  } else if (plat::WaitProcess(&process, -1, &exit_code) != 0) {
    ctx->trace.Write("csvkeysort could not be waited for");
  } else {
    ran = true;
  }
  // Only this outcome proves that the result holds everything, so only here are both inputs
  // deleted.
  if (ran && exit_code == keysort::kExitDone) {
    paths.Remove(kPreviousLogName);
    paths.Remove(kNewLogName);
    return;
  }
  if (ran && exit_code == keysort::kExitRecordsPassedOver) {
    // The merged log holds every record the reorder could read, and takes its place. The
    // records it could not read lie in the logs it merged: both are kept aside as they were.
    const std::string old_aside = KeepDamagedFileAside(plat::NativePath(paths.Path(kPreviousLogName)));
    const std::string new_aside = KeepDamagedFileAside(plat::NativePath(paths.Path(kNewLogName)));
    ctx->trace.Write("csvkeysort passed over records it could not read (exit %d); the merged log is in "
                     "place, the logs it merged are kept as %s and %s",
                     exit_code, old_aside.empty() ? "(none)" : old_aside.c_str(),
                     new_aside.empty() ? "(none)" : new_aside.c_str());
    return;
  }
  if (ran) ctx->trace.Write("csvkeysort ended with %d; the tally log is put back", exit_code);
  // Whatever the program left is no merged log; the previous log comes back, or the new one
  // when the previous log held nothing to keep.
  paths.Remove(log);
  if (previous_has_records) {
    paths.Rename(kPreviousLogName, log);
  } else {
    // The previous log held no record, so the new records become the tally log as they are,
    // without a merge.
    paths.Rename(kNewLogName, log);
    paths.Remove(kPreviousLogName);
  }
}

}  // namespace tally
