/*
 * Runs a wireless search and writes what it found as text lines. The interface is checked first,
 * WaitForOutcome then starts the search and delivers the number of networks, and each network is
 * read as one table row with one request for all columns. The steps share context.readModes:
 * CheckInterface only walks through it, while ReadRow removes modes that do not answer, which also
 * holds for later rows.
 */
#include "wireless_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/snmp_answer.h"
#include "output_file.h"
#include "probe_requests.h"
#include "wait_for_outcome.h"

namespace probewait {
namespace {

constexpr int32_t kCardTypeItem = 81;
constexpr int32_t kWirelessPresentItem = 460;

struct Column {
  int32_t id = 0;
  std::string base;  // the column's OID without the row
};

// 0 go on, or an exit code. Cards of types 2200..2203 say through item 460 whether they
// have a wireless interface at all.
int CheckInterface(ProbeContext& context) {
  // A card of type 2201 is asked for item 460, and 0 there refuses the search; a type outside the
  // range passes without that question. Result 2 also passes, and only -1 tries the next mode.
  paramtool::ItemInfo card, present;
  if (!LookUpNicItem(context, kCardTypeItem, &card)) return kExitFailure;
  for (size_t at = 0; at < context.readModes.size();) {
    const int32_t mode = context.readModes[at];
    OidMessEntry answer;
    int read = ReadEntry(context, mode, card.oid, &answer);
    if (read == 0 && answer.number >= 2200 && answer.number <= 2203) {
      if (!LookUpNicItem(context, kWirelessPresentItem, &present)) return kExitFailure;
      // This reuses read, so the checks below judge the last request made: if item 460 gets no
      // answer, the next mode starts again with the card type.
      read = ReadEntry(context, mode, present.oid, &answer);
      if (read == 0 && answer.number == 0) return kExitSearchRefused;
    }
    if (read == 0 || read == 2) return kExitDone;
    if (read != -1) return kExitFailure;
    ++at;
  }
  return kExitNoAnswer;
}

int LookUpColumns(ProbeContext& context, const std::string& input, std::vector<Column>* columns) {
  for (int32_t id : ParseColumnIds(input)) {
    paramtool::ItemInfo info;
    // ReadRow appends exactly one row number to the OID, so an item with any other number of index
    // levels, such as 470, cannot be a column.
    if (!LookUpNicItem(context, id, &info) || info.indexLevels != 1) return kExitBadCommandLine;
    columns->push_back({id, info.oid});
  }
  return columns->size() > kMaxColumns ? kExitBadCommandLine : kExitDone;
}

// Reads one row on the read modes; kExitDone (lines appended, or the row skipped),
// kExitNoAnswer, kExitFileOpen or kExitFailure.
int ReadRow(ProbeContext& context, const ProbeOptions& options, const std::vector<Column>& columns,
            int32_t row, bool* skipped_before) {
  // Works with the front mode until it gives no answer, then erases it and repeats the row with
  // the next one.
  while (!context.readModes.empty()) {
    std::vector<OidMessEntry> entries;
    // The entries are built anew for each attempt because a request reads its answers back into
    // them. Their order matches columns, which the pairing by k below relies on.
    for (const Column& column : columns) {
      entries.push_back(paramtool::MakeReadEntry(column.base + "." + std::to_string(row)));
    }
    const int result = ProbeRequest(context, context.readModes.front(),
                                    paramtool::kOperationRead, entries.data(),
                                    static_cast<int>(entries.size()));
    if (result == 0) {
      std::string lines;
      for (size_t k = 0; k < columns.size(); ++k) lines += ColumnLine(columns[k].id, row, entries[k]);
      return AppendLines(options.output, lines) ? kExitDone : kExitFileOpen;
    }
    // One request covers the whole row, so result 2 skips all of its columns and writes no line
    // for it.
    if (result == 2) {
      *skipped_before = true;
      return kExitDone;
    }
    if (result != -1) return kExitFailure;
    context.readModes.erase(context.readModes.begin());
  }
  // No mode is left. After an earlier skipped row this counts as the end of the data rather than
  // as a missing answer, and the remaining rows return here at once.
  return *skipped_before ? kExitDone : kExitNoAnswer;
}

}  // namespace

// "465|-1|468" gives 465 and 468. Empty pieces are passed over, so an empty text gives no ids.
std::vector<int32_t> ParseColumnIds(const std::string& text) {
  std::vector<int32_t> ids;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string::npos) bar = text.size();
    const std::string piece = text.substr(start, bar - start);
    if (!piece.empty()) {
      const long id = std::strtol(piece.c_str(), nullptr, 10);
      // The range is checked on the long, before the cast could change the value.
      if (id >= 0 && id <= 0x7FFFFFFF) ids.push_back(static_cast<int32_t>(id));
    }
    start = bar + 1;
  }
  return ids;
}

std::string ColumnLine(int32_t item_id, int32_t row, const OidMessEntry& answer) {
  char line[96];
  if (answer.type == SNMP_TYPE_INTEGER) {
    std::snprintf(line, sizeof(line), "%d,%d,%d,%d\n", item_id, 0, row, answer.number);
    return line;
  }
  if (answer.type != SNMP_TYPE_OCTET_STRING) return std::string();
  std::string text(common::AnswerValue(answer, kMaxColumnText));
  // Cuts the text at its first zero byte.
  text.resize(std::strlen(text.c_str()));
  for (char& c : text) {
    // A line break inside a value would split one output line into two.
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::snprintf(line, sizeof(line), "%d,%d,%d,", item_id, 0, row);
  return line + text + "\n";
}

int RunWirelessSearch(ProbeContext& context, const ProbeOptions& options) {
  // CheckInterface sends requests before WaitForOutcome fetches the names itself, so they are
  // needed here already.
  paramtool::FetchCommunityNames(&context.communities);
  const int ready = CheckInterface(context);
  if (ready != kExitDone) return ready;
  int32_t found = 0;
  const int waited = WaitForOutcome(context, options, &found);
  if (waited != kExitDone) return waited;
  std::vector<Column> columns;
  const int listed = LookUpColumns(context, options.input, &columns);
  if (listed != kExitDone) return listed;
  // Without columns the search has still run, but no rows are read and nothing is written.
  if (columns.empty()) return kExitDone;
  bool skipped_before = false;
  // Rows count from 1: 3 networks give rows 1 to 3, 300 stop at row 255, and 0 reads none and
  // still succeeds.
  for (int32_t row = 1; row <= std::min(found, kMaxNetworks); ++row) {
    const int read = ReadRow(context, options, columns, row, &skipped_before);
    if (read != kExitDone) return read;
  }
  return kExitDone;
}

}  // namespace probewait
