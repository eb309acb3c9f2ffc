/*
 * Rewrites one agent report at a time from a shared file into column lines. ConvertAgentReport
 * first lets ScanReport read ahead for the version and for which printers have a MODEL line, since
 * both decide how earlier lines are treated, then reads the same lines again from the start. Old
 * reports go line by line through ConvertOldStyleLine; newer ones are offered to
 * ConvertDeviceDataLine, and lines it declines are copied, renamed or dropped. Both passes must
 * skip the same lines and count printers alike, or the model flags would land on the wrong
 * printer.
 */
#include "report_conversion.h"

#include <cstdlib>
#include <vector>

#include "device_sections.h"

namespace tally {

namespace {

constexpr char kClientPc[] = "<Client PC>";
constexpr char kPrinter[] = "<Printer>";
constexpr double kFirstNewStyleVersion = 3.0;

struct LabelColumn {
  const char* label;
  const char* column;
};

// Searched from the top: the first label that begins the line wins.
constexpr LabelColumn kOldStyleLabels[] = {
    {"PC name", "NAME"},
    {"Number of Printers", "NUMBER_OF_PRINTER"},
    {"Version of Software", "APPLI_VERSION"},
    {"Date&Time", "DATE"},
    {"Printer Name", "DEVICE_TYPE"},
    {"Port Name", "PORTNAME"},
    {"IEEE1284 ID information", "IEEE1284_ID"},
    {"ROM Version", "ROM_VERSION"},
    {"Printer Ser.No", "SERIAL_NUMBER"},
    {"Drum Counter", "DRUM_COUNT"},
    {"STATUS", "STATUS1"},
    {"Page count", "TOTAL_PAGE_COUNT"},
    {"Expected Drum life", "DRUM_UNIT_REMAINING_LIFE"},
    {"Jam Tray1 Count", "JAM_TRAY1"},
    {"Jam Tray2 Count", "JAM_TRAY2"},
    {"Jam MP/Manual Count", "JAM_MP_MANUAL"},
    {"Jam Inside Count", "JAM_INSIDE"},
    {"Jam Rear Count", "JAM_REAR"},
    {"Drum Change", "DRUM_UNIT_REPLACE_COUNT"},
    {"K Coverage", "BK_COVERAGE"},
    {"C Coverage", "C_COVERAGE"},
    {"M Coverage", "M_COVERAGE"},
    {"Y Coverage", "Y_COVERAGE"},
    {"Toner Change", "BK_TONER_INK_REPLACE_COUNT"},
    {"C Toner Change", "C_TONER_INK_REPLACE_COUNT"},
    {"M Toner Change", "M_TONER_INK_REPLACE_COUNT"},
    {"Y Toner Change", "Y_TONER_INK_REPLACE_COUNT"},
};

// The "=" belongs to each label, so the count starts right behind the match.
constexpr LabelColumn kPaperSizes[] = {
    {"A4/LETTER=", "PRINT_PAGE_COUNT_A4_LETTER"},
    {"LEGAL/A4LONG/FOLIO=", "PRINT_PAGE_COUNT_LEGAL_FOLIO"},
    {"B5/EXECUTIVE=", "PRINT_PAGE_COUNT_B5_EXE"},
    {"ENVELOPE=", "PRINT_PAGE_COUNT_ENVELOPES"},
    {"A5=", "PRINT_PAGE_COUNT_A5_A5L"},
    {"OTHER=", "PRINT_PAGE_COUNT_OTHERS"},
};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

enum class LineRead { kLine, kTooLong, kEnd };

// One line with its line feed (fgets-like), at most kMaxReportLine characters.
LineRead ReadReportLine(FILE* file, std::string* line) {
  // An overlong line is still read to its line feed, so the next call starts on a fresh line. A
  // last line without a line feed counts as a line; kEnd comes only when nothing at all was read.
  line->clear();
  int c;
  bool too_long = false;
  while ((c = std::fgetc(file)) != EOF) {
    if (line->size() < kMaxReportLine) line->push_back(char(c));
    else too_long = true;
    if (c == '\n') break;
  }
  if (line->empty() && c == EOF) return LineRead::kEnd;
  return too_long ? LineRead::kTooLong : LineRead::kLine;
}

// The version of a "Version of Software" / "APPLI_VERSION" line: the text between its first
// two quotes; 0 with a single quote; unchanged without any.
void ReadVersion(const std::string& line, double* version) {
  // APPLI_VERSION,"3.12", gives 3.12. Text that does not begin with a number gives 0, which
  // selects the old style.
  const size_t first = line.find('"');
  if (first == std::string::npos) return;
  const size_t second = line.find('"', first + 1);
  *version = second == std::string::npos ? 0.0
                                         : std::strtod(line.substr(first + 1, second - first - 1).c_str(), nullptr);
}

// The report's version and the model flag of each of its printers, read ahead from the
// position; the file is put back where it was.
void ScanReport(FILE* file, double* version, std::vector<bool>* model_flags) {
  const long start = std::ftell(file);
  std::string line;
  bool first_client_line = true;
  LineRead read;
  while ((read = ReadReportLine(file, &line)) != LineRead::kEnd) {
    if (read == LineRead::kTooLong) continue;
    if (StartsWith(line, kClientPc)) {
      // The second "<Client PC>" line opens the next agent's report, whose version and printers
      // must not count here.
      if (!first_client_line) break;
      first_client_line = false;
    }
    if (StartsWith(line, "Version of Software") || StartsWith(line, "APPLI_VERSION"))
      ReadVersion(line, version);
    if (StartsWith(line, kPrinter)) model_flags->push_back(false);
    // The flag goes to the printer section opened last; a MODEL line ahead of the first printer is
    // ignored.
    if (StartsWith(line, "MODEL") && !model_flags->empty()) model_flags->back() = true;
  }
  // Besides going back, fseek clears the end-of-file state that reading the last report leaves
  // behind.
  std::fseek(file, start, SEEK_SET);
}

// Joins the values behind the label and needs at least two tokens. The label, "a", "b" and an
// empty last token give "ab", or "a,b," with kButLastEachWithComma. Except with kAllJoined the
// last token is dropped, which is the empty one when the line ends in a comma.
std::string Joined(const std::vector<std::string>& tokens, SectionJoin join) {
  std::string text;
  const size_t end = join == SectionJoin::kAllJoined ? tokens.size() : tokens.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    text += tokens[i];
    if (join == SectionJoin::kButLastEachWithComma) text += ',';
  }
  return text;
}

}  // namespace

