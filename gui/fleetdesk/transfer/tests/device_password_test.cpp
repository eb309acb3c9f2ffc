// The device password query against the fleet: the printer takes the empty password
// without a prompt, the print server its own after one; three refusals, a cancelled
// prompt, a silent device and an empty address end it with their messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/device_record.h"
#include "common/flag_array.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/transfer/device_password.h"
#include "winkit/catalog_text.h"
#include "transfer_fixture.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

// Types the password into the prompt and notes whether it showed the retry text.
winkit::ScriptedInteraction::ModalAnswer Type(const std::string& password, std::vector<int>* retries) {
  // The password is copied into the answer, but the retry marks go through the pointer, so the
  // caller's vector must live until the prompt has run.
  return [password, retries](winkit::DialogController& d) {
    // A cast to a reference throws if another dialog is opened under this kind, so the fields
    // below are never read from the wrong class.
    auto& prompt = dynamic_cast<CConfirmPasswordDlg&>(d);
    retries->push_back(prompt.retry);
    prompt.OnInitDialog();
    prompt.password = password;
    return winkit::ClickOk(prompt);
  };
}

// These tests do not load the fleet's list, and the "id" they pass belongs to no listed device.
// ListedPasswordTest is for checks that depend on a device's record.
class DevicePasswordTest : public TransferTest {};

