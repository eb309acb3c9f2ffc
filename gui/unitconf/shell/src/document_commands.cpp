// The document's commands on the setting tree and the open devices.
#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "platform/text.h"
#include "rosterlib/rosterlib_api.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/status_check.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace unitconf {

namespace {

// Size of both the key and the URL buffer handed to Get_DeviceURL, terminator included.
constexpr size_t kUrlSize = 256;
constexpr uint32_t kConsoleItem204 = 204;
constexpr size_t kHttpAvailableByte = 16;   // settingBytes[16]: record offset 4840

bool IsSelectExcluded(const InterTreeNode& page) {
  return SettingTables().PagesWithoutCheckBox.count({page.categoryId, page.pageId}) != 0;
}

// The value key of the check-mark walks: the page's key, "0" for item 204 of category 15.
std::u16string CheckKey(const InterTreeNode& page, const LeafTreeNode& leaf) {
  if (page.categoryId == kPrivateMibCategory && leaf.ItemId() == kConsoleItem204) return u"0";
  return PageValueKey(page);
}

bool IsEditable(LeafTreeNode* leaf, InterTreeNode* page) {
  SettingModel* model = Seam<SettingModel>();
  // Without a model no item counts as editable, so select and invert change no item marks.
  if (model == nullptr) return false;
  const int32_t state = model->GetItemEditState(leaf, page, CheckKey(*page, *leaf));
  return state != kReadOnly && state != kNotSent && state != kHiddenItem;
}

// Checks the editable items of each page below and the nodes on the way. An excluded page is left
// as it is, but the nodes above it are still checked.
void SelectBelow(InterTreeNode* node) {
  if (node->hasLeaves == 1) {
    if (IsSelectExcluded(*node)) return;
    for (auto& child : node->children) {
      LeafTreeNode* leaf = child->AsLeaf();
      if (leaf != nullptr && IsEditable(leaf, node)) leaf->checked = 1;
    }
    // The page gets its mark even if none of its items was editable.
    node->checked = 1;
    return;
  }
  for (auto& child : node->children) {
    if (InterTreeNode* inner = child->AsInner()) SelectBelow(inner);
  }
  node->checked = 1;
}

// Flips only pages and their editable items; the nodes above them keep their marks.
void InvertBelow(InterTreeNode* node) {
  if (node->hasLeaves != 1) {
    for (auto& child : node->children) {
      if (InterTreeNode* inner = child->AsInner()) InvertBelow(inner);
    }
    return;
  }
  if (IsSelectExcluded(*node)) return;
  bool any = false;
  for (auto& child : node->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr || !IsEditable(leaf, node)) continue;
    leaf->checked = leaf->checked != 0 ? 0 : 1;
    any |= leaf->checked != 0;
  }
  // The page follows its editable items: marks 1, 0, 1 become 0, 1, 0 and the page is on, while 1,
  // 1 become 0, 0 and the page is off.
  node->checked = any ? 1 : 0;
}

std::u16string LoadFailureText(const char* reason_id) {
  return GetCatalogString("PRO000100006") + u"\n" + GetCatalogString(reason_id);
}

}  // namespace

void CunitconfDoc::SelectAllItems(InterTreeNode* node) {
  if (node != nullptr) SelectBelow(node);
  UpdateAllViews(kHintChecksChanged);
}

void CunitconfDoc::InvertSelection(InterTreeNode* node) {
  if (node != nullptr) InvertBelow(node);
  UpdateAllViews(kHintChecksChanged);
}

// Pairs of description and pattern, separated by bars and closed by a double bar, as the Windows
// file dialog classes expect.
std::u16string CunitconfDoc::SettingsFileFilter() {
  return GetCatalogString("PRO000100017") + u"|" + plat::ToUtf16(kSettingsFilePattern) + u"|" +
         GetCatalogString("PRO000100018") + u"|*.*||";
}

