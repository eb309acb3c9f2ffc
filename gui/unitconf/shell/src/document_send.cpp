// The document's send command: what is about to be sent is checked, confirmed and, when
// re-authentication is due, the password asked for again; then it goes to the one device
// directly or to several through the multi-device send, the check marks of what was sent are
// cleared and the values read again (or the configurator closes after a closing send).
#include <functional>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace unitconf {

namespace {

constexpr uint32_t kItem204 = 204;
constexpr int16_t kGuiResetAfter351 = 96;

// Group masters sent as a whole whatever their own result, and the members that count only
// with their extra flag (category 10); the wired 802.1x switch of category 11 and the
// members it decides.
constexpr uint32_t kAlwaysSentMasters[] = {301, 308, 338};
constexpr uint32_t kFlaggedMembers[] = {291, 309, 342};
constexpr uint32_t kSwitchMember = 631;
constexpr uint32_t kMemberWhileOff = 635;
constexpr uint32_t kFirstMemberWhileOn = 636;
constexpr uint32_t kLastMemberWhileOn = 639;

template <size_t N>
bool In(const uint32_t (&ids)[N], uint32_t id) {
  for (uint32_t candidate : ids)
    if (candidate == id) return true;
  return false;
}

// The categories whose items are looked up in the network tables; an item of a category outside
// these and the device one is in no table.
bool IsNicCategory(int32_t category) {
  return category == kNetworkCategory || category == kPrivateMibCategory || category == kWirelessCategory;
}

// The send tables of a page's category: the device table for 10, the network one for the rest.
bool InTable(const InterTreeNode& page, const ItemIdSet& device_items, const ItemIdSet& nic_items,
             uint32_t id) {
  const int32_t item = static_cast<int32_t>(id);
  if (page.categoryId == kDeviceCategory) return device_items.count(item) != 0;
  return IsNicCategory(page.categoryId) && nic_items.count(item) != 0;
}

// Visits pages in tree order and does not go below them. UncheckMixedWirelessPages relies on that
// order. Leaves met outside a page come in as null and are skipped.
void ForEachPage(InterTreeNode* node, const std::function<void(InterTreeNode*)>& visit) {
  if (node == nullptr) return;
  if (node->hasLeaves == 1) {
    visit(node);
    return;
  }
  for (auto& child : node->children) ForEachPage(child->AsInner(), visit);
}

std::u16string WalkKey(const InterTreeNode& page, const LeafTreeNode& leaf) {
  if (page.categoryId == kPrivateMibCategory && leaf.ItemId() == kItem204) return u"0";
  return PageValueKey(page);
}

// A checked item of a checked page below the node is in the category's table.
bool AnyCheckedItemIn(InterTreeNode* node, const ItemIdSet& device_items, const ItemIdSet& nic_items) {
  bool found = false;
  ForEachPage(node, [&](InterTreeNode* page) {
    // Items of an unchecked page do not count, even if they are still checked themselves.
    if (page->checked == 0) return;
    for (auto& child : page->children) {
      const LeafTreeNode* leaf = child->AsLeaf();
      if (leaf != nullptr && leaf->checked != 0 && InTable(*page, device_items, nic_items, leaf->ItemId())) {
        found = true;
      }
    }
  });
  return found;
}

bool CollectSendWarnings(InterTreeNode* node) {
  return AnyCheckedItemIn(node, SettingTables().SendNoticeDeviceItems, SettingTables().SendNoticeNicItems);
}

// Closing items end the send with the closing command (the network pages' commit items).
bool HasClosingItem(InterTreeNode* node) {
  // The empty table means that an item of the device category never closes the configurator.
  static const ItemIdSet kNoDeviceItems;
  return AnyCheckedItemIn(node, kNoDeviceItems, SettingTables().CommitNicItems);
}

bool HasChangedConfirmItem(InterTreeNode* node) {
  bool found = false;
  const SettingItemTables& tables = SettingTables();
  const ItemIdSet none;
  ForEachPage(node, [&](InterTreeNode* page) {
    if (page->checked == 0) return;
    for (auto& child : page->children) {
      const LeafTreeNode* leaf = child->AsLeaf();
      if (leaf == nullptr) continue;
      // Items of GUI types 16 and 37 are compared even without a check mark, as long as their page
      // is checked.
      const bool looked_at = leaf->checked != 0 || leaf->GuiType() == 16 || leaf->GuiType() == 37;
      if (!looked_at || !InTable(*page, none, tables.AddressChangeNicItems, leaf->ItemId())) continue;
      const std::u16string key = WalkKey(*page, *leaf);
      auto set = leaf->setValues.find(key);
      auto read = leaf->readValues.find(key);
      // A missing value counts as empty: unset against "" is no change, unset against "0" is one.
      const std::u16string set_value = set != leaf->setValues.end() ? set->second : u"";
      const std::u16string read_value = read != leaf->readValues.end() ? read->second : u"";
      if (set_value != read_value) found = true;
    }
  });
  return found;
}

void ClearSendState(LeafTreeNode* leaf) {
  leaf->resultStatus = kNoResultYet;
  leaf->combinedStatus = kNoResultYet;
}

bool SentWell(const LeafTreeNode& leaf) { return leaf.combinedStatus == 0; }

// The marks of a group are cleared together or not at all. If the master and one member went well
// and another counting member did not, all keep their marks and can be sent again.
void ResetGroupAfterSend(const InterTreeNode& page, LeafTreeNode* master) {
  bool all_sent = SentWell(*master);
  // This overrides only the master's own result; a member that counts can still keep the group
  // checked.
  if (page.categoryId == kDeviceCategory && In(kAlwaysSentMasters, master->ItemId())) all_sent = true;
  bool switch_on = false;
  // Member order matters: the switch must come before the members it decides, because switch_on is
  // false until it has been met.
  for (LeafTreeNode* member : master->groupMembers) {
    const uint32_t id = member->ItemId();
    bool counts = true;
    if (page.categoryId == kDeviceCategory && In(kFlaggedMembers, id) && member->extraFlag == 0) {
      counts = false;
    }
    if (page.categoryId == kNetworkCategory) {
      // The switch never counts itself. Read as "1", it takes 635 out of the count and lets 636 to
      // 639 in; read as "0" or not at all, it does the reverse.
      if (id == kSwitchMember) {
        auto value = member->readValues.find(u"0");
        switch_on = value != member->readValues.end() && value->second != u"0";
        counts = false;
      } else if (id == kMemberWhileOff && switch_on) {
        counts = false;
      } else if (id >= kFirstMemberWhileOn && id <= kLastMemberWhileOn && !switch_on) {
        counts = false;
      }
    }
    if (counts && !SentWell(*member)) all_sent = false;
  }
  if (all_sent) {
    master->checked = 0;
    for (LeafTreeNode* member : master->groupMembers) member->checked = 0;
  }
  // Statuses are reset only after the decision, and also for a failed group, so that old results
  // do not enter the next send.
  ClearSendState(master);
  for (LeafTreeNode* member : master->groupMembers) ClearSendState(member);
}

void ResetPageAfterSend(InterTreeNode* page) {
  bool reset_gui96 = false;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    if (leaf->groupRole == kGroupMaster) {
      ResetGroupAfterSend(*page, leaf);
    } else if (leaf->groupRole != kGroupMember) {
      // Group members are not handled here, as their master's turn clears them too.
      if (SentWell(*leaf)) {
        leaf->checked = 0;
        if (leaf->ItemId() == 351 || leaf->ItemId() == 352) reset_gui96 = true;
      }
      ClearSendState(leaf);
    }
  }
  // A second pass is needed because an item of GUI type 96 may stand before 351 or 352, whose
  // successful send also takes its mark away.
  bool any_checked = false;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    if (reset_gui96 && leaf->GuiType() == kGuiResetAfter351) leaf->checked = 0;
    any_checked |= leaf->checked != 0;
  }
  // The page stays checked while any item still is, so what was not sent remains marked.
  if (!any_checked) page->checked = 0;
}

}  // namespace

