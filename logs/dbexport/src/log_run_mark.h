// Marks the XML/SQL-report phase of the log run's progress block as finished, once any
// running log run has ended: the run mutex is opened by name and waited for without a time
// limit, held only while the phase is written.
#pragma once

namespace sqlexport {

struct LogRunNames {
  const char* run_lock;
  const char* status_block;
};
// "-p3": the product's names; else the web edition's.
LogRunNames LogRunNamesFor(bool product);

// A run mutex or progress block that does not exist is left out of the marking.
void MarkSqlPhaseFinished(const LogRunNames& names);

}  // namespace sqlexport