void CunitconfDoc::SaveSettingsFile(InterTreeNode* node, const std::u16string& path,
                                    int32_t checked_only) {
  // The views must first put what is still in their controls into the tree, or the count and the
  // file would miss the latest edits.
  UpdateAllViews(kHintWriteControls);
  const std::u16string first =
      checked_only != 0
          ? winkit::FormatText(GetCatalogString("PRO000100001"), {CountSendableItems(node)})
          : GetCatalogString("PRO000100002");
  const std::u16string question = first + u"\n\n" + GetCatalogString("PRO000100003") + u"\n  " +
                                  GetCatalogString("PRO000100004");
  if (winkit::ShowTextMessage(question, winkit::MB_OKCANCEL,
                              checked_only != 0 ? "PRO000100001" : "PRO000100002") != winkit::IDOK) {
    return;
  }
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (engine == nullptr || fields_.records.empty()) return;
  // The first record stands for the device in the file, even when several are open.
  const int result = engine->WriteSettingsFile(fields_.records.front(), node, path, checked_only);
  if (result == -1) {
    ShowCatalogMessage("PRO000000106", winkit::MB_OK);
  } else if (result < 0) {
    ShowCatalogMessage("PRO000000100", winkit::MB_OK);
  }
}

void CunitconfDoc::LoadSettingsFile(InterTreeNode* node, const std::u16string& path) {
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (engine == nullptr) return;
  const int result = engine->ReadSettingsFile(fields_.records, node, path);
  const char* reason = result == -3 ? "PRO000100005"
                       : result == -2 ? "PRO000100007"
                       : result == -1 ? "PRO000000106"
                                      : nullptr;
  // On these failures the views are not told to refresh; the hint is sent only when no reason was
  // found.
  if (reason != nullptr) {
    winkit::ShowTextMessage(LoadFailureText(reason), winkit::MB_OK, reason);
    return;
  }
  UpdateAllViews(kHintValuesChanged);
}

void CunitconfDoc::SetDefaultDevice() {
  winkit::BusyCursor busy;
  // The selection lives in the views, so selectedDevices is current only after this hint.
  UpdateAllViews(kHintStoreSelection);
  useIpx = 0;
  if (selectedDevices.size() == 1) {
    const int32_t row = selectedDevices.front();
    // Choosing the current device again, or a row outside the list, reads nothing.
    if (row != fields_.currentDevice && row >= 0 &&
        static_cast<size_t>(row) < fields_.deviceKeys.size()) {
      fields_.currentDevice = row;
      // The pages hold the previous device's values, so their read flags are cleared before the
      // tree is read for the new one.
      ClearPageReadFlags(root_.get());
      if (Seam<MainFrameRequests>() != nullptr) Seam<MainFrameRequests>()->ReadTree();
    }
  }
  UpdateAllViews(kHintCurrentDevice);
}

void CunitconfDoc::DeleteSelectedDevices() {
  winkit::BusyCursor busy;
  UpdateAllViews(kHintStoreSelection);
  // Must follow the store hint: once the rows are removed, the views no longer have a selection to
  // store.
  UpdateAllViews(kHintRemoveSelected);
  useIpx = 0;
  std::vector<int32_t> rows = selectedDevices;
  // The index shift below works only for ascending rows, each listed once.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  const int32_t current_before = fields_.currentDevice;
  bool current_deleted = false;
  int32_t removed = 0;
  for (int32_t row : rows) {
    // For rows 1 and 3, the second is found at 3 - 1 = 2.
    const int32_t at = row - removed;   // the row's index after the earlier removals
    if (row < 0 || at >= static_cast<int32_t>(fields_.deviceKeys.size())) continue;
    fields_.deviceKeys.erase(fields_.deviceKeys.begin() + at);
    // The records can be fewer than the keys, so they have their own bounds check.
    if (static_cast<size_t>(at) < fields_.records.size()) fields_.records.erase(fields_.records.begin() + at);
    ++removed;
    // Rows are compared with the index from before the deletion, because currentDevice changes in
    // the loop. With device 4 current, deleting rows 1 and 2 makes it 2. Deleting the current
    // device itself selects device 0, and later rows no longer shift it.
    if (row == current_before) {
      fields_.currentDevice = 0;
      current_deleted = true;
    } else if (row < current_before && !current_deleted) {
      --fields_.currentDevice;
    }
  }
  selectedDevices.clear();
  // A new current device needs its whole tree read; otherwise the values stay valid and only the
  // status of the remaining devices is checked.
  if (current_deleted) {
    ClearPageReadFlags(root_.get());
    if (Seam<MainFrameRequests>() != nullptr) Seam<MainFrameRequests>()->ReadTree();
  } else {
    RecheckStatus();
  }
}