// Wireless pages are dropped only when a checked page of another category comes before them. In
// the order wireless, network, wireless the first stays and the last is unchecked.
bool CunitconfDoc::UncheckMixedWirelessPages(InterTreeNode* node) {
  bool other_seen = false;
  bool unchecked = false;
  ForEachPage(node, [&](InterTreeNode* page) {
    if (page->checked == 0) return;
    if (page->categoryId != kWirelessCategory) {
      other_seen = true;
      return;
    }
    if (!other_seen) return;
    page->checked = 0;
    for (auto& child : page->children) child->checked = 0;
    unchecked = true;
  });
  if (unchecked) ShowCatalogMessage("PRO000100048", winkit::MB_OK);
  return unchecked;
}

// A group counts once, through its master. Without a model every checked item counts. The counter
// is added to, not overwritten, so a caller can sum over several nodes.
int32_t CunitconfDoc::CountSendableItems(InterTreeNode* node, int32_t* counter) {
  int32_t count = 0;
  SettingModel* model = Seam<SettingModel>();
  ForEachPage(node, [&](InterTreeNode* page) {
    for (auto& child : page->children) {
      LeafTreeNode* leaf = child->AsLeaf();
      if (leaf == nullptr || leaf->checked == 0 || leaf->groupRole == kGroupMember) continue;
      const int32_t state =
          model != nullptr ? model->GetItemEditState(leaf, page, PageValueKey(*page)) : kEditable;
      if (state != kReadOnly && state != kNotSent && state != kHiddenItem) ++count;
    }
  });
  if (counter != nullptr) *counter += count;
  return count;
}

