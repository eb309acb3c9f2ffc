// The guard counters as the HTML report "count.html" in the documents folder and as a CSV
// file the user chooses; both from the read values of the page's items, both opened through
// the platform's opener after a good write. The second generation's rows are users, the
// third's restricted-function entries.
#pragma once

#include <cstdint>
#include <string>

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

struct CounterItems {
  LeafTreeNode* rowCount = nullptr;
  LeafTreeNode* rowName = nullptr;
  LeafTreeNode* publicMono = nullptr;
  LeafTreeNode* publicColor = nullptr;
  LeafTreeNode* publicLastMono = nullptr;
  LeafTreeNode* publicLastColor = nullptr;
  LeafTreeNode* rowMono = nullptr;
  LeafTreeNode* rowColor = nullptr;
  LeafTreeNode* rowLastMono = nullptr;
  LeafTreeNode* rowLastColor = nullptr;
  const char* monoCaptionId = "DEV052290001";   // the report's B&W caption
};

CounterItems SecondGenerationCounters(InterTreeNode* page);
// Entry count 297, or 337 when the page holds that one.
CounterItems ThirdGenerationCounters(InterTreeNode* page);

// The report's charset by the product's "Localization": "jpn" shift_jis, "chi" GB2312,
// "rus" Windows-1251, else Windows-1252.
std::string ReportCharset();

// The texts. Every cell taken from the device (names, counters) is escaped in the report.
std::u16string CounterReportText(const CounterItems& items, const std::u16string& pane_key,
                                 const std::string& charset);
std::u16string CounterCsvText(const CounterItems& items, const std::u16string& pane_key);

// Writes "count.html" into the documents folder in the report's charset and opens it; false
// (nothing opened) when the write fails.
bool WriteCounterReport(const CounterItems& items, const std::u16string& pane_key);
// Asks for the CSV path ("user_guard", "CSV"), writes it and opens it; a failed write shows
// "PRO000050103" and opens nothing. False when cancelled or failed.
bool ExportCounterCsv(const CounterItems& items, const std::u16string& pane_key);

}  // namespace unitconf
