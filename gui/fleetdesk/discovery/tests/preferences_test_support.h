// What the Preferences tests share: the person's answers to the dialogs, the fleet's SNMPv3
// profiles as the editor takes them, notifications switched on in the notification manager,
// and which devices answered the last status check.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "fleetdesk/discovery/preferences_dialog.h"
#include "fleetdesk/discovery/profile_editor.h"
#include "settings_test_support.h"

namespace discovery_test {

// Opens the dialog, lets `play` act on it, then presses OK (IDOK when it closed, IDCANCEL
// when OK kept it open; the person then gives up).
template <class Dialog>
winkit::ScriptedInteraction::ModalAnswer PlayThenOk(std::function<void(Dialog&)> play) {
  return [play](winkit::DialogController& d) {
    auto& dialog = static_cast<Dialog&>(d);
    dialog.OnInitDialog();
    if (play) play(dialog);
    if (dialog.OnOk()) return winkit::IDOK;
    dialog.OnCancel();
    return winkit::IDCANCEL;
  };
}

// The fleet's SHA-1 user with the given privacy pass phrase, typed into the editor.
void TypeShaProfile(fleetdesk::CSNMPv3SettingEdit& editor, const std::u16string& privacy);

class PreferencesTest : public SettingsTest {
 protected:
  // The installation's language, as the console's start-up finds it: the store names its
  // default profile in it.
  void SetUp() override;
  // Runs the Preferences as the console's command does; `play` acts before OK. `answers`
  // gives the answers to what the Preferences open, which come after its own.
  int RunPreferences(std::function<void(fleetdesk::CPreferencesDlg&)> play,
                     std::function<void()> answers = {});
  // The notification manager gets a recipient with mails on.
  void SwitchNotificationsOn();
  // Address -> answered byte of the committed list.
  std::map<std::string, int> Answered() const;
  std::string ScheduleFile() const { return FileBytes(UserPath("ovpschdl.dat")); }

  int console_v1v2c_ = 1;
};

}  // namespace discovery_test
