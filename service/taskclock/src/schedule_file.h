// The schedule file "ovpschdl.dat" as the scheduler reads it and writes back its run fields.
//
// The settings store appends records to the file and rewrites them in place under its
// schedule lock; every read and write here holds the same lock, so the scheduler never sees
// a half-written record and its write-back never meets a rewrite. Writes replace the file
// in one step.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "prefstore/schedule_record.h"

namespace taskclock {

using prefstore::ScheduleRecord;
using ScheduleTable = std::vector<ScheduleRecord>;

using prefstore::kMaxScheduleRecords;

// The schedule file of the user folder.
std::string UserScheduleFilePath();

// The two records every table starts with: the status refresh and the agent status check,
// every 5 minutes.
ScheduleRecord DefaultStatusRefreshRecord();
ScheduleRecord DefaultAgentCheckRecord();

// The start-up read: a missing file is created; an empty file gets the two default records;
// a file without a status refresh or agent check record is rebuilt with the missing
// default(s) in front and renumbered. The table gets its load state (SetLoadState). false
// when the file cannot be created, read or rewritten.
bool LoadScheduleAtStart(const std::string& path, time_t now, ScheduleTable* table);

// The run state of a table just read: every reference time becomes `now` and every fired
// flag 0, except those of once records, which the file keeps.
void SetLoadState(ScheduleTable* table, time_t now);

// The read of a reload: a missing file is created empty; an empty file gives an empty table.
// The count comes from the record number of the last record. false (table untouched) when
// the file cannot be read or its count does not fit its size.
bool ReadScheduleFile(const std::string& path, ScheduleTable* table);

// Writes back the run fields of the records that have some: the last log collection time of
// every record with one, and the fired flag of once records. A record is written only where
// the file still holds the same schedule at its position. false when the file cannot be read
// or written.
bool StoreRunFields(const std::string& path, const ScheduleTable& table);

}  // namespace taskclock
