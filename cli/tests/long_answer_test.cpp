// Every program that reads a device, started as a person or the scheduler starts it, in a
// private installation, against the fleet's printer whose firmware answers longer than the 256
// bytes the SNMP manager hands over ("longnext", sim/README.md: a 300-byte sysLocation). Each
// reads the device as any other and keeps the first bytes of the long answer, as many as the
// place where a person sees them holds: the device list's field and the log's status file 255
// with their terminator, the configurator's page line 256. The bytes to compare come from the
// fleet's record file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "alertcore/alertcore_api.h"
#include "common/device_record.h"
#include "common/mail_auth_info.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "testsupport/child_process.h"
#include "testsupport/csv_fields.h"
#include "testsupport/fleet.h"
#include "testsupport/library_exports.h"
#include "testsupport/mail_peer.h"
#include "testsupport/net_snmp.h"
#include "testsupport/program_installation.h"

namespace {

using testsupport::ChildProcess;

constexpr char kLocationOid[] = "1.3.6.1.2.1.1.6.0";
constexpr char kSerialOid[] = "1.3.6.1.2.1.43.5.1.1.17.1";
constexpr char kMacOid[] = "1.3.6.1.2.1.2.2.1.6.1";
constexpr size_t kListText = 255;   // a text field of the device list, without its terminator
constexpr size_t kLogText = 255;    // a text field of a log device's status file
constexpr size_t kLineText = 256;   // a page read's result line: the whole value an answer holds
constexpr int kLocationItem = 16;

std::string ReadAll(const std::string& path) { return ChildProcess::ReadAll(path); }

class LongAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ASSERT_FALSE(device_.address.empty() || device_.address == "fleet-not-started")
        << "the fleet fixture has not started";
    setenv("PELORIN_SNMP_PORT", std::to_string(testfleet::TestFleet().port).c_str(), 1);
    plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1);
    store_ = Load("prefstore.dll");
    roster_ = Load("rosterlib.dll");
    alertcore_ = Load("alertcore.dll");
    ASSERT_EQ(Bind<PFN_Set_NetworkSettings>(store_, "Set_NetworkSettings")(1), 0);
  }
  void TearDown() override {
    for (void* module : {alertcore_, roster_, store_})
      if (module != nullptr) plat::FreeLibraryModule(module);
    unsetenv("PELORIN_SNMP_PORT");
  }

  static void* Load(const char* name) { return testsupport::LoadLibraryForTest(name); }
  template <class F>
  static F Bind(void* module, const char* name) {
    return testsupport::BindExport<F>(module, name);
  }

  // Runs a program of the installation in its folder, as the programs start each other; its
  // exit code. A normal run says nothing on standard error.
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> command = args;
    command[0] = install_.folder() + command[0];
    ChildProcess process(command, install_.folder() + "run", "/dev/null", install_.folder());
    if (!process.started() || !process.Wait(180000)) return -1000;
    EXPECT_EQ(process.Errors(), "") << args[0];
    return process.exit_code();
  }

  // The device's record in the device list; an empty record when it is not listed.
  DeviceRecord Listed() const {
    std::ifstream in(install_.UserFolder() + "list.dat", std::ios::binary);
    DeviceRecord r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r))
      if (std::memcmp(r.macAddress, device_.mac.data(), 6) == 0) return r;
    return DeviceRecord{};
  }
  static std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
  std::string DeviceId() const {
    const DeviceRecord r = Listed();
    char id[64] = {};
    BuildDeviceId(r.serialNumber, r.macAddress, r.ipAddress, sizeof id, id);
    return id;
  }
  // Empties the list's location of the device and commits the list, so that only a fresh read
  // fills it again.
  void ForgetListedLocation() {
    const int32_t owner = plat::CurrentProcessId();
    uint8_t opened = 0;
    ASSERT_EQ(Bind<Open_ListFile_fn>(roster_, "Open_ListFile")(owner, &opened), 0);
    EXPECT_EQ(Bind<DeviceList_SetDeviceParameter_fn>(roster_, "DeviceList_SetDeviceParameter")(
                  MakeDeviceKey(Listed()).c_str(), 0, kLocationItem, "", nullptr),
              0);
    ASSERT_EQ(Bind<Close_ListFile_fn>(roster_, "Close_ListFile")(1, owner), 0);
    ASSERT_EQ(Text(Listed().itemText16, sizeof Listed().itemText16), "");
  }

  // The value of item 16 in a page read's result lines ("16,0,0,<value>").
  std::string ResultLineValue(const std::string& file) const {
    std::istringstream lines(ReadAll(install_.UserFolder() + file));
    const std::string head = std::to_string(kLocationItem) + ",0,0,";
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(head, 0) == 0) return line.substr(head.size());
    return "(no line of item 16)";
  }

  // The location field of the device's status file in the first log folder.
  std::string LoggedLocation() const {
    const std::string status = ReadAll(install_.UserFolder() + "devlog/lgmfold0001/" + DeviceId() + ".sal");
    const std::vector<std::string> fields = testsupport::CsvFields(status.substr(0, status.find_first_of("\r\n")));
    return fields.size() > 2 ? fields[2] : "(no status file)";
  }

  // A recipient of every device's notifications, at the mail peer.
  void NotifyAt(const testmail::MailPeer& peer) {
    ASSERT_TRUE(peer.ok()) << peer.error();
    MailAuthInfo info{};
    std::snprintf(info.smtpServer, sizeof info.smtpServer, "%s", peer.host());
    info.smtpPort = peer.smtp_port();
    ASSERT_EQ(Bind<PFN_Set_NotifyAuthInfo>(alertcore_, "Set_NotifyAuthInfo")(&info), 0);
    ASSERT_EQ(Bind<PFN_Set_FromAddress>(alertcore_, "Set_FromAddress")("pelorin@example.test"), 0);
    char notify[15], once[15];
    int32_t wait[15] = {};
    std::memset(notify, 1, sizeof notify);
    std::memset(once, 1, sizeof once);
    ASSERT_EQ(Bind<PFN_Set_NotificationParams>(alertcore_, "Set_NotificationParams")(
                  -1, "Operator", "operator@example.test", notify, wait, once, 1, 1, 1, 0, 0, 0, ""),
              0);
  }
  // The serial number a notification mail for the device names.
  static std::string MailedSerial(const std::vector<testmail::ReceivedMail>& mails) {
    const std::string head = "Serial Number: ";
    for (const testmail::ReceivedMail& mail : mails) {
      const size_t at = mail.body.find(head);
      if (at != std::string::npos) return mail.body.substr(at + head.size(), mail.body.find('\r', at) - at - head.size());
    }
    return "(no mail)";
  }

  testsupport::ProgramInstallation install_;
  const testfleet::Device& device_ = testfleet::TestFleet().Field("longnext");
  void* store_ = nullptr;
  void* roster_ = nullptr;
  void* alertcore_ = nullptr;
};

