// The results of the settings export and import: the codes of their rows, the texts, the
// three mappings (HTTP status, device status, undo) and the results list with its CSV file.
#pragma once

#include <map>
#include <string>

#include "winkit/list_state.h"

namespace fleetdesk {

using ResultCode_t = int;

enum ResultCode : int {
  kResultAllDone = 0,          // label when every device has finished
  kResultNone = 1,             // initial; device status not in the mapping
  kResultDone = 2,             // exported or imported
  kResultImportPending = 3,
  kResultExporting = 4,
  kResultNothingOffered = 5,
  kResultNotDone = 6,          // cancelled or skipped after an earlier failure
  kResultCancelledAfterDone = 7,
  kResultDeleted = 8,
  kResultNoAnswer = 9,
  kResultSessionBusy = 14,     // session creation answered 503
  kResultUnauthorised = 15,
  kResultCannotStart = 16,
  kResultNoDeclaration = 18,
  kResultFileMissing = 28,
  kResultFileUnreadable = 29,
  kResultFileEmpty = 30,
  kResultBadReply = 34,
  kResultBadReplyUndone = 36,
  kResultNotOffered = 46,
};
inline constexpr int kResultCodeCount = 47;

using ResultTexts = std::map<ResultCode_t, std::u16string>;

// Every code's text from the catalog (plain ones, then 17..21, then the composed "%s (%s)").
ResultTexts InitImportExportResultTexts();
// The code's text; a code carrying a location (11, 13, 35, 37, 39, 41, 43, 45) is filled
// with it. "" for a code outside the table.
std::u16string ResultText(const ResultTexts& texts, ResultCode_t code, int location = -1);
bool CarriesLocation(ResultCode_t code);

ResultCode_t HttpStatusToResultCode(int status);
ResultCode_t DeviceStatusToResultCode(int status, int location);
ResultCode_t RollbackResultCode(ResultCode_t code);

// The five columns of the results list (model, node name, address, file, result).
void AddResultColumns(winkit::ListState* list);
// The list as CSV text: the headers, then each row; every field quoted with its quotes
// doubled; CR LF line ends.
std::string ResultsCsv(const winkit::ListState& list);
// Asks for a file (default name "export_results.csv" or "import_results.csv", in the
// documents folder) and writes the list into it; a failure shows "PRO000050103".
void SaveResultsCsv(const winkit::ListState& list, const std::string& default_name);

}  // namespace fleetdesk