bool ConvertDeviceDataLine(const std::string& line, std::string* out, ServerTrace* trace,
                           const ReportLibraries* libraries) {
  std::string copy;
  // Quotes and line ends go first, so MODEL,"X", splits into "MODEL", "X" and an empty token. A
  // comma inside quotes splits as well.
  for (char c : line)
    if (c != '"' && c != '\n' && c != '\r') copy += c;
  std::vector<std::string> tokens;
  size_t start = 0;
  while (true) {
    const size_t comma = copy.find(',', start);
    tokens.push_back(copy.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (tokens.size() < 2) return false;
  const std::string& label = tokens[0];
  if (label.find("MODEL") != std::string::npos) {
    WriteColumnLine("DEVICE_TYPE", "Quenmar " + tokens[1], out);
  } else if (label.find("SERIAL") != std::string::npos) {
    WriteColumnLine("SERIAL_NUMBER", tokens[1], out);
  } else if (label.find("MAINVERSION") != std::string::npos) {
    WriteColumnLine("ROM_VERSION", "VERSION=" + tokens[1], out);
  } else if (label == "CODE") {
    // The number follows the position, not the count of codes found: CODE,"A","","B" gives STATUS1
    // and STATUS3.
    for (size_t i = 1; i < tokens.size(); ++i)
      if (!tokens[i].empty()) WriteColumnLine("STATUS" + std::to_string(i), "CODE=" + tokens[i], out);
  } else {
    SectionKind kind;
    // Returning false here leaves out untouched, so the caller can still copy the line as it is.
    if (!FindSection(label, &kind)) return false;
    kind.decode(Joined(tokens, kind.join), SectionOutput{out, trace, libraries});
  }
  return true;
}

void ConvertOldStyleLine(const std::string& source, std::string* out) {
  std::string line = source;
  for (const LabelColumn& entry : kOldStyleLabels) {
    if (StartsWith(line, entry.label)) {
      // Only the label is exchanged; separator, value and line end stay. Printer Ser.No,"X",
      // becomes SERIAL_NUMBER,"X", and the search stops, so one line is renamed at most once.
      line = entry.column + line.substr(std::string(entry.label).size());
      break;
    }
  }
  if (!StartsWith(line, "Printed Pages")) {
    *out += line;
    return;
  }
  // The "Printed Pages" line itself is not copied. A part A4/LETTER=12" becomes
  // PRINT_PAGE_COUNT_A4_LETTER,"12", on a line of its own. The sizes come out in table order, and
  // one that is absent or has no closing quote gives no line.
  for (const LabelColumn& size : kPaperSizes) {
    const size_t at = line.find(size.label);
    if (at == std::string::npos) continue;
    const size_t count_start = at + std::string(size.label).size();
    if (count_start >= line.size()) continue;  // the label ends the line
    const size_t quote = line.find('"', count_start);
    if (quote == std::string::npos) continue;
    *out += std::string(size.column) + ",\"" + line.substr(count_start, quote - count_start) + "\",\r\n";
  }
}

ReportPrinters CountReportPrinters(const std::string& report) {
  ReportPrinters printers;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    // A last line without a line feed runs to the end of the report.
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(start, end - start);
    start = end + 1;
    if (StartsWith(line, kPrinter)) {
      // Once a printer section has begun, the named count is no longer looked for; before that,
      // the first line with a digit after its comma settles it.
      ++printers.held;
    } else if (printers.held == 0 && printers.named < 0 &&
               (StartsWith(line, "Number of Printers,") || StartsWith(line, "NUMBER_OF_PRINTER,"))) {
      // The count as the agent writes it: a decimal number, quoted.
      const size_t digits = line.find_first_of("0123456789", line.find(','));
      if (digits != std::string::npos) printers.named = std::strtol(line.c_str() + digits, nullptr, 10);
    }
  }
  return printers;
}

bool ConvertAgentReport(FILE* report, std::string* out, ServerTrace* trace,
                        const ReportLibraries* libraries) {
  double version = 0.0;
  std::vector<bool> model_flags;
  ScanReport(report, &version, &model_flags);
  // A report without a version line keeps 0.0 and is treated as old style.
  const bool new_style = version >= kFirstNewStyleVersion;
  int printer = -1;
  bool seen_client_line = false, any = false;
  std::string line;
  while (true) {
    const long line_start = std::ftell(report);
    const LineRead read = ReadReportLine(report, &line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      trace->Write("Report line of more than %zu characters left out", kMaxReportLine);
      continue;
    }
    if (StartsWith(line, kClientPc)) {
      if (seen_client_line) {
        // The opening line of the next report has already been read, so the file goes back to its
        // start for the next call.
        std::fseek(report, line_start, SEEK_SET);
        break;
      }
      seen_client_line = true;
    }
    any = true;
    if (!new_style) {
      ConvertOldStyleLine(line, out);
      continue;
    }
    // Becomes the index into model_flags, so it must move on before the flag is looked up below.
    if (StartsWith(line, kPrinter)) ++printer;
    if (ConvertDeviceDataLine(line, out, trace, libraries)) continue;
    // The 7 is the length of "STATUS,": STATUS,"x", becomes STATUS1,"x",.
    if (StartsWith(line, "STATUS,") && line.find("STATUS1,") == std::string::npos) {
      *out += "STATUS1," + line.substr(7);
      continue;
    }
    const bool has_model = printer >= 0 && size_t(printer) < model_flags.size() && model_flags[size_t(printer)];
    // The MODEL line already yields a DEVICE_TYPE line for this printer; copying this one too
    // would give it two.
    if (StartsWith(line, "DEVICE_TYPE,") && has_model) continue;
    *out += line;
  }
  return any;
}

}  // namespace tally
