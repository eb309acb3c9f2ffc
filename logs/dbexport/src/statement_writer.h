// The two statement generators: a CSV log becomes a script of INSERT statements as one
// template entry describes.
//
// WriteInsertStatements reads a file that is one table: an optional title line without
// commas, the header, the data lines. WritePartialInsertStatements reads blocks, each led by
// the entry's partial marker line and a line of values that every statement of the block
// takes first, then the table-data marker, a header and data lines.
//
// Each data line becomes: the record header lines, the column list, ")", " VALUES (", the
// value list, the record footer lines and an empty line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion_report.h"
#include "data_line_reader.h"
#include "script_output.h"
#include "sql_template.h"

namespace sqlexport {

inline constexpr size_t kMaxHeaderColumns = 256;

// The index of each header column (at most kMaxHeaderColumns): a field position,
// kMultiFieldIndex, or kNoField for a column that is not converted. Returns their number.
int MapHeaderColumns(const SqlTemplate& entry, std::string_view header, std::vector<int>* indices);

// 0 when at least one statement was written, -1 when none was (also for a missing entry,
// or a partial entry without a partial marker). table_lines: the entry's table lines are
// written after its database lines.
int WriteInsertStatements(DataLineReader* input, ScriptSink* output, const SqlTemplateList& list,
                          size_t entry_index, bool table_lines, ConversionReport* report);
int WritePartialInsertStatements(DataLineReader* input, ScriptSink* output,
                                 const SqlTemplateList& list, size_t entry_index,
                                 bool table_lines, ConversionReport* report);

}  // namespace sqlexport
