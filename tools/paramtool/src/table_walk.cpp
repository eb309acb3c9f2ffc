/*
 * Walks a table column by guessing row indexes and asking for them, since the number of rows isn't
 * known beforehand. Batches of ten run until one fails, then single rows find the exact end of the
 * range. Each row found is written at once, and the outcome goes back as a WalkResult.
 */
#include "table_walk.h"

#include <string>
#include <vector>

#include "result_lines.h"
#include "snmp_results.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

constexpr int kBatchRows = 10;

// "c[d-1].….c[0]": the outermost level first.
std::string IndexText(const std::vector<int32_t>& counters) {
  std::string text;
  for (size_t level = counters.size(); level-- > 0;) {
    if (!text.empty()) text.push_back('.');
    text += std::to_string(counters[level]);
  }
  return text;
}

bool AllExceptions(const std::vector<OidMessEntry>& entries) {
  for (const OidMessEntry& entry : entries) {
    if (!IsException(entry.type)) return false;
  }
  return true;
}

}  // namespace

WalkResult WalkTable(EngineContext& context, int32_t session, int32_t mode, int32_t item_id,
                     const ItemInfo& item) {
  const int levels = item.indexLevels;
  const bool v3 = mode == kIpv4V3;
  // Index 0 is the innermost level; counting starts at 1 on every level.
  std::vector<int32_t> counters(static_cast<size_t>(levels), 1);
  int level = 0;
  bool batch = true;
  WalkResult walk;
  while (true) {
    const int rows = batch ? kBatchRows : 1;
    std::vector<OidMessEntry> entries;
    std::vector<std::string> indexes;
    for (int k = 0; k < rows; ++k) {
      indexes.push_back(IndexText(counters));
      entries.push_back(MakeReadEntry(item.oid + "." + indexes.back()));
      // The counter already points past the batch when the request goes out; the fallback below
      // relies on that.
      ++counters[0];
    }
    int result = SendSnmpRequest(*context.snmp, session, entries.data(), rows,
                                 context.timeoutSeconds, mode);
    // An SNMPv3 manager may report rows past the end only as exceptions under result 0.
    if (v3 && result == 0 && AllExceptions(entries)) result = 2;
    walk.lastResult = result;
    if (result == 0) {
      for (int k = 0; k < rows; ++k) {
        const OidMessEntry& entry = entries[static_cast<size_t>(k)];
        if (v3 && IsException(entry.type)) continue;
        std::string text = FormatAnswer(entry, item.valueKind, context.utf8, *context.services);
        if (!v3) text = WirelessAdjusted(context, item_id, text);
        WriteResultLine(context, item_id, kCodeRead, indexes[static_cast<size_t>(k)], text);
      }
      // A found row makes the next end of range start again from the innermost level.
      level = 0;
      if (counters[0] > kMaxTableRows) return walk;
      continue;
    }
    const bool fallback = result == 2 || result == 1 || result == -2 || result == -3;
    if (batch && fallback) {
      // Returns to the first row of the failed batch: after rows 11 to 20 the counter is 21, so
      // single reads resume at 11.
      counters[0] -= kBatchRows;
      batch = false;
      continue;
    }
    // With two levels and seven rows under outer index 1, the miss at 1.8 leads on to 2.1. If 2.1
    // is missing as well, the levels are used up and the walk is done.
    if (result == 2) {
      counters[static_cast<size_t>(level)] = 1;
      if (++level == levels) return walk;
      if (++counters[static_cast<size_t>(level)] > kMaxTableRows) return walk;
      batch = true;
      continue;
    }
    // Results 1, -2 and -3 get here only for a single row, and then count as errors.
    walk.end = IsNoAnswer(result) ? WalkEnd::kNoAnswer : WalkEnd::kError;
    return walk;
  }
}

}  // namespace paramtool
