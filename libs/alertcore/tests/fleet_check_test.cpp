// The notification check against the simulated fleet and the mail test peer.
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "notification_fixture.h"

namespace alertcore_test {
namespace {

class FleetCheckTest : public NotificationTest {
 protected:
  void SetUp() override {
    NotificationTest::SetUp();
    fleet_ = testfleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok()) << "no fleet in " << testfleet::StateFolder();
  }
  // Lists records of the device's address as a status check that found these serial numbers
  // and MACs there would, so that their keys differ from the device's own.
  void ListRecordsAt(const testfleet::Device& device,
                     const std::vector<std::pair<std::string, std::array<uint8_t, 6>>>& identities) {
    auto bind = [&](const char* name) { return plat::GetLibraryExport(roster_, name); };
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    ASSERT_EQ(reinterpret_cast<Open_ListFile_fn>(bind("Open_ListFile"))(owner, &opened), 0);
    for (const auto& [serial, mac] : identities) {
      testlist::ListAnswers answers;   // the record's own MAC answered, with the serial number
      answers.Model(device.model, mac);
      answers.Serial(serial);
      ASSERT_EQ(reinterpret_cast<Update_RecordEx_fn>(bind("Update_RecordEx"))(
                    1, 1, serial.c_str(), mac.data(), device.address.c_str(), "", answers.set(), 0, nullptr, nullptr,
                    nullptr, 2, 0),
                0);
    }
    ASSERT_EQ(reinterpret_cast<Close_ListFile_fn>(bind("Close_ListFile"))(1, owner), 0);
  }
  testfleet::Fleet fleet_;
};

// An occurrence mail for the device whose cyan runs low; none at the next check; a resolution
// mail once the cyan was refilled (its level rose above the one reported).
TEST_F(FleetCheckTest, LowCyanIsReportedOnceAndItsRefillResolvesIt) {
  const testfleet::Device& mfp = fleet_.Of("mfp", 1);
  ListDevices({mfp});
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());

  ASSERT_EQ(Check(), 0);
  std::vector<testmail::ReceivedMail> mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  ASSERT_EQ(MailsOf(mails, mfp).size(), 1u) << mails[0].subject;
  EXPECT_NE(mails[0].subject.find("[Toner low (C)]"), std::string::npos) << mails[0].subject;
  EXPECT_NE(mails[0].body.find("Status: Toner low (C)\r\n"), std::string::npos) << mails[0].body;
  EXPECT_NE(mails[0].body.find("Serial Number: " + mfp.serial), std::string::npos);
  EXPECT_NE(mails[0].body.find("Web page: http://" + mfp.address + "/"), std::string::npos);
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"operator@example.test"});
  EXPECT_EQ(mails[0].mail_from, "pelorin@example.test");
  EXPECT_EQ(mails[0].Header("X-Mailer"), "Pelorin Ver.3.00.0000");

  ASSERT_EQ(Check(), 0);
  EXPECT_EQ(peer.Messages().size(), 1u);

  DeviceState refill(mfp, "consumable1=1,level1=95");
  ASSERT_TRUE(refill.ok());
  ASSERT_EQ(Check(), 0);
  mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(MailsOf({mails[1]}, mfp).size(), 1u);
  EXPECT_NE(mails[1].subject.find("[Toner low (C)]"), std::string::npos) << mails[1].subject;
  EXPECT_NE(mails[1].subject.find("Resolved"), std::string::npos) << mails[1].subject;
  EXPECT_NE(mails[1].body.find("Resolved: Toner low\r\n"), std::string::npos) << mails[1].body;
  EXPECT_NE(mails[0].session, mails[1].session);
}

