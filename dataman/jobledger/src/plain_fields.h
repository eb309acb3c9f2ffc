// Stored lines whose fields a CSV report writes as the line holds them. A line of quoted
// values as the log files store them ("a","b","") goes into a report field by field as its
// value cut to 255 characters, guarded against spreadsheet formulas and quoted again: for
// most values that is the quoted text as it stands, so such a line is copied, not split.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace jobledger {

// True when every field of the line is a quoted text holding no quotation mark and no line
// break, of at most 255 bytes (so never cut) and not taken for a formula by a spreadsheet,
// the fields joined by single commas, and nothing else on the line: each field then reads
// as its text between the quotes and is written as the line holds it. Sets the place of
// each field's opening quote and, after the last field, the line's length plus one, so that
// field k with its quotes is line[starts[k], starts[k + 1] - 1). False for any other line,
// which is split and quoted field by field.
bool FieldsWrittenAsTheyStand(std::string_view line, std::vector<size_t>* starts);

}  // namespace jobledger
