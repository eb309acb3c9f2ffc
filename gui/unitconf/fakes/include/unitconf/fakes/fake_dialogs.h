// A fake of the feature dialogs: notes which dialog was opened on which item and answers
// with the result the test set.
#pragma once

#include "common/device_record.h"
#include "unitconf/dialogs/feature_dialogs.h"
#include "unitconf/fakes/call_log.h"
#include "unitconf/items/setting_tree.h"
#include "winkit/message_box.h"

namespace unitconf::fakes {

// Stands in for the feature dialogs without opening a window: each Run method notes its name and
// the telling arguments in the log and returns the one shared result. The item is noted by its id
// and the record list by its length, so a test can compare plain lines. Nodes, parent windows and
// single records are left out of the lines, and neither the tree nor the records are changed.
class FakeFeatureDialogs : public FeatureDialogs {
 public:
  int RunMailTest(LeafTreeNode* leaf, InterTreeNode*, const std::u16string& key,
                  const DeviceRecord&, const std::u16string& device_id, ParentWindow*) override {
    log.Note("RunMailTest", ItemOf(leaf), Ascii(key), Ascii(device_id));
    return result;
  }
  int RunUserFuncGuard(int32_t generation, LeafTreeNode* leaf, InterTreeNode*,
                       const std::u16string& key, std::vector<DeviceRecord>* records,
                       const std::vector<std::u16string>&, ParentWindow*) override {
    log.Note("RunUserFuncGuard", generation, ItemOf(leaf), Ascii(key), Count(records));
    return result;
  }
  int RunUserFuncGuardV3(LeafTreeNode* leaf, InterTreeNode*, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::vector<std::u16string>&,
                         int32_t mode, ParentWindow*) override {
    log.Note("RunUserFuncGuardV3", ItemOf(leaf), Ascii(key), Count(records), mode);
    return result;
  }
  int RunWired8021x(LeafTreeNode* leaf, InterTreeNode*, const std::u16string& key,
                    std::vector<DeviceRecord>* records, const std::u16string& device_key,
                    ParentWindow*) override {
    log.Note("RunWired8021x", ItemOf(leaf), Ascii(key), Count(records), Ascii(device_key));
    return result;
  }
  int RunWirelessGeneral(LeafTreeNode* leaf, InterTreeNode*, const std::u16string& key,
                         std::vector<DeviceRecord>* records, const std::u16string& device_key,
                         ParentWindow*) override {
    log.Note("RunWirelessGeneral", ItemOf(leaf), Ascii(key), Count(records), Ascii(device_key));
    return result;
  }

  CallLog log;
  // Shared by all the dialogs, so a test that opens two with different answers has to set it in
  // between. Untouched, it acts as a user who pressed OK.
  int result = winkit::IDOK;

 private:
  // A null leaf is noted as item 0, so the line keeps the same number of fields.
  static uint32_t ItemOf(const LeafTreeNode* leaf) { return leaf != nullptr ? leaf->ItemId() : 0; }
  // A null list and an empty one both give 0 and cannot be told apart in the log.
  static size_t Count(const std::vector<DeviceRecord>* records) {
    return records != nullptr ? records->size() : 0;
  }
};

}  // namespace unitconf::fakes
