/*
 * Sends one setting item right away and handles what follows from it. SendItemNow first looks the
 * item up in the tables of items that close the application and items that need the page read
 * again. With fewer than two device records it sends the item itself and turns the result status
 * into a message; with more it asks for a password and leaves the sending to the shell. The
 * returned ImmediateSendEnd tells the pane how it ended.
 */
#include "unitconf/panes/immediate_send.h"

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/setting_item_dlg.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/modal_wait.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// Device pages use the device table, and network, private MIB and wireless pages share the NIC
// table. The category decides first because the id alone does not say which table applies; items
// of other categories are in neither.
bool InTable(const InterTreeNode* page, const LeafTreeNode* leaf, const ItemIdSet& device_items,
             const ItemIdSet& nic_items) {
  const int32_t id = static_cast<int32_t>(leaf->ItemId());
  if (page->categoryId == kDeviceCategory) return device_items.count(id) != 0;
  if (page->categoryId == kNetworkCategory || page->categoryId == kPrivateMibCategory ||
      page->categoryId == kWirelessCategory) {
    return nic_items.count(id) != 0;
  }
  return false;
}

// The page is read again for the re-read item; the pane hides.
ImmediateSendEnd RereadPage(InterTreeNode* page, bool* pane_hidden) {
  ClearPageReadFlags(page);
  if (MainFrameRequests* frame = Seam<MainFrameRequests>()) frame->ReadPage();
  // The only place that writes the flag, and the pointer may be null; callers set it to false
  // beforehand.
  if (pane_hidden != nullptr) *pane_hidden = true;
  return ImmediateSendEnd::kPageReread;
}

}  // namespace

ImmediateSendEnd SendItemNow(CSettingItemDlg& pane, const std::string& password, bool* pane_hidden,
                             const ImmediateSendOptions& options) {
  LeafTreeNode* leaf = pane.leaf;
  InterTreeNode* page = pane.page;
  ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
  if (leaf == nullptr || page == nullptr || doc == nullptr) return ImmediateSendEnd::kFailed;
  const SettingItemTables& tables = SettingTables();
  const bool closing =
      !options.neverClosing && InTable(page, leaf, tables.ClosingDeviceItems, tables.ClosingNicItems);
  const bool reread = InTable(page, leaf, tables.RereadDeviceItems, tables.RereadNicItems);
  DocumentFields& fields = doc->Fields();

  // An empty record list also takes this branch and fails at the check below, before
  // records.front() is used.
  if (fields.records.size() < 2) {
    // Only closing items ask first. Declining returns before anything is sent or any status
    // changes.
    if (closing && winkit::ShowTextMessage(GetCatalogString("PRO000100035") + u"\n" + GetCatalogString("PRO000100014"),
                                           winkit::MB_OKCANCEL, "PRO000100035") != winkit::IDOK) {
      return ImmediateSendEnd::kDeclined;
    }
    SettingsEngine* engine = Seam<SettingsEngine>();
    // A negative device index turns into a very large number and is refused by the range check.
    const size_t current = static_cast<size_t>(fields.currentDevice);
    if (engine == nullptr || fields.records.empty() || current >= fields.deviceKeys.size()) {
      return ImmediateSendEnd::kFailed;
    }
    int result = 0;
    {
      // The inner block ends the busy cursor before any of the result messages opens.
      winkit::BusyCursor busy;
      // The switch below reads resultStatus, so it needs a known start value: if the send leaves
      // it untouched, statusBeforeSend decides the message.
      leaf->resultStatus = options.statusBeforeSend;
      leaf->combinedStatus = options.statusBeforeSend;
      result = engine->SendItemSettings(fields.deviceKeys[current], fields.records.front(), page->categoryId,
                                        leaf, password);
    }
    // A nonzero return ends without a message here; the messages below cover only the status left
    // in the item.
    if (result != 0) return ImmediateSendEnd::kFailed;
    switch (leaf->resultStatus) {
      case -1: ShowCatalogMessage("PRO000100027", winkit::MB_OK); return ImmediateSendEnd::kFailed;
      case 0:
        // Closing comes before reading again: an item in both tables closes the application, and
        // the page is not reread.
        if (closing) {
          winkit::ShowTextMessage(GetCatalogString("PRO000100036") + u"\n" + GetCatalogString("PRO000100037"),
                                  winkit::MB_OK, "PRO000100036");
          if (MainFrameRequests* frame = Seam<MainFrameRequests>()) frame->PostClose();
          return ImmediateSendEnd::kClosing;
        }
        return reread ? RereadPage(page, pane_hidden) : ImmediateSendEnd::kSent;
      case 1: case 2: ShowCatalogMessage("PRO000100038", winkit::MB_OK); return ImmediateSendEnd::kFailed;
      case 3: ShowCatalogMessage("PRO000100025", winkit::MB_OK); return ImmediateSendEnd::kFailed;
      default: ShowCatalogMessage("PRO000100026", winkit::MB_OK); return ImmediateSendEnd::kFailed;
    }
  }

  // Several devices: the password, then the item to each device in turn.
  ShellServices* shell = Seam<ShellServices>();
  if (shell == nullptr) return ImmediateSendEnd::kFailed;
  std::string entered;
  if (shell->RunPasswordPrompt(nullptr, &entered) != winkit::IDOK) return ImmediateSendEnd::kDeclined;
  // The optional check runs before anything is sent; if it refuses the password, no message is
  // shown here.
  if (options.acceptEntered && !options.acceptEntered(entered)) return ImmediateSendEnd::kFailed;
  // Uses the password just entered; the password parameter serves only the single-device branch.
  shell->RunMultiDeviceItemSend(fields.deviceKeys, fields.records, leaf, page->categoryId, entered);
  // With several devices a closing item neither closes the application nor rereads the page, and
  // simply counts as sent.
  if (reread && !closing) return RereadPage(page, pane_hidden);
  return ImmediateSendEnd::kSent;
}

}  // namespace unitconf