// The maker's multifunction device whose interface 1 is the software loopback is the listed
// device (its MAC is found on interface 2) and gets its low-cyan mail. A recipient the mail
// server refuses for good (550 on RCPT) keeps its mail requested, asked for again at the next
// check, while the recipients after it get theirs; no mail goes to it.
TEST_F(FleetCheckTest, ARefusedRecipientKeepsItsMailAndTheOthersStillGetTheirs) {
  const testfleet::Device& loop = fleet_.Log("loopmfp");
  ListDevices({loop});
  testmail::MailPeer peer(testmail::PeerOptions().RefuseRecipient("gone@example.test"));
  UseMailServer(peer);
  Recipient first, second;
  first.name = "Former operator";
  second.name = "Operator";
  Apply(first);
  Apply(second);
  // The refused address goes to the recipient whose mails are sent first.
  char name[1024] = {}, address[1024] = {}, filter[1024] = {}, ignored[1024] = {}, notify[16] = {}, once[16] = {};
  char o[5] = {};
  int32_t wait[16] = {};
  int16_t filter_index = 0;
  ASSERT_EQ(ALERT(Get_NotificationParams)(0, name, address, notify, wait, once, &o[0], &o[1], &o[2], &filter_index,
                                          filter, &o[3], &o[4], ignored),
            0);
  Recipient& refused = first.name == name ? first : second;
  Recipient& operator_ = first.name == name ? second : first;
  refused.address = "gone@example.test";
  operator_.address = "operator@example.test";
  Apply(refused, 0);
  Apply(operator_, 1);

  auto refusals = [&] {
    const std::vector<std::string> events = peer.SmtpEvents();
    return std::count_if(events.begin(), events.end(), [](const std::string& e) {
      return e.find("rcpt gone@example.test refused") != std::string::npos;
    });
  };
  ASSERT_EQ(Check(), 0);
  std::vector<testmail::ReceivedMail> mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  EXPECT_EQ(MailsOf(mails, loop).size(), 1u) << mails[0].subject;
  EXPECT_NE(mails[0].subject.find("[Toner low (C)]"), std::string::npos) << mails[0].subject;
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"operator@example.test"});
  EXPECT_GE(refusals(), 1) << testing::PrintToString(peer.SmtpEvents());
  EXPECT_EQ(AppLog().find("conncetion error"), std::string::npos) << AppLog();

  // The refused mail is still due; the one that went out is not sent again.
  const auto refused_before = refusals();
  ASSERT_EQ(Check(), 0);
  EXPECT_EQ(peer.Messages().size(), 1u);
  EXPECT_GT(refusals(), refused_before);
}

// Sixteen listed devices on fifteen workers: every device is looked at once. The
// SNMPv3-only device is read after its community access failed and reported; the silent
// addresses, the print server and the other maker's printer cannot be identified and are
// only logged. (Other tests change the states of the fleet's other devices meanwhile, so
// only the device that no test changes is asked for its mail.)
TEST_F(FleetCheckTest, SixteenDevicesOnFifteenWorkersAndTheUnidentifiedLogged) {
  const testfleet::Device& v3 = fleet_.v3_only.at(0);
  std::vector<testfleet::Device> devices = fleet_.devices;
  devices.push_back(v3);
  for (int host : {200, 201}) {
    testfleet::Device unserved;
    unserved.address = fleet_.AddressPrefix() + std::to_string(host);
    unserved.mac = {0x02, 0x00, 0x5E, 0x10, 0x01, static_cast<uint8_t>(host)};
    unserved.kind = 1;
    unserved.model = "QP-2040dn";
    devices.push_back(unserved);
  }
  ListDevices(devices, true);
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  ASSERT_EQ(Check(), 0);
  EXPECT_EQ(MailsOf(peer.Messages(), v3).size(), 1u) << AppLog();
  const std::string log = AppLog();
  std::set<std::string> looked_at;
  for (size_t at = log.find("[Info] DevID: "); at != std::string::npos; at = log.find("[Info] DevID: ", at + 1))
    looked_at.insert(log.substr(at + 14, 39));
  EXPECT_EQ(looked_at.size(), 16u) << log;
  size_t unreachable = 0;
  for (size_t at = log.find(" is conncetion error."); at != std::string::npos; at = log.find(" is conncetion error.", at + 1))
    ++unreachable;
  EXPECT_EQ(unreachable, 3u) << log;   // the silent address and the two unserved ones
  for (const char* who : {"printserver", "other"}) {
    const testfleet::Device& d = fleet_.Of(who, 0);
    const std::string key = std::string(15 - d.serial.size(), '0') + d.serial + d.mac_text;
    EXPECT_NE(log.find("[Warn] Not Match. serial:  devid: " + key), std::string::npos) << who;
  }
  EXPECT_NE(log.find("[Error] Pelorin Professional 3 [Toner low (C)] QM-4055ci"), std::string::npos);
}