// The check over the fleet's list, so that each device's access modes and character set come
// from its own record.
class ListedPasswordTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    UseFleetList();
  }
  std::string IdOf(const std::string& address) { return ListedDeviceId(address); }
  // The pointers from c_str() hold only for this call: the text returned by IdOf is a temporary
  // that ends with the statement.
  int Check(const std::string& address, const char* password, void* stop = nullptr) {
    return CheckDevicePassword(address.c_str(), password, IdOf(address).c_str(), stop);
  }
  // The listed record of the address says that the device's texts are UTF-8, as a full
  // status check leaves it for such a device.
  void MarkUtf8(const std::string& address) {
    // The whole list is read, changed in memory and written back, so the other records stay as
    // they were. An address that is not listed changes nothing, which is why the list must be
    // written before this is called.
    std::vector<DeviceRecord> records = ReadList();
    for (DeviceRecord& r : records) {
      if (address != r.ipAddress) continue;
      r.charsetSlot = 1;
      // The FlagArray works on the record's own utf8Flags, so setting the flag changes the record
      // that is written out below.
      FlagArray(r.utf8Flags, 30).Set(0, true);
    }
    // The records go out as raw structures in the order they were read, and truncating drops the
    // old content. The stream closes when the method returns, so the next check sees the complete
    // file.
    std::ofstream out(UserPath("list.dat"), std::ios::binary | std::ios::trunc);
    for (const DeviceRecord& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Gives the access modes for the device under the current settings, so a test can work out how
  // many reads to expect. The profile is passed only if it could be read, otherwise a null
  // pointer.
  std::vector<int> ModesOf(const std::string& address) {
    SnmpV3Settings profile{};
    const bool has_profile = GetCurrentSnmpProfile(&profile) == 0;
    std::vector<int> modes;
    GetSnmpAccessModes(winkit::Widen(IdOf(address)), has_profile ? &profile : nullptr, 1, &modes, true, false);
    return modes;
  }
};

TEST_F(ListedPasswordTest, EachPersonalityAnswersByItsOwnScheme) {
  // A refusal and a missing answer are different results. The same empty password is accepted by
  // the printer, wrong for the multifunction device and the print server, and unanswered by the
  // other maker's device and the silent address.
  const struct {
    const char* name;
    std::string address;
    const char* password;
    int expected;
  } cases[] = {
      {"printer, empty plain password", Fleet().Of("printer").address, "", kPasswordAccepted},
      {"printer, another password", Fleet().Of("printer").address, "nonsense", kPasswordWrong},
      {"multifunction, its password through the block", Fleet().Of("mfp").address, "mfpadmin", kPasswordAccepted},
      {"multifunction, a wrong password through the block", Fleet().Of("mfp").address, "mfpadmi", kPasswordWrong},
      {"multifunction, the empty password hashed", Fleet().Of("mfp").address, "", kPasswordWrong},
      {"print server, its plain password", Fleet().Of("printserver").address, "psadmin", kPasswordAccepted},
      {"print server, empty password", Fleet().Of("printserver").address, "", kPasswordWrong},
      {"other maker: no password objects", Fleet().Of("other").address, "", kPasswordNoAnswer},
      {"silent address", Fleet().silent_address, "", kPasswordNoAnswer},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(c.address, c.password), c.expected) << c.name;
}

// A device whose texts are UTF-8 gets the password converted from the ANSI code page: on a
// Western installation (code page 1252) "b\xfcro-admin" goes out as its UTF-8 bytes and is
// accepted; the same bytes written unconverted are refused.
TEST_F(ListedPasswordTest, ANonAsciiPasswordIsConvertedForAUtf8Device) {
  const testfleet::Device& device = Fleet().Log("logutf8");
  ASSERT_FALSE(device.address.empty());
  // The list is replaced by this one device first, because MarkUtf8 can only change a record that
  // is already there.
  WriteList({{device.address, device.mac, 1, "", 0, 0}});
  MarkUtf8(device.address);
  // The escape ends before the r, which is no hexadecimal digit, so the text holds the single byte
  // FC. In code page 1252 that is a u with two dots, and in UTF-8 it becomes the two bytes C3 BC.
  const char* western = "b\xfcro-admin";
  ::setenv("PELORIN_ANSI_CP", "1252", 1);
  // Both checks are expectations and not assertions, so the code page variable is removed again
  // even if one of them fails.
  EXPECT_EQ(Check(device.address, western), kPasswordAccepted);
  // This call bypasses the conversion, so its refusal shows that the device really tells the two
  // byte forms apart.
  EXPECT_EQ(LoginWithPlainPassword(device.address, western, IdOf(device.address)), kPasswordWrong);
  ::unsetenv("PELORIN_ANSI_CP");
}

TEST_F(ListedPasswordTest, TheSnmpV3OnlyDeviceIsReachedWithTheCurrentProfile) {
  UseBothProtocols();
  // front() on an empty list would be undefined, so the test stops here if the fleet has no such
  // device.
  ASSERT_FALSE(Fleet().v3_only.empty());
  const testfleet::Device& device = Fleet().v3_only.front();
  // The passwords below are those of a multifunction device, so another personality would make the
  // results meaningless.
  ASSERT_EQ(device.personality, "mfp");
  EXPECT_EQ(Check(device.address, "mfpadmin"), kPasswordAccepted);
  EXPECT_EQ(Check(device.address, "wrong"), kPasswordWrong);
}

TEST_F(ListedPasswordTest, ASilentDeviceHasItsModeObjectReadThreeTimesPerAccessMode) {
  UseBothProtocols();
  // Asked after UseBothProtocols, because the settings decide the modes. With two modes the check
  // must open 3 * 2 = 6 sessions; with none the count would be 0 and prove nothing, hence the
  // assertion.
  const std::vector<int> modes = ModesOf(Fleet().silent_address);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(Check(Fleet().silent_address, ""), kPasswordNoAnswer);
  EXPECT_EQ(Sessions(Fleet().silent_address), static_cast<int>(3 * modes.size()));
}

TEST_F(ListedPasswordTest, AStopFlagEndsTheCheckBeforeTheNextModeRead) {
  // Any run with the flag already set must end before the device is contacted, so no session is
  // counted. The same call with the flag at 0 is accepted, which shows that only the flag made the
  // difference.
  uint8_t stop = 1;
  EXPECT_EQ(Check(Fleet().Of("mfp").address, "mfpadmin", &stop), kPasswordStopped);
  EXPECT_EQ(Sessions(Fleet().Of("mfp").address), 0);
  stop = 0;
  EXPECT_EQ(Check(Fleet().Of("mfp").address, "mfpadmin", &stop), kPasswordAccepted);
}

TEST_F(ListedPasswordTest, WithoutTheSnmpManagerTheCheckFails) {
  fleetdesk::FreeSNMPLibrary();
  EXPECT_EQ(Check(Fleet().Of("printer").address, ""), kPasswordFailed);
  // The library is shared by the whole process, so it has to be loaded again for the tests that
  // follow. The check above is an expectation, so this line is reached even if it fails.
  ASSERT_TRUE(fleetdesk::LoadSNMPLibrary());
}

TEST_F(ListedPasswordTest, TheQueryAcceptsTheMultifunctionPasswordThroughTheBlock) {
  std::vector<int> retries;
  ui_.AnswerModal("confirm-password", Type("mfpadmin", &retries));
  std::string password;
  const std::string address = Fleet().Of("mfp").address;
  // The empty password is tried first and this device refuses it, so one prompt follows. That
  // prompt is still marked as a first attempt, with retry 0.
  EXPECT_TRUE(QueryDevicePassword(address, &password, IdOf(address)));
  EXPECT_EQ(password, "mfpadmin");
  EXPECT_EQ(retries, (std::vector<int>{0}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, ThePromptTakes32CharactersAndRefuses33) {
  CConfirmPasswordDlg prompt(0, 0, 0);
  prompt.OnInitDialog();
  prompt.password = std::string(32, 'x');
  EXPECT_TRUE(prompt.OnOk());
  // The answer is queued before OnOk, since the message box opens inside that call. After the
  // refusal the field is empty, so the person starts afresh.
  ui_.AnswerMessageBox(winkit::IDOK);
  prompt.password = std::string(33, 'x');
  EXPECT_FALSE(prompt.OnOk());
  EXPECT_EQ(prompt.password, "");
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000108"}));
  // Characters, not bytes: 32 two-byte characters pass.
  std::string wide;
  // Each character takes two bytes, so the text has 64 bytes but only 32 characters.
  for (int i = 0; i < 32; ++i) wide += "\xc3\xa9";
  prompt.password = wide;
  EXPECT_TRUE(prompt.OnOk());
}

TEST_F(DevicePasswordTest, ThePromptTextsFollowRetryAndSeveralDevices) {
  // Retry goes before several: {1, 1} shows the same text as {1, 0}. Only a first prompt for
  // several devices joins two texts, with a blank line between them.
  const struct {
    int retry, several;
    std::u16string text;
  } cases[] = {
      {0, 0, winkit::GetCatalogString("PRO000120014")},
      {1, 0, winkit::GetCatalogString("PRO000120011")},
      {1, 1, winkit::GetCatalogString("PRO000120011")},
      {0, 1, winkit::GetCatalogString("PRO000120012") + u"\n\n" + winkit::GetCatalogString("PRO000120013")},
  };
  for (const auto& c : cases) {
    CConfirmPasswordDlg prompt(c.retry, c.several, 0);
    prompt.OnInitDialog();
    EXPECT_EQ(prompt.title, winkit::GetCatalogString("PRO000120010"));
    EXPECT_EQ(prompt.explanation, c.text) << c.retry << c.several;
  }
}

TEST_F(DevicePasswordTest, ThePrinterTakesTheEmptyPasswordWithoutAPrompt) {
  // The old value shows that the query overwrites the caller's text, even when the accepted
  // password is empty.
  std::string password = "stale";
  EXPECT_TRUE(QueryDevicePassword(Fleet().Of("printer").address, &password, "id"));
  EXPECT_EQ(password, "");
  EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(DevicePasswordTest, ThePrintServerAsksOnceWithThePlainText) {
  std::vector<int> retries;
  ui_.AnswerModal("confirm-password", Type("psadmin", &retries));
  std::string password;
  EXPECT_TRUE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  EXPECT_EQ(password, "psadmin");
  EXPECT_EQ(retries, (std::vector<int>{0}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, ThreeRefusalsGiveThreePromptsThenPRO000000105) {
  std::vector<int> retries;
  // One answer for each prompt, then one for the closing message. A fourth prompt would find no
  // answer left and show up in Unexpected().
  ui_.AnswerModal("confirm-password", Type("wrong-1", &retries))
      .AnswerModal("confirm-password", Type("wrong-2", &retries))
      .AnswerModal("confirm-password", Type("wrong-3", &retries))
      .AnswerMessageBox(winkit::IDOK);
  std::string password;
  EXPECT_FALSE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  // The refusal of the empty password before the first prompt does not count as a retry, hence 0
  // and then 1 twice.
  EXPECT_EQ(retries, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"PRO000000105"}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, CancelInThePromptEndsSilently) {
  ui_.AnswerModal("confirm-password", winkit::ClickCancel);
  std::string password;
  EXPECT_FALSE(QueryDevicePassword(Fleet().Of("printserver").address, &password, "id"));
  // A cancelled prompt also returns false, but unlike three refusals it leaves no message.
  EXPECT_TRUE(ui_.MessageIds().empty());
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(DevicePasswordTest, NoAnswerTwiceOrNoAddressGivesMES000010101WithoutAPrompt) {
  for (const std::string& address : {Fleet().silent_address, std::string()}) {
    // Each address gets its own script in place of the fixture's, so MessageIds() holds the
    // messages of this round alone. The scope object is declared after the script and therefore
    // ends before it.
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    ui.AnswerMessageBox(winkit::IDOK);
    std::string password;
    EXPECT_FALSE(QueryDevicePassword(address, &password, "id")) << address;
    EXPECT_EQ(ui.MessageIds(), (std::vector<std::string>{"MES000010101"})) << address;
    EXPECT_TRUE(ui.Unexpected().empty()) << address;
  }
  // Two checks of three passes at the silent device (not listed: community access alone),
  // none without an address.
  EXPECT_EQ(Sessions(Fleet().silent_address), 6);
}

}  // namespace
}  // namespace fleetdesk_test
