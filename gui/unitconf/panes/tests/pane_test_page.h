// Test support for the panes: a page of catalog-like leaves made with their setting-info
// texts (so each carries the descriptor its GUI type parses), with read and set values.
#pragma once

#include <string>
#include <vector>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/fake_shell.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_panes {

class TestPage {
 public:
  TestPage(int32_t category, int32_t page_id) {
    InitSettingTables();
    page = root_.AddChildNode(category, u"c", 0)->AddChildNode(page_id, u"p", 0);
  }
  // A leaf whose read and set values are both `value` under key "0".
  LeafTreeNode* Add(uint32_t id, int16_t gui_type, const std::u16string& info, const std::u16string& value = u"",
                    int16_t max_length = 0) {
    OidTypeInfo type{};
    type.itemId = id;
    type.valueType = gui_type;
    type.fourthNumber = max_length;
    LeafTreeNode* leaf = page->AddLeaf(type, info, {}, u"item", 0);
    leaf->readValues[u"0"] = value;
    leaf->setValues[u"0"] = value;
    return leaf;
  }
  static void Group(LeafTreeNode* master, const std::vector<LeafTreeNode*>& members) {
    master->groupRole = kGroupMaster;
    master->groupMembers = members;
    for (LeafTreeNode* m : members) {
      m->groupRole = kGroupMember;
      m->groupMaster = master;
    }
  }
  InterTreeNode* page = nullptr;

 private:
  InterTreeNode root_{kRootCategory, -1, u"", 0};
};

// The send's answer for the item, as paramtool's result line leaves it.
class ItemResultEngine : public fakes::FakeSettingsEngine {
 public:
  int SendItemSettings(const std::u16string& device_id, const DeviceRecord& record, int32_t category_id,
                       LeafTreeNode* leaf, const std::string& password) override {
    const int result = FakeSettingsEngine::SendItemSettings(device_id, record, category_id, leaf, password);
    if (leaf != nullptr) leaf->resultStatus = itemResult;
    return result;
  }
  int32_t itemResult = 0;
};

// The seams an immediate send goes through, as fakes, and winkit's scripted answers.
class PaneSeams {
 protected:
  ItemResultEngine engine_;
  fakes::FakeDocument doc_;
  fakes::FakeMainFrame frame_;
  fakes::FakeShellServices shell_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<ConfiguratorDocument> use_doc_{doc_};
  ScopedSeam<MainFrameRequests> use_frame_{frame_};
  ScopedSeam<ShellServices> use_shell_{shell_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

}  // namespace unitconf::testing_panes