// The device that answers at a listed address is read only when it is the listed one: its
// serial number and its MAC both as listed. Two records of the address, each differing from
// the device there in one of them alone (a serial number of the same length that differs in
// its last character, another MAC), are not read and get no mail.
TEST_F(FleetCheckTest, OnlyTheListedDeviceItselfIsReadAtItsAddress) {
  const testfleet::Device& mfp = fleet_.Of("mfp", 2);
  testfleet::Device card_moved = mfp;   // the listed MAC, another serial number
  testfleet::Device replaced = mfp;     // the listed serial number, another MAC
  replaced.mac = {0x02, 0x1C, 0xE0, 0xFF, 0xFF, 0x21};
  replaced.mac_text = "021ce0ffff21";
  ListDevices({mfp, replaced});
  // Another serial number that differs in its last character alone.
  std::string other_serial = mfp.serial;
  other_serial.back() = other_serial.back() == '0' ? '1' : '0';
  ListRecordsAt(mfp, {{other_serial, card_moved.mac}, {mfp.serial, replaced.mac}});
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  ASSERT_EQ(Check(), 0);
  const std::string log = AppLog();
  const std::string moved_key = std::string(15 - other_serial.size(), '0') + other_serial + mfp.mac_text;
  const std::string replaced_key = std::string(15 - mfp.serial.size(), '0') + mfp.serial + replaced.mac_text;
  EXPECT_NE(log.find("[Warn] Not Match. serial: " + mfp.serial + " devid: " + moved_key), std::string::npos) << log;
  EXPECT_NE(log.find("[Warn] Not Match. macAddress: " + mfp.mac_text + " devid: " + replaced_key),
            std::string::npos)
      << log;
  EXPECT_TRUE(peer.Messages().empty());
}

// A serial number of the whole 15 characters of a device's key: the device is read and mailed
// with it (its cyan runs low); once its record holds a serial number that differs from it in
// the 15th character alone, it is not read.
TEST_F(FleetCheckTest, ASerialNumberOfTheKeysWholeLengthIsComparedToItsLastCharacter) {
  const testfleet::Device& device = fleet_.stranger;
  const std::string serial = "QMA002374100015";
  const testsupport::GivenSerialNumber given(device, serial);
  ASSERT_TRUE(given.ok());
  ListDevices({device});   // the status check lists it with the serial number it serves now
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  ASSERT_EQ(Check(), 0);
  const std::vector<testmail::ReceivedMail> mails = MailsOf(peer.Messages(), device);
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  EXPECT_NE(mails[0].body.find("Serial Number: " + serial + "\r\n"), std::string::npos) << mails[0].body;
  // Its record now of another serial number (of the same MAC, the record is the same one).
  std::string other_serial = serial;
  other_serial.back() = '6';
  ListRecordsAt(device, {{other_serial, device.mac}});
  ASSERT_EQ(Check(), 0);
  EXPECT_NE(AppLog().find("[Warn] Not Match. serial: " + serial + " devid: " + other_serial + device.mac_text),
            std::string::npos)
      << AppLog();
}