void CunitconfDoc::ResetAfterSend(InterTreeNode* node) { ForEachPage(node, ResetPageAfterSend); }

bool CunitconfDoc::RunPendingSend() {
  InterTreeNode* page = pendingSendPage;
  // Cleared before the call, because SendSettings stores the page again if a worker is still
  // running.
  pendingSendPage = nullptr;
  if (page != nullptr) SendSettings(page);
  return true;
}

// Returns 0 when the settings were sent, put off or nothing was to be sent, 1 when the user or the
// password check stopped it, and a negative value when the send failed.
int CunitconfDoc::SendSettings(InterTreeNode* node) {
  // While a worker is running the node is only remembered, and RunPendingSend takes it up later. A
  // second request replaces the first.
  if (worker_ != nullptr) {
    pendingSendPage = node;
    fields_.progressMode = 1;
    return 0;
  }
  // Edits go into the tree first, then mixed wireless pages lose their marks, and only then is the
  // count taken, so the question names the number that will really be sent.
  UpdateAllViews(kHintWriteControls);
  UncheckMixedWirelessPages(node);
  const int32_t count = CountSendableItems(node);
  if (winkit::ShowTextMessage(winkit::FormatText(GetCatalogString("PRO000100000"), {count}),
                              winkit::MB_OKCANCEL, "PRO000100000") != winkit::IDOK) {
    fields_.progressMode = 1;
    return 1;
  }
  if (count <= 0) {
    fields_.progressMode = 1;
    return 0;
  }
  MainFrameRequests* frame = Seam<MainFrameRequests>();
  if (app_.reauthenticationEnabled != 0) {
    if (app_.reauthenticationDue != 0) {
      const int accepted = app_.deviceIds.size() > 1 ? app_.CheckDevicePasswords() : app_.CheckDevicePassword();
      if (accepted == 0) return 1;
      // The single-device send uses the document's copy: it must be the password just accepted.
      fields_.password = app_.password;
    }
    // Also reached when no password was due, so each send that gets this far starts the waiting
    // time anew.
    if (frame != nullptr) frame->RearmReauthentication();
  }
  // Only a notice: the send goes on after it.
  if (CollectSendWarnings(node)) ShowCatalogMessage("PRO000100011", winkit::MB_OK);
  // Worked out before the send, because ResetAfterSend clears the marks it is based on.
  const bool closing = HasClosingItem(node);
  // Also decides the ending: a changed address leads to closing just as a closing item does,
  // though only the latter is passed on to the send.
  const bool confirm = closing || HasChangedConfirmItem(node);
  if (confirm && winkit::ShowTextMessage(GetCatalogString("PRO000100035") + u"\n" + GetCatalogString("PRO000100014"),
                                         winkit::MB_OKCANCEL, "PRO000100035") != winkit::IDOK) {
    fields_.progressMode = 1;
    return 1;
  }
  if (fields_.severalDevices != 0) {
    CSendMultiSettingDlg dialog(fields_.deviceKeys, fields_.records, node, app_.password, 1,
                                closing ? 1 : 0, app_.newerWindows);
    // Which items went well is taken from their combinedStatus in ResetAfterSend, not from the
    // dialog's result.
    winkit::RunModal(dialog);
  } else {
    SettingsEngine* engine = Seam<SettingsEngine>();
    if (engine == nullptr || fields_.records.empty()) return -1;
    int result = 0;
    {
      // The inner block ends the busy cursor before any later message is shown.
      winkit::BusyCursor busy;
      result = engine->SendAllSettings(fields_.deviceKeys.front(), fields_.records.front(), node,
                                       fields_.password, 1, closing ? 1 : 0);
    }
    // After a failure the check marks stay, so the same selection can be sent again.
    if (result < 0) {
      fields_.progressMode = 1;
      return result;
    }
  }
  // Must come before the values are read again, while the results of this send are still in the
  // items.
  ResetAfterSend(node);
  if (!confirm) {
    // After a send of everything the whole tree is read and the flag dropped; otherwise reading
    // the current tab is enough.
    if (fields_.sendAll != 0) {
      if (frame != nullptr) frame->ReadTree();
      fields_.sendAll = 0;
    } else if (frame != nullptr) {
      frame->ReadTab();
    }
  } else {
    // After a confirmed send nothing is read again: the user is told and the frame is asked to
    // close.
    winkit::ShowTextMessage(GetCatalogString("PRO000100036") + u"\n" + GetCatalogString("PRO000100037"),
                            winkit::MB_OK, "PRO000100036");
    if (frame != nullptr) frame->PostClose();
  }
  return 0;
}

}  // namespace unitconf