// Refreshes all records in place and then the views. If the check cannot be carried out, the frame
// is asked to close after the message.
void CunitconfDoc::RecheckStatus() {
  winkit::BusyCursor busy;
  const int result = LaunchStatusCheck(&fields_.deviceKeys, &fields_.records, 0, 1);
  if (result < 0) {
    ShowCatalogMessage("PRO000100037", winkit::MB_OK);
    if (Seam<MainFrameRequests>() != nullptr) Seam<MainFrameRequests>()->PostClose();
    return;
  }
  SetLastCheckThroughList(result == kCheckedThroughList ? 1 : 0);
  UpdateAllViews(kHintRecordsRefreshed);
}

int32_t CunitconfDoc::HomePageDevice() {
  if (fields_.severalDevices == 0) return fields_.currentDevice;
  UpdateAllViews(kHintStoreSelection);
  // With none or several rows selected the current device is used. The result can still be out of
  // range, so the callers check it.
  return selectedDevices.size() == 1 ? selectedDevices.front() : fields_.currentDevice;
}

void CunitconfDoc::IsHomePageUnavailable(int32_t* unavailable) {
  if (unavailable == nullptr) return;
  *unavailable = 0;
  const int32_t device = HomePageDevice();
  if (device < 0 || static_cast<size_t>(device) >= fields_.records.size()) return;
  const DeviceRecord& record = fields_.records[static_cast<size_t>(device)];
  // The copy supplies the terminator strtol needs. Text without a leading number gives 0, which is
  // none of the values compared below.
  const long nic = std::strtol(std::string(record.nicText, strnlen(record.nicText, sizeof record.nicText)).c_str(),
                               nullptr, 10);
  // The page is reported unavailable only if all conditions hold: "1025" leaves it available
  // whatever the byte says, while with "0" the byte decides.
  if (record.deviceKind == kKindMaker && nic != 1025 && nic != 1027 && nic != 2048 &&
      record.settingBytes[kHttpAvailableByte] == 0) {
    *unavailable = 1;
  }
}

std::string CunitconfDoc::GetDeviceHomePageUrl() {
  winkit::BusyCursor busy;
  const int32_t device = HomePageDevice();
  if (device < 0 || static_cast<size_t>(device) >= fields_.deviceKeys.size()) return "";
  ScopedLibrary ledger("jobledger.dll");
  ScopedLibrary store("prefstore.dll");
  ScopedLibrary roster("rosterlib.dll");
  // These two libraries are not called here, but without them no URL is asked for.
  if (!ledger.Loaded() || !store.Loaded()) return "";
  auto get_url = roster.Get<Get_DeviceURL_fn>("Get_DeviceURL");
  if (get_url == nullptr) return "";
  char key[kUrlSize] = {};
  const std::string id = NarrowDeviceId(fields_.deviceKeys[static_cast<size_t>(device)]);
  // The buffer starts zeroed and its last byte is never written, so an id longer than 255
  // characters is cut but stays terminated.
  std::strncpy(key, id.c_str(), sizeof key - 1);
  char url[kUrlSize] = {};
  if (get_url(key, nullptr, url, nullptr) != 0) return "";
  return std::string(url, strnlen(url, sizeof url));
}

}  // namespace unitconf