// WaitTime and SendForOnce over checks whose list time stamps advance: with a wait of 30
// minutes and repeated mails, the first mail comes 30 minutes after the condition was first
// seen and the next one 30 minutes after that mail.
TEST_F(FleetCheckTest, WaitTimeAndRepeatedMailsFollowTheListTimeStamps) {
  const testfleet::Device& printer = fleet_.Of("printer", 0);
  DeviceState low(printer, "consumable0=2,level0=6");
  ASSERT_TRUE(low.ok());
  ListDevices({printer});
  testmail::MailPeer peer;
  UseMailServer(peer);
  Recipient r;
  r.wait[2] = 30;    // kind 3, toner low
  r.once[2] = 0;
  Apply(r);
  const int32_t start = 1700000000;
  struct Step {
    int32_t minutes;
    size_t mails;
  } steps[] = {{0, 0}, {29, 0}, {30, 1}, {45, 1}, {59, 1}, {60, 2}, {61, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.minutes);
    SetListTime(start + step.minutes * 60);
    ASSERT_EQ(Check(), 0);
    EXPECT_EQ(peer.Messages().size(), step.mails);
  }
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_NE(mails[0].subject.find("[Toner low (BK)]"), std::string::npos) << mails[0].subject;

  // Sent once: no further mail while the condition lasts.
  r.once[2] = 1;
  Apply(r, 0);
  SetListTime(start + 200 * 60);
  ASSERT_EQ(Check(), 0);
  EXPECT_EQ(peer.Messages().size(), 2u);
}

// Every login and encryption of the mail server settings reaches the peer; the server check
// and the mail use the same settings.
TEST_F(FleetCheckTest, MailGoesOutWithEveryLoginAndEncryption) {
  testmail::MailPeer::TrustTestCa();
  // The APOP login over a plain POP connection: the installation's choice.
  testmail::MailPeer::AllowLoginsInClear();
  struct Case {
    const char* name;
    testmail::PeerOptions options;
    int method, smtp_encryption, pop_encryption;
    bool apop;
  } cases[] = {
      {"plain", testmail::PeerOptions(), 0, 0, 0, false},
      {"SMTP AUTH over STARTTLS", testmail::PeerOptions().SmtpTls("starttls").Auth("PLAIN"), 1, 2, 0, false},
      {"SMTP AUTH over TLS", testmail::PeerOptions().SmtpTls("implicit").Auth("LOGIN"), 1, 1, 0, false},
      {"POP before SMTP with APOP", testmail::PeerOptions().Apop().PopBeforeSmtp(), 2, 0, 0, true},
      {"POP before SMTP over STLS", testmail::PeerOptions().Pop("stls").PopBeforeSmtp(), 2, 0, 2, false},
      {"POP before SMTP over TLS", testmail::PeerOptions().Pop("implicit").PopBeforeSmtp(), 2, 0, 1, false},
  };
  ListDevicesOverSnmpV3({fleet_.v3_only.at(0)});
  Apply(Recipient());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recipient state each time, so that the low cyan is reported again.
    Recipient fresh;
    fresh.name = std::string("Case ") + c.name;
    ASSERT_EQ(ALERT(Delete_Admin)(0), 0);
    Apply(fresh);
    testmail::MailPeer peer(c.options);
    UseMailServer(peer, c.method, c.smtp_encryption, c.pop_encryption, c.apop);
    ASSERT_EQ(Check(), 0);
    const auto mails = peer.Messages();
    ASSERT_EQ(mails.size(), 1u) << AppLog();
    EXPECT_EQ(mails[0].tls, c.smtp_encryption != 0);
    EXPECT_EQ(mails[0].auth_user, c.method == 1 ? testmail::kUser : "");
    if (c.method == 2) {
      ASSERT_FALSE(peer.PopLogins().empty());
      EXPECT_EQ(peer.PopLogins().back().rfind(c.apop ? "APOP" : "USER", 0), 0u) << peer.PopLogins().back();
    }
  }
}

