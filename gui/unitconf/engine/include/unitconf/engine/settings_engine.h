// Seam: what the shell, the item model, the panes and the feature dialogs ask of the
// device-access engine: reading and sending settings through paramtool, the settings files,
// paramtool's command and result file names, the OID-data libraries and the status colours.
// [config-engine] implements it; tests install fakes::FakeSettingsEngine.
//
// Reads and sends run on the document's worker thread (the panes' immediate sends and the
// feature dialogs' on the window thread) and block while paramtool runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DeviceRecord;

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

class SettingsEngine {
 public:
  virtual ~SettingsEngine() = default;

  // Reads the values of every unread page below `node` from the device; progress_total and
  // progress_count may be null. 0, or the first negative result of a page read.
  virtual int ReadDeviceSettings(const std::u16string& device_id, const DeviceRecord& record,
                                 InterTreeNode* node, int32_t* progress_total,
                                 int32_t* progress_count, int32_t read_on_request_pages) = 0;
  // Sends the pages below `node` (and the pages linked to them); with `closing` and a good
  // send, the closing command follows. 0 or positive on success, negative after the engine
  // showed its messages. Posts the console's list reload only while LastCheckThroughList.
  virtual int SendAllSettings(const std::u16string& device_id, const DeviceRecord& record,
                              InterTreeNode* node, const std::string& password,
                              int32_t checked_only, int32_t closing) = 0;
  // Sends one item (and its group) of a page of `category_id` (10, 11, 15 or 17) at once.
  // 0; -1; -2 for another category; -10 when paramtool failed.
  virtual int SendItemSettings(const std::u16string& device_id, const DeviceRecord& record,
                               int32_t category_id, LeafTreeNode* leaf,
                               const std::string& password) = 0;

  // Loads a settings file into the tree: 0; -1 cannot open; -2 no page or a file cut short;
  // -3 the model does not match every open device.
  virtual int ReadSettingsFile(const std::vector<DeviceRecord>& records, InterTreeNode* root,
                               const std::u16string& path) = 0;
  // Writes the settings file of the tree: 0; -1 cannot be created; other negative values.
  virtual int WriteSettingsFile(const DeviceRecord& first_record, InterTreeNode* root,
                                const std::u16string& path, int32_t checked_only) = 0;

  // paramtool's next command or result file name ("tmp_w"/"tmp_r" with the process id and
  // a running number), relative to the user folder; the feature dialogs take theirs here
  // so that DeleteTempFiles removes them too.
  virtual std::string MakeCommandFileName() = 0;
  virtual std::string MakeResultFileName() = 0;
  // Removes every command and result file this process named (at exit).
  virtual int DeleteTempFiles() = 0;

  // Binds oidcatalog's OID-data exports and loads strcodec (start-up); frees both (exit).
  virtual bool LoadOidDataLibrary() = 0;
  virtual void FreeOidDataLibraries() = 0;

  // Status flags of a record: 4 error, +2 warning, +1 ready, 8 not answering, +16 with
  // `extra`. The result of the catalog request.
  virtual int GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra,
                                   int32_t* flags) = 0;
  // The row-colour index (column_colors.h) of a record with its status flags.
  virtual int GetStatusColorIndex(const DeviceRecord& record, int32_t flags, int32_t* index) = 0;
};

}  // namespace unitconf
