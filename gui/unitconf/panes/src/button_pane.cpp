/*
 * Drives the pane that shows a single button for a setting item: a press either opens the mail
 * test dialog or sends the item to the device at once. OnInitDialog fills the title and caption
 * from the item's button descriptor, and OnButton fetches that descriptor again and picks the path
 * by GUI type. The send path ends in SendItemNow, whose hidden flag decides whether the pane stays
 * visible.
 */
#include "unitconf/panes/button_pane.h"

#include "unitconf/dialogs/feature_dialogs.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/immediate_send.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/shell_services.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr int16_t kOpenPageButton = 67;
constexpr int32_t kMailTestTarget = 19;

const Button_ItemGUIData* ButtonOf(const LeafTreeNode* leaf) {
  return leaf != nullptr ? DescriptorAs<Button_ItemGUIData>(leaf->guiData.get()) : nullptr;
}

}  // namespace

CSettingItemDlg_Button::CSettingItemDlg_Button(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key)
    : COneButtonPane(leaf, page, std::move(value_key)) {
  // Taken once at construction, so an open pane keeps sending with the password the document held
  // at that time.
  if (ConfiguratorDocument* doc = Seam<ConfiguratorDocument>()) password_ = doc->Fields().password;
}

void CSettingItemDlg_Button::OnInitDialog() {
  const Button_ItemGUIData* button = ButtonOf(leaf);
  title = button != nullptr ? button->title : std::u16string();
  state.note.clear();
  state.buttonText = button != nullptr ? button->buttonText : std::u16string();
  StateChanged();
}

void CSettingItemDlg_Button::OnButton() {
  const Button_ItemGUIData* button = ButtonOf(leaf);
  if (button == nullptr) return;
  if (leaf->GuiType() == kOpenPageButton) {
    const auto* open_page = DescriptorAs<JudgeButtonOpenPage_ItemGUIData>(button);
    if (open_page == nullptr || open_page->targetId != kMailTestTarget ||
        (open_page->targetSubId != 11 && open_page->targetSubId != 21)) {
      return;  // other targets do nothing
    }
    FeatureDialogs* dialogs = Seam<FeatureDialogs>();
    ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
    ShellServices* shell = Seam<ShellServices>();
    // The dialog call takes records.front(), so an empty record list has to end the press here. A
    // missing shell is tolerated and only costs the started ids.
    if (dialogs == nullptr || doc == nullptr || doc->Fields().records.empty()) return;
    // A started device wins; without one the first document key is used, and with neither the
    // dialog gets an empty id.
    const std::vector<std::u16string> started = shell != nullptr ? shell->StartedDeviceIds() : std::vector<std::u16string>();
    const std::u16string device_id = !started.empty() ? started.front()
                                     : !doc->Fields().deviceKeys.empty() ? doc->Fields().deviceKeys.front()
                                                                          : std::u16string();
    dialogs->RunMailTest(leaf, page, valueKey, doc->Fields().records.front(), device_id, nullptr);
    return;
  }
  if (!button->confirmText.empty() &&
      winkit::MessageBox(button->confirmText, winkit::MB_OKCANCEL | winkit::MB_ICONQUESTION) != winkit::IDOK) {
    return;
  }
  // SendItemNow writes the flag only when it has the page read again, so it must start false for a
  // declined or failed send to leave the pane visible.
  bool hidden = false;
  SendItemNow(*this, password_, &hidden);
  // A re-read item's page is read again: the pane stays hidden until the form shows another.
  state.hidden = hidden;
  StateChanged();
}

}  // namespace unitconf