// A failure of the session (here the server refuses the sender of every mail) stops the
// sending after the first mail's two tries: the mail of the next recipient stays unsent and
// both are asked for again at the next check. A refused recipient is no failure of the
// session: the next recipient still gets its mail, and the refused one is asked for again.
TEST_F(FleetCheckTest, AFailedSessionStopsTheSendingARefusedRecipientDoesNot) {
  ListDevicesOverSnmpV3({fleet_.v3_only.at(0)});
  Recipient first, second;
  first.name = "A first";
  first.address = "refused@example.test";
  second.name = "B second";
  second.address = "second@example.test";
  Apply(first);
  Apply(second);
  auto count = [](const testmail::MailPeer& peer, const std::string& event) {
    int n = 0;
    for (const std::string& e : peer.SmtpEvents())
      if (e.find(event) != std::string::npos) ++n;
    return n;
  };
  {
    testmail::MailPeer refusing(testmail::PeerOptions().RefuseSender("pelorin@example.test"));
    UseMailServer(refusing);
    ASSERT_EQ(Check(), 0);
    EXPECT_TRUE(refusing.Messages().empty());
    EXPECT_EQ(count(refusing, "mail pelorin@example.test refused"), 2)
        << testing::PrintToString(refusing.SmtpEvents());
  }
  {
    testmail::MailPeer refusing(testmail::PeerOptions().RefuseRecipient("refused@example.test"));
    UseMailServer(refusing);
    ASSERT_EQ(Check(), 0);
    const auto mails = refusing.Messages();
    ASSERT_EQ(mails.size(), 1u) << testing::PrintToString(refusing.SmtpEvents());
    EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"second@example.test"});
    EXPECT_EQ(count(refusing, "rcpt refused@example.test refused"), 2)
        << testing::PrintToString(refusing.SmtpEvents());
  }
  testmail::MailPeer peer;
  UseMailServer(peer);
  ASSERT_EQ(Check(), 0);
  const auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcpt_to, std::vector<std::string>{"refused@example.test"});
}

// Remaining unit life at or below the installation's threshold is reported once, with its
// value on the condition line; a device category names the status group (5: maintenance);
// a device that answers its status information with an error is judged by its category and
// status code alone (category 9: the drum's group, reported as a status kind).
TEST_F(FleetCheckTest, UnitLifeCategoriesAndAnErrorAnswer) {
  const testfleet::Device& printer = fleet_.Of("printer", 1);
  ASSERT_EQ(plat::RegSetDword(plat::Hive::LocalMachine,
                              std::string(plat::kProductKey) + "\\Notification",
                              "SendLaserRemainingLife", 1000),
            plat::kRegOk);
  DeviceState state(printer, "laser=950");
  ASSERT_TRUE(state.ok());
  ListDevices({printer});
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  ASSERT_EQ(Check(), 0);
  ASSERT_EQ(Check(), 0);
  auto mails = peer.Messages();
  ASSERT_EQ(mails.size(), 1u) << AppLog();
  EXPECT_NE(mails[0].subject.find("[Maintenance required]"), std::string::npos) << mails[0].subject;
  EXPECT_NE(mails[0].body.find("\r\nLaser unit remaining life: 9% \r\n"), std::string::npos) << mails[0].body;

  state.Change("laser=9000,category=5");
  ASSERT_EQ(Check(), 0);
  mails = peer.Messages();
  ASSERT_EQ(mails.size(), 2u) << AppLog();
  EXPECT_NE(mails[1].subject.find("[Maintenance required]"), std::string::npos);
  EXPECT_NE(mails[1].body.find("Status: Maintenance required\r\n"), std::string::npos) << mails[1].body;

  state.Change("category=9,status=error,drum0=3");
  ASSERT_EQ(Check(), 0);
  mails = peer.Messages();
  ASSERT_EQ(mails.size(), 3u) << AppLog();
  EXPECT_NE(mails[2].subject.find("[Replace the drum]"), std::string::npos) << mails[2].subject;
}

constexpr const char* kAddressEntries[2] = {"1.3.6.1.4.1.6947.2.4.3.99.2.5.1.2.1",
                                            "1.3.6.1.4.1.6947.2.4.3.99.2.5.1.2.2"};

std::string AddressEntry(const testfleet::Device& d, int entry) {
  std::string text;
  NetSnmp("snmpget", d, {kAddressEntries[entry]}, &text);
  return text;
}

