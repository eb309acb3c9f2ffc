// The immediate send of the panes that act on the device at once (button, two-edit and
// panel-lock panes): one device through SendItemSettings with its result messages, several
// through the password prompt and the multi-device send of the item. A closing item (the
// device restarts) asks first with one device and ends the configurator after a good send; a
// re-read item has its page read again and the pane hides.
#pragma once

#include <functional>
#include <string>

namespace unitconf {

class CSettingItemDlg;

enum class ImmediateSendEnd {
  kDeclined,      // the closing question or the password prompt was not confirmed
  kFailed,        // SendItemSettings failed, or the item's result was not a success
  kSent,          // sent; nothing further
  kClosing,       // sent a closing item: the configurator closes
  kPageReread,    // sent a re-read item: the page is read again, the pane hidden
};

// `password`: the device password the pane was given (one device). With several devices
// `accept_entered` (optional) judges the password entered in the prompt before anything is
// sent; false ends the steps with kFailed.
using EnteredPasswordCheck = std::function<bool(const std::string& entered)>;
ImmediateSendEnd SendItemNow(CSettingItemDlg& pane, const std::string& password, bool* pane_hidden,
                             const EnteredPasswordCheck& accept_entered = nullptr);

}  // namespace unitconf
