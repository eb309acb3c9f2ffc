/*
 * Implements panes whose button opens a larger feature dialog, for user function guard, wired
 * 802.1X and wireless settings. The dialogs get the item, the page and the document's device data,
 * and a pane goes on to OnOk only if the dialog ended with IDOK. The guard pane has one more step:
 * if the dialog left a counter reset set on the page, SendCounterResetNow sends it to the devices
 * at once and has the page read again, in place of OnOk.
 */
#include "unitconf/panes/feature_dialog_panes.h"

#include "unitconf/dialogs/feature_dialogs.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr uint32_t kCounterResetV2 = 5226;
constexpr uint32_t kCounterResetV3 = 293;

const std::vector<DeviceRecord> kNoRecords;
// A lasting empty list, so OnButton can bind a reference to it when there is no document.
const std::vector<std::u16string> kNoKeys;

DocumentFields* Document() {
  ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
  return doc != nullptr ? &doc->Fields() : nullptr;
}

std::u16string CurrentDeviceKey(const DocumentFields* fields) {
  if (fields == nullptr) return {};
  // A negative index becomes a huge unsigned number, so the single comparison below catches it as
  // well as an index past the end.
  const size_t current = static_cast<size_t>(fields->currentDevice);
  return current < fields->deviceKeys.size() ? fields->deviceKeys[current] : std::u16string();
}

}  // namespace

void CFeatureDialogPane::OnInitDialog() {
  title = leaf != nullptr && leaf->guiData != nullptr ? leaf->guiData->title : std::u16string();
  state.buttonText = GetCatalogString("MES000000116");
  state.note.clear();
  StateChanged();
}

CSettingItemDlg_UserFuncGuard::CSettingItemDlg_UserFuncGuard(LeafTreeNode* leaf, InterTreeNode* page,
                                                             std::u16string value_key, int32_t mode)
    : CFeatureDialogPane(leaf, page, std::move(value_key)), mode(mode) {}

void CSettingItemDlg_UserFuncGuard::OnButton() {
  FeatureDialogs* dialogs = Seam<FeatureDialogs>();
  DocumentFields* fields = Document();
  if (dialogs == nullptr) return;
  std::vector<DeviceRecord>* records = fields != nullptr ? &fields->records : nullptr;
  const std::vector<std::u16string>& keys = fields != nullptr ? fields->deviceKeys : kNoKeys;
  int result = winkit::IDCANCEL;
  // Modes 1 and 2 belong to the older dialog; every other mode goes to the V3 dialog, which takes
  // the mode as a later argument.
  if (mode == 1 || mode == 2) {
    result = dialogs->RunUserFuncGuard(mode, leaf, page, valueKey, records, keys, nullptr);
  } else {
    result = dialogs->RunUserFuncGuardV3(leaf, page, valueKey, records, keys, mode, nullptr);
  }
  if (result != winkit::IDOK) return;
  // With a reset sent, the page is about to be read again, so OnOk is called only when there was
  // none.
  if (!SendCounterResetNow(page, valueKey)) OnOk();
}

// Takes the first of the two reset items on the page and acts only if its set value under this key
// is "1". False means nothing was done and the caller should carry on as usual.
bool SendCounterResetNow(InterTreeNode* page, const std::u16string& value_key) {
  if (page == nullptr) return false;
  LeafTreeNode* reset = nullptr;
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item != nullptr && (item->ItemId() == kCounterResetV2 || item->ItemId() == kCounterResetV3)) {
      reset = item;
      break;
    }
  }
  if (reset == nullptr) return false;
  const auto value = reset->setValues.find(value_key);
  if (value == reset->setValues.end() || value->second != u"1") return false;
  reset->combinedStatus = kNoResultYet;
  DocumentFields* fields = Document();
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (fields != nullptr && engine != nullptr) {
    // Keys and records are paired by position, so the loop ends with the shorter list: three keys
    // and two records make two sends.
    for (size_t i = 0; i < fields->records.size() && i < fields->deviceKeys.size(); ++i) {
      // Cleared before each device, so the result of the previous one does not carry over;
      // combinedStatus is cleared just once for the whole run.
      reset->resultStatus = kNoResultYet;
      engine->SendItemSettings(fields->deviceKeys[i], fields->records[i], page->categoryId, reset, fields->password);
    }
  }
  // The flags go first, so that the page counts as unread when the frame is asked to read it.
  ClearPageReadFlags(page);
  if (MainFrameRequests* frame = Seam<MainFrameRequests>()) frame->ReadPage();
  return true;
}

void CSettingItemDlg_Wired_802_1x::OnButton() {
  FeatureDialogs* dialogs = Seam<FeatureDialogs>();
  DocumentFields* fields = Document();
  if (dialogs == nullptr) return;
  // Without a document the dialog still opens, with null records and an empty device key.
  if (dialogs->RunWired8021x(leaf, page, valueKey, fields != nullptr ? &fields->records : nullptr,
                             CurrentDeviceKey(fields), nullptr) == winkit::IDOK) {
    OnOk();
  }
}

void CSettingItemDlg_WirelessGeneral::OnButton() {
  FeatureDialogs* dialogs = Seam<FeatureDialogs>();
  DocumentFields* fields = Document();
  if (dialogs == nullptr) return;
  if (dialogs->RunWirelessGeneral(leaf, page, valueKey, fields != nullptr ? &fields->records : nullptr,
                                  CurrentDeviceKey(fields), nullptr) == winkit::IDOK) {
    OnOk();
  }
}

}  // namespace unitconf