void SetAddressEntries(const testfleet::Device& d, const std::string& first, const std::string& second) {
  ASSERT_EQ(NetSnmp("snmpset", d, {kAddressEntries[0], "s", first, kAddressEntries[1], "s", second}), 0);
}

// Applying a recipient that clears its address from the devices: an entry that holds the
// address exactly is emptied (both in one write), over community access and over SNMPv3; an
// entry in other letter case or with a blank in front stays.
TEST_F(FleetCheckTest, ApplyingClearsTheRecipientsAddressFromItsDevices) {
  const testfleet::Device& printer = fleet_.Of("printer", 2);
  const testfleet::Device& v3 = fleet_.v3_only.at(0);
  SetAddressEntries(printer, "ops@example.test", "ops@example.test");
  SetAddressEntries(v3, "ops@example.test", "OPS@example.test");
  ListDevices({printer, v3});
  Recipient r;
  r.address = "ops@example.test";
  r.clear_devices = true;
  Apply(r);
  EXPECT_EQ(AddressEntry(printer, 0), "\"\"");
  EXPECT_EQ(AddressEntry(printer, 1), "\"\"");
  EXPECT_EQ(AddressEntry(v3, 0), "\"\"");
  EXPECT_EQ(AddressEntry(v3, 1), "\"OPS@example.test\"");

  SetAddressEntries(printer, " ops@example.test", "Ops@Example.test");
  Apply(r, 0);
  EXPECT_EQ(AddressEntry(printer, 0), "\" ops@example.test\"");
  EXPECT_EQ(AddressEntry(printer, 1), "\"Ops@Example.test\"");

  // Without the option nothing is written.
  SetAddressEntries(printer, "ops@example.test", "");
  r.clear_devices = false;
  Apply(r, 0);
  EXPECT_EQ(AddressEntry(printer, 0), "\"ops@example.test\"");

  SetAddressEntries(printer, "admin@example.test", "");
  SetAddressEntries(v3, "admin@example.test", "");
}

// Settings applied by the runner in one process while a check runs in another survive the
// check's save: the wait, the address and the send switch that were stored meanwhile are
// what the recipient's file holds afterwards.
TEST_F(FleetCheckTest, SettingsAppliedDuringACheckInAnotherProcessSurvive) {
  ListDevices({}, true);   // the silent address keeps the check busy for a few seconds
  testmail::MailPeer peer;
  UseMailServer(peer);
  Apply(Recipient());
  plat::ProcessHandle check;
  ASSERT_EQ(plat::StartProcess({Folder() + "alertrun", "-pro"}, &check, true), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  NotificationParamsRecord record{};
  record.adminIndex = 0;
  std::strcpy(record.name, "Operator");
  std::strcpy(record.mailAddress, "changed@example.test");
  for (int k = 0; k < 15; ++k) {
    record.notify[k] = 1;
    record.sendOnce[k] = 1;
  }
  const int32_t wait = 45;
  std::memcpy(reinterpret_cast<char*>(&record) + offsetof(NotificationParamsRecord, waitMinutes), &wait, 4);
  record.notificationUrl = record.restorationMail = record.noSleepRestoration = 1;
  const std::string file = installation_->UserFolder() + "NTFtest.tmp";
  WriteAll(file, std::string(reinterpret_cast<const char*>(&record), sizeof record));
  EXPECT_EQ(RunProgram({"alertrun", "-pro", "-set", file}), 0);

  int code = -1;
  EXPECT_EQ(plat::WaitProcess(&check, 0, &code), plat::kWaitTimeout) << "the check ended too early";
  ASSERT_EQ(plat::WaitProcess(&check, 120000, &code), 0);
  EXPECT_EQ(code, 0);
  const std::string stored = AdminFile();
  EXPECT_NE(stored.find("\nchanged@example.test\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\n1,1,45,1\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\n00000000000000002005e1000fe"), std::string::npos) << stored;   // the check's record
}

}  // namespace
}  // namespace alertcore_test
