/*
 * Queues the answers to the dialogs before opening them, because a modal call returns only once
 * its answer has run, and then reads the outcome back from the device list.
 */
#include "preferences_test_support.h"

#include <cstring>

#include "alertcore/alertcore_api.h"
#include "platform/registry.h"

namespace discovery_test {

using namespace fleetdesk;

void TypeShaProfile(CSNMPv3SettingEdit& editor, const std::u16string& privacy) {
  editor.name = u"pelorin-sha";
  editor.user_name = u"pelorin-sha";
  editor.OnPassword();
  editor.OnSha1();
  editor.auth_password = editor.auth_confirm = u"pelorin-auth";
  // The confirmation repeats whatever is passed, so a wrong pass phrase still gets through the
  // editor and fails at the device.
  editor.privacy_password = editor.privacy_confirm = privacy;
}

void PreferencesTest::SetUp() {
  SettingsTest::SetUp();
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1), plat::kRegOk);
}

int PreferencesTest::RunPreferences(std::function<void(CPreferencesDlg&)> play, std::function<void()> answers) {
  ui_.AnswerModal("preferences", PlayThenOk<CPreferencesDlg>(std::move(play)));
  if (answers) answers();
  CPreferencesDlg preferences(&console_v1v2c_);
  return preferences.LoadSettingsLibrary();
}

void PreferencesTest::SwitchNotificationsOn() {
  auto set_params = Fn<PFN_Set_NotificationParams>("alertcore", "Set_NotificationParams");
  ASSERT_NE(set_params, nullptr);
  const char flags[15] = {};
  const int32_t waits[15] = {};
  ASSERT_EQ(set_params(-1, "Operator", "operator@example.test", flags, waits, flags, 1, 1, 1, 0, 0, 0, ""), 0);
}

std::map<std::string, int> PreferencesTest::Answered() const {
  std::map<std::string, int> answered;
  // strnlen stops at the end of the field, so an address that fills it without a terminating zero
  // is not read past.
  for (const DeviceRecord& r : ReadList()) answered[std::string(r.ipAddress, strnlen(r.ipAddress, sizeof r.ipAddress))] = r.answered;
  return answered;
}

}  // namespace discovery_test
