// A private installation with the notification manager, the settings store and the device
// list store loaded from it; helpers to list fleet devices (made by test code, then read by a
// real status check), to point the notification manager at a mail test peer, to apply a
// recipient as the console does, to change a device's state, and to read the files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "alertcore/alertcore_api.h"
#include "common/mail_auth_info.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/device_list.h"
#include "testsupport/fleet.h"
#include "testsupport/library_exports.h"
#include "testsupport/mail_peer.h"
#include "testsupport/net_snmp.h"

namespace alertcore_test {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

using testsupport::NetSnmp;

using testsupport::DeviceState;

// One recipient as the console's administrator dialog fills the record.
struct Recipient {
  std::string name = "Operator";
  std::string address = "operator@example.test";
  char notify[15];
  int32_t wait[15];
  char once[15];
  bool url = true, restoration = true, no_sleep = true, clear_devices = false, ignore = false;
  uint16_t filter = 0;
  std::string ignored;
  Recipient() {
    for (int k = 0; k < 15; ++k) {
      notify[k] = 1;
      wait[k] = 0;
      once[k] = 1;
    }
  }
};

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    std::string folder = installation_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", 1);
    store_ = Load("prefstore.dll");
    roster_ = Load("rosterlib.dll");
    alertcore_ = Load("alertcore.dll");
  }
  void TearDown() override {
    for (void* module : {alertcore_, roster_, store_})
      if (module != nullptr) plat::FreeLibraryModule(module);
    installation_.reset();
  }

  static void* Load(const char* name) { return testsupport::LoadLibraryForTest(name); }
  template <class F>
  static F Bind(void* module, const char* name) {
    return testsupport::BindExport<F>(module, name);
  }
#define ALERT(name) Bind<PFN_##name>(alertcore_, #name)
#define STORE(name) Bind<PFN_##name>(store_, #name)

  std::string Folder() const { return installation_->folder(); }
  std::string NotifFolder() const { return installation_->UserFolder() + "notif/"; }
  std::string AdminFile(const std::string& name = "Operator") const {
    return ReadAll(NotifFolder() + name + ".not");
  }
  std::string AppLog() const { return ReadAll(installation_->UserFolder() + "applog/applog.log"); }

  // Both SNMP protocols (or SNMPv3 alone) with the factory profile, and a short SNMP wait.
  void UseFleetAccess(bool v3_only) {
    ASSERT_EQ(STORE(SetSnmpCurrentProfile)(0), 1);
    ASSERT_EQ(STORE(SetSnmpProtocol)(v3_only ? 0 : 1, 1), 1);
    ASSERT_EQ(STORE(Set_NetworkSettings)(1), 0);
  }

  // A list of the devices (and the silent address when asked), read by a whole-list status
  // check that starts no notification run.
  void ListDevices(const std::vector<testfleet::Device>& devices, bool with_silent = false) {
    UseFleetAccess(false);
    MakeAndReadList(devices, with_silent);
  }
  // The same over SNMPv3 alone: every device is asked over SNMPv3 first and only.
  void ListDevicesOverSnmpV3(const std::vector<testfleet::Device>& devices) {
    UseFleetAccess(true);
    MakeAndReadList(devices, false);
  }

  void MakeAndReadList(const std::vector<testfleet::Device>& devices, bool with_silent) {
    std::vector<testlist::ListEntry> entries;
    // An address that is no fleet device (number 0) is listed as identified, so that the
    // status check keeps it although it never answers.
    for (const testfleet::Device& d : devices)
      entries.push_back({d.address, d.mac, d.kind == 2 ? 2 : 1, d.number == 0 ? d.model : ""});
    if (with_silent) {
      entries.push_back({testfleet::ReadFleet().silent_address, {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE}, 1,
                         "QP-2040dn"});
    }
    ASSERT_EQ(testlist::MakeDeviceList(roster_, entries), "");
    ASSERT_EQ(RunProgram({"pollstat", "-pro", "-map", "-n"}), 0);
  }

  // Runs a program of the installation and waits for it; its exit code.
  int RunProgram(std::vector<std::string> args) {
    args[0] = Folder() + args[0];
    plat::ProcessHandle process;
    if (plat::StartProcess(args, &process, true) != 0) return 1000;
    int code = 1000;
    if (plat::WaitProcess(&process, 180000, &code) != 0) return 1001;
    return code;
  }

  // The mail server of the notifications: the peer, with the login the options give.
  void UseMailServer(const testmail::MailPeer& peer, int method = 0, int smtp_encryption = 0,
                     int pop_encryption = 0, bool apop = false) {
    ASSERT_TRUE(peer.ok()) << peer.error();
    MailAuthInfo info{};
    info.authenticationType = method;
    std::strcpy(info.smtpServer, peer.host());
    info.smtpPort = peer.smtp_port();
    std::strcpy(info.smtpUser, testmail::kUser);
    std::strcpy(info.smtpPassword, testmail::kPassword);
    std::strcpy(info.popServer, peer.host());
    info.popPort = peer.pop_port();
    std::strcpy(info.popUser, testmail::kUser);
    std::strcpy(info.popPassword, testmail::kPassword);
    info.useApop = apop ? 1 : 0;
    info.smtpEncryption = smtp_encryption;
    info.smtpCertificateCheck = smtp_encryption != 0 ? 1 : 0;
    info.popEncryption = pop_encryption;
    info.popCertificateCheck = pop_encryption != 0 ? 1 : 0;
    ASSERT_EQ(ALERT(Set_NotifyAuthInfo)(&info), 0);
    ASSERT_EQ(ALERT(Set_FromAddress)("pelorin@example.test"), 0);
  }

  void Apply(const Recipient& r, int32_t index = -1) {
    ASSERT_EQ(ALERT(Set_NotificationParams)(index, r.name.c_str(), r.address.c_str(), r.notify, r.wait,
                                            r.once, r.url, r.restoration, r.no_sleep, r.filter,
                                            r.clear_devices, r.ignore, r.ignored.c_str()),
              0);
  }

  int Check() { return ALERT(Check_NotificationStatusMultiLanguage)(1); }

  // The device list's time stamp, which a check takes as its time.
  void SetListTime(int32_t seconds) { ASSERT_EQ(STORE(Set_LastUpdateTime)(seconds), 0); }

  std::unique_ptr<plat::TestInstallation> installation_;
  void* store_ = nullptr;
  void* roster_ = nullptr;
  void* alertcore_ = nullptr;
};

// The mails whose subject names the device's node (the fleet names each device by its
// personality and number, "mfp-0206").
inline std::vector<testmail::ReceivedMail> MailsOf(const std::vector<testmail::ReceivedMail>& mails,
                                                   const testfleet::Device& device) {
  char node[32];
  std::snprintf(node, sizeof node, "%s-%04d", device.personality.c_str(), device.number);
  std::vector<testmail::ReceivedMail> out;
  for (const auto& m : mails)
    if (m.subject.find(node) != std::string::npos) out.push_back(m);
  return out;
}

}  // namespace alertcore_test