// In order: discovery lists the device, then each reader reads it. Every row states where a
// person sees the value it read and how many of the object's bytes that place keeps.
TEST_F(LongAnswerTest, EveryReaderOfTheDeviceKeepsTheFirstBytesOfItsLongAnswer) {
  const std::string location = testfleet::RecordValue(device_, kLocationOid);
  ASSERT_EQ(location.size(), 300u) << "the fleet's long sysLocation";
  testmail::MailPeer peer;
  struct Reader {
    const char* name;
    std::function<void()> run;
    std::function<std::string()> seen;
    const char* oid;
    size_t kept;
  } readers[] = {
      {"discovery of the one address",
       [&] { EXPECT_EQ(Run({"discover", "-pro", "-S", device_.address}), 0); },
       [&] { return std::string(reinterpret_cast<const char*>(Listed().macAddress), 6); }, kMacOid, 6},
      {"light status check",
       [&] {
         ForgetListedLocation();
         EXPECT_EQ(Run({"pollstat", "-pro", "-map", "-n", "-light"}), 0);
       },
       [&] { return Text(Listed().itemText16, sizeof Listed().itemText16); }, kLocationOid, kListText},
      {"full status check",
       [&] {
         ForgetListedLocation();
         EXPECT_EQ(Run({"pollstat", "-pro", "-map", "-n"}), 0);
       },
       [&] { return Text(Listed().itemText16, sizeof Listed().itemText16); }, kLocationOid, kListText},
      {"log collection",
       [&] {
         // The log device takes the list's texts when it is added, then its collections
         // the device's: the list holds none, so the location comes from a collection.
         ForgetListedLocation();
         std::ofstream(install_.folder() + "ids.txt") << DeviceId() << "\n";
         EXPECT_EQ(Run({"logrunner", "-pro", "-add", "ids.txt"}), 0);
         EXPECT_EQ(Run({"logrunner", "-pro"}), 0);
       },
       [&] { return LoggedLocation(); }, kLocationOid, kLogText},
      {"the configurator's page read",
       [&] {
         EXPECT_EQ(Run({"paramtool", "-pro", "-g", "-f", "page.dat", "-dp", "1", "-i", device_.address, "-id",
                        DeviceId()}),
                   0);
       },
       [&] { return ResultLineValue("page.dat"); }, kLocationOid, kLineText},
      {"notification check",
       [&] {
         NotifyAt(peer);
         testsupport::DeviceState toner(device_, "consumable0=2");
         ASSERT_TRUE(toner.ok());
         EXPECT_EQ(Run({"alertrun", "-pro"}), 0);
       },
       [&] { return MailedSerial(peer.Messages()); }, kSerialOid, 15},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    reader.run();
    if (HasFatalFailure()) return;
    const std::string value = testfleet::RecordValue(device_, reader.oid);
    ASSERT_FALSE(value.empty()) << reader.oid;
    EXPECT_EQ(reader.seen(), value.substr(0, reader.kept));
  }
}

}  // namespace
