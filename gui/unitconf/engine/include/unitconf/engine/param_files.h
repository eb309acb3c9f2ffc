// paramtool's command and result files: their names and lifetime, the one line form
// "item id,mode or status,value key,value" they share with the settings files, how an item's
// values become lines and how lines come back into the item's values and result statuses.
//
// The files live in the user folder and are made readable and writable by their owner only:
// a command file may carry the device password, a result file the values read. The process's
// running numbers, the device now being sent to and the row skip table are used by one
// thread at a time (the document's worker or a dialog's), as reads and sends are.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "unitconf/items/setting_tree.h"

namespace unitconf {

// Output modes of a command-file line.
inline constexpr int32_t kLineSend = 9;
inline constexpr int32_t kLineParameter = 8;

// The next command or result file name: "tmp_w"/"tmp_r", the process id and the running
// number, each "%010d", and ".dat". Each name advances its number.
std::string NextCommandFileName();
std::string NextResultFileName();
// Gives back the last number taken (a sender that gives up before paramtool runs).
void StepBackCommandFileName();
void StepBackResultFileName();
// Removes the result files from the current number down to 0, then the command files;
// the last removal's result.
int RemoveTempFiles();
// Removes the command, result and snapshot files that configurator processes which no
// longer run left in the user folder (a run that crashed). Called once at start-up.
void RemoveOrphanedTempFiles();

// The path of a name in the user folder.
std::string UserFolderPath(const std::string& name);
// Opens a file of the user folder, creating it readable and writable by its owner only
// (modes "w", "wb", "rb", "r+b"); null on failure.
FILE* OpenPrivateFile(const std::string& name, const char* mode);
int RemovePrivateFile(const std::string& name);

// The device a page send is now writing command files for, and the rows not to be sent to
// a device for items 289, 290, 291, 292, 309 and 342 (filled by the guard dialogs).
void SetDeviceBeingSent(const std::u16string& device_id);
void ClearDeviceBeingSent();
std::map<std::u16string, std::vector<int32_t>>& RowSkipTable();

// Reads the next line (with its line end) of a command, result or settings file, keeping
// at most `limit` characters of it; false at the end of the file.
bool ReadFileLine(FILE* file, std::string* line, size_t limit);

// The text a value is written as (command file, or settings file with `settings_file`).
std::string EncodeValueText(const LeafTreeNode& leaf, const std::u16string& value,
                            bool settings_file);
// The value a line's text gives (a device read with `from_device`, else a settings file).
std::u16string DecodeValueText(const LeafTreeNode& leaf, const std::string& text,
                               bool from_device);

// Writes the item's lines: the set values marked to be sent (command file, with the mode),
// or the read values (settings file, status 0). Modes other than 9 and 8 write nothing. 0.
int WriteItemLines(FILE* file, LeafTreeNode* leaf, bool settings_file, int32_t mode);

// Applies one value line to every leaf of the page with the line's item id (a device read
// with `from_device`, else a settings-file line). 0.
int ApplyValueLine(InterTreeNode* page, bool from_device, const std::string& line,
                   const std::string& result_file, bool keep_text);
// Reads a device read's result file into the page and drops the table rows the device no
// longer reports. 0; -1 when the node is no page, the name is empty or the file cannot open.
int ReadResultFile(InterTreeNode* page, const std::string& name);
// Removes from each leaf's read values the row keys the file does not report with status 0.
void DropUnreportedRows(InterTreeNode* page, FILE* file);

// Applies one line of a rewritten command file to the leaf: its result status, combined
// status (strength 5, -1, 3, 0) and, for status 0, the pending mark of the key. 0.
int ApplySendResultLine(LeafTreeNode* leaf, const std::string& line, int32_t category);
// The same to the first leaf of the page with the line's item id.
int ApplySendResultToPage(InterTreeNode* page, const std::string& line);

}  // namespace unitconf
