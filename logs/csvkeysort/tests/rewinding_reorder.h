// The key reorder as a search of the other log from its start for every record: each record
// of the driving log rewinds the other log and reads it until a record's keys match. It costs
// old x new record reads; the tests hold the program's output against it byte for byte, and
// the benchmark shows what the program's index saves.
#pragma once

#include <cstdio>
#include <string>

#include "log_record.h"

namespace keysort_reference {

// The output the reorder writes for the two open logs: the old header, the matching new
// records in old order, then the new records the old log has no match for. false when the
// old log has no header (nothing would be written).
bool RewindingReorder(std::FILE* old_log, std::FILE* new_log, const keysort::KeyColumns& keys,
                      std::string* output);

}  // namespace keysort_reference
