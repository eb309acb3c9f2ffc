/*
 * Decides from an entry's output name and the run's options whether it is left out, and from its
 * input type, partial flag and first input line which generator converts it. Both functions depend
 * on their arguments alone.
 */
#include "entry_rules.h"

namespace sqlexport {

namespace {
// The first line is cut to this length before the comparison, so a longer marker never matches.
constexpr size_t kMarkerCompareLength = 254;
}  // namespace

bool IsEntrySkipped(const std::optional<std::string>& output_name, bool option_o, bool option_z) {
  if (!output_name) return true;
  const bool latest = output_name->find(kMaintenanceLatest) != std::string::npos;
  const bool all = output_name->find(kMaintenanceAll) != std::string::npos;
  // Tested first, so "-z" wins when both options are given.
  if (option_z) return latest || all;
  if (option_o) return latest;
  return all;
}

Generator ChooseGenerator(const SqlTemplate& entry, std::string_view first_line) {
  if (entry.input_type == kInputNone) return entry.partial ? Generator::kPartial : Generator::kPlain;
  const bool comma = first_line.find(',') != std::string_view::npos;
  if (entry.partial) return comma ? Generator::kPartial : Generator::kNone;
  if (comma) return Generator::kNone;
  const bool marker = entry.table_data_marker &&
                      first_line.substr(0, kMarkerCompareLength) == *entry.table_data_marker;
  return marker ? Generator::kPlain : Generator::kNone;
}

}  // namespace sqlexport
