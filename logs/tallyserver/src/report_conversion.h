// Agent reports into the vocabulary of the tally log's columns. A worker's report file holds
// the reports of its agents one after the other, each opened by a "<Client PC>" line;
// ConvertAgentReport takes the next one and appends its lines for "servertmp.dat". Reports
// of agent version 3.0 and later carry device data sections (device_sections.h); older ones
// readable labels that are replaced by column names.
#pragma once

#include <cstdio>
#include <string>

#include "report_libraries.h"
#include "server_trace.h"

namespace tally {

// Longest line of a report; a longer line is refused (traced and left out).
inline constexpr size_t kMaxReportLine = 4095;

// The printers a whole report names in its PC section ("Number of Printers" or
// "NUMBER_OF_PRINTER", -1 when it names none) and the printer sections it holds.
struct ReportPrinters {
  long named = -1;
  long held = 0;
};
ReportPrinters CountReportPrinters(const std::string& report);

// Converts the report at the file's position and leaves the file at the next report.
// False when the file held no more report.
bool ConvertAgentReport(FILE* report, std::string* out, ServerTrace* trace,
                        const ReportLibraries* libraries);

// One line of a new-style report (its line end may be present): true when it was a
// device-data line and has been converted, so that the caller drops it.
bool ConvertDeviceDataLine(const std::string& line, std::string* out, ServerTrace* trace,
                           const ReportLibraries* libraries);

// The old-style form of one line (labels replaced, "Printed Pages" split into its sizes),
// appended to out.
void ConvertOldStyleLine(const std::string& line, std::string* out);

}  // namespace tally
