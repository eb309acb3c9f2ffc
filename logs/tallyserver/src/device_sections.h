// The device data sections of new-style agent reports: the section names, the two item
// formats (hexadecimal items with or without a sub-id, and id/value pairs), the id-to-column
// tables and the error history. Every decoder appends one column line per known id, in the
// order of the items; unknown ids are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report_libraries.h"
#include "server_trace.h"

namespace tally {

struct SectionItem {
  std::string id;
  std::string value;  // decimal text of the value (hex items), or the pair's value text
  int32_t number = 0;
};

// COLUMN,"value" and a line feed.
void WriteColumnLine(const std::string& column, const std::string& value, std::string* out);

// Hexadecimal items: id (2), sub-id (2, only with_sub_id; items whose sub-id is not "01" are
// skipped whole), decimal length n (2), 2n digits of data. "FF" or the end of the text ends
// the list. An item that runs past the text, has a malformed length, more than four data
// bytes or data that is no hex is refused with a trace: a malformed head ends the list, a
// malformed value skips its item.
std::vector<SectionItem> ParseHexItems(const std::string& text, bool with_sub_id, ServerTrace* trace);
// Pairs of tokens at commas (id, value); a token left over is ignored.
std::vector<SectionItem> ParsePairItems(const std::string& text);

// The context a decoder writes with.
struct SectionOutput {
  std::string* out;
  ServerTrace* trace;
  const ReportLibraries* libraries;  // for the error history's texts; null: texts unchanged
};

void ConvertCounterSection(const std::string& text, const SectionOutput& o);
void ConvertMaintenanceSection(const std::string& text, const SectionOutput& o);
void ConvertNextCareSection(const std::string& text, const SectionOutput& o);
void ConvertCoverageSection(const std::string& text, const SectionOutput& o);
void ConvertReplaceCountSection(const std::string& text, const SectionOutput& o);
void ConvertJamSection(const std::string& text, const SectionOutput& o);
void ConvertFunctionCountSection(const std::string& text, const SectionOutput& o);
void ConvertScanCountSection(const std::string& text, const SectionOutput& o);
void ConvertPrintPagesSection(const std::string& text, const SectionOutput& o);
void ConvertErrorHistory(const std::string& text, const SectionOutput& o);

// The section named by a label (compared exactly), with how its text is joined from the
// line's tokens; false for any other label.
enum class SectionJoin { kAllJoined, kButLastJoined, kButLastEachWithComma };
struct SectionKind {
  const char* label;
  SectionJoin join;
  void (*decode)(const std::string& text, const SectionOutput& o);
};
bool FindSection(const std::string& label, SectionKind* kind);

// A scaled value (coverage, remaining toner): the 32-bit value as unsigned times 0.01, "%Lf".
std::string ScaledValue(int32_t value);

}  // namespace tally
