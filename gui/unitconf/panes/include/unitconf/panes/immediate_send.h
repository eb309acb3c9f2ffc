// The immediate send of the panes that act on the device at once (button, two-edit and
// panel-lock panes): one device through SendItemSettings with its result messages, several
// through the password prompt and the multi-device send of the item. A closing item (the
// device restarts) asks first with one device and ends the configurator after a good send; a
// re-read item has its page read again and the pane hides.
#pragma once

#include <cstdint>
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

// With several devices, judges the password entered in the prompt before anything is sent;
// false ends the steps with kFailed.
using EnteredPasswordCheck = std::function<bool(const std::string& entered)>;

// How a pane's send differs from the button pane's.
struct ImmediateSendOptions {
  bool neverClosing = false;      // the panel lock: no closing question, no closing
  int32_t statusBeforeSend = 9;   // the leaf's result statuses before a one-device send
  EnteredPasswordCheck acceptEntered;  // optional (the two-edit pane's first-device check)
};

// `password`: the device password the pane was given (one device).
ImmediateSendEnd SendItemNow(CSettingItemDlg& pane, const std::string& password, bool* pane_hidden,
                             const ImmediateSendOptions& options = {});

}  // namespace unitconf
