// Reading and sending settings through paramtool: a read runs paramtool with " -g" on one
// page after another and reads its result file into the page; a send writes a page (or one
// item) into a command file, runs paramtool with " -s" and reads the rewritten file back into
// the items' result statuses. Network pages go last, a closing command follows when asked,
// and the console is told to reload its device list.
//
// paramtool runs without a window and is waited for without a time limit: exit code -1
// means no answer ("MES000010101"), -999 to -2 a failure ("PRO000000100", a child killed by
// a signal among them), anything else done. A secret (the print server's password, or the
// read community of a kind-2 read) reaches it on standard input as hex digits, never on
// its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_tree.h"

struct DeviceRecord;

namespace unitconf {

// Access modes (kAccessV1, kAccessV3, kAccessIpxV1) and none.
inline constexpr int32_t kNoAccessMode = 3;

// The first access mode in which the device answers a get of the printer MIB's first
// alert object (three passes over the device's modes), or 3.
int32_t ProbeAccessMode(const DeviceRecord& record, const std::u16string& device_id,
                        const uint8_t* profile);

// The paramtool program run (a test names a stand-in program).
void SetParamtoolProgram(const std::string& program);

// Names the pages of the print-server category `node` by the device's string table, read
// in `access_mode`. 0 (or 2: the device has no table); -10 when the node is not that
// category; the table's negative result after a warning box.
int ReadPrintServerPageNames(const DeviceRecord& record, InterTreeNode* node,
                             const std::u16string& device_id, int32_t access_mode,
                             const uint8_t* profile);

// The pages below `node` whose values have not been read; added to *count.
void CountUnreadPages(const InterTreeNode* node, int32_t* count);
// Marks categories and the root read when all their pages are (an unread read-on-request
// page counts as read while such pages were not asked for).
void UpdateReadFlags(InterTreeNode* node, int32_t read_on_request_pages);

// Reads the pages below `node`: 0 read; -1 no answer or not read; -2 a category that
// cannot be read or an engine failure; -10 paramtool failed.
int GetPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                    InterTreeNode* node, int32_t* result, int32_t access_mode,
                    const uint8_t* profile, int32_t* progress_count,
                    int32_t read_on_request_pages);

// Writes a page's command file. 0; -1 when the node is no page or the file cannot be made.
int WritePageCommandFile(InterTreeNode* page, const std::string& file_name,
                         const std::u16string& password, int32_t checked_only);

// Sends the pages below `node`; pages of DeferredSendPages are appended to *deferred
// instead when it is given. The result cell's value.
int SendPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                     InterTreeNode* node, const std::u16string& password, int32_t checked_only,
                     int32_t* result, bool ipx_only, std::vector<InterTreeNode*>* deferred);

// The closing command (item 191 with the guard number). 0 accepted, -1 not, -10 failed.
int SendClosingCommand(const std::u16string& device_id, const DeviceRecord& record,
                       const std::u16string& password);

// The SettingsEngine the program installs.
class ParamtoolSettingsEngine : public SettingsEngine {
 public:
  int ReadDeviceSettings(const std::u16string& device_id, const DeviceRecord& record,
                         InterTreeNode* node, int32_t* progress_total, int32_t* progress_count,
                         int32_t read_on_request_pages) override;
  int SendAllSettings(const std::u16string& device_id, const DeviceRecord& record,
                      InterTreeNode* node, const std::string& password, int32_t checked_only,
                      int32_t closing) override;
  int SendItemSettings(const std::u16string& device_id, const DeviceRecord& record,
                       int32_t category_id, LeafTreeNode* leaf,
                       const std::string& password) override;
  int ReadSettingsFile(const std::vector<DeviceRecord>& records, InterTreeNode* root,
                       const std::u16string& path) override;
  int WriteSettingsFile(const DeviceRecord& first_record, InterTreeNode* root,
                        const std::u16string& path, int32_t checked_only) override;
  std::string MakeCommandFileName() override;
  std::string MakeResultFileName() override;
  int DeleteTempFiles() override;
  bool LoadOidDataLibrary() override;
  void FreeOidDataLibraries() override;
  int GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra, int32_t* flags) override;
  int GetStatusColorIndex(const DeviceRecord& record, int32_t flags, int32_t* index) override;
};

}  // namespace unitconf
