// Seam: what the shell and the feature dialogs ask of the setting item model beyond the
// tree itself: building the tree from the catalog, reading pages, the edit state and display
// text of an item, and the device's picture. [config-values] (edit state, display text) and
// the tree builder's issue implement it; tests install fakes::FakeSettingModel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DeviceRecord;

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// Edit states.
enum ItemEditState : int32_t {
  kEditable = 0,
  kReadOnly = 1,     // read-only, or its condition unmet
  kNotSent = 2,      // an excluded id or a button type
  kHiddenItem = 3,   // a type without a value
};

class SettingModel {
 public:
  virtual ~SettingModel() = default;

  // Builds the categories and pages below `root` for the open devices and reads the
  // device-settings category of the device at read_index. 0 on success, any other value
  // after the builder showed its messages. Runs on the first-read worker.
  virtual int BuildSettingTree(const std::vector<std::u16string>& device_ids,
                               const std::vector<DeviceRecord>& records, int32_t read_index,
                               InterTreeNode* root) = 0;
  // Reads the values of every page below `node` whose valuesRead is clear, reporting the
  // progress to the main frame. Negative on failure.
  virtual int ReadPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                               InterTreeNode* node, int32_t progress_flag) = 0;
  // The item's edit state on its page with the page's value key.
  virtual int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode* page,
                                   const std::u16string& page_key) = 0;
  // The display text of the item's value under `key` (read_values 1: the read values).
  virtual std::u16string FormatItemValue(LeafTreeNode* item, InterTreeNode* page,
                                         int32_t read_values, const std::u16string& key) = 0;
  // The file name of the device's picture; empty with *found false (found may be null)
  // when there is none.
  virtual std::u16string GetDeviceImageName(const std::u16string& device_id, bool* found) = 0;
};

}  // namespace unitconf
