// firmpush against the simulated fleet and a real TFTP server: the logins, the fallback to
// the second SNMP version, the model check, the pull requests with their bindings, and the
// push. What reached a device is read back from it over SNMP.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/maker_identity.h"
#include "firmpush/firmpush_api.h"
#include "platform/library.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "prefstore/prefstore_api.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "snmp_binding/snmp_session.h"
#include "testsupport/fleet.h"
#include "testsupport/product_installation.h"
#include "testsupport/stage_library.h"
#include "testsupport/tftpd_server.h"

namespace {

using testfleet::TestFleet;

constexpr char kPullAddressOid[] = "1.3.6.1.4.1.3791.2.3.4.6.1.0";
constexpr char kPullFirstOid[] = "1.3.6.1.4.1.3791.2.3.4.6.2.0";
constexpr char kPullSecondOid[] = "1.3.6.1.4.1.3791.2.3.4.6.3.0";
constexpr char kPullCommandOid[] = "1.3.6.1.4.1.3791.2.3.4.6.4.0";
// The simulator's note of the last pull command: 1 after an accepted password, 2 without.
constexpr char kPullLoginNoteOid[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.200.3.0";
constexpr int32_t kNoteAfterLogin = 1;
constexpr int32_t kNoteWithoutLogin = 2;
constexpr int32_t kPrintServerKind = 16;
constexpr int32_t kPrinterKind = 1;

// One value read back from a device.
struct Read {
  int result = -99;
  OidMessEntry entry{};
  int32_t number() const { return entry.number; }
  std::string text() const { return std::string(reinterpret_cast<const char*>(entry.value), entry.number); }
};

class FirmpushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<testsupport::ProductInstallation>();
    ASSERT_TRUE(install_->ok());
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
    // Both SNMP versions, and a short wait for devices that do not answer a version.
    ASSERT_EQ(Store<PFN_SetSnmpProtocol>("SetSnmpProtocol")(1, 1), 1);
    ASSERT_EQ(Store<PFN_Set_NetworkSettings>("Set_NetworkSettings")(1), 0);
    firmpush_ = plat::LoadLibraryByName("firmpush.dll");
    ASSERT_NE(firmpush_, nullptr) << plat::LastLibraryError();
    ::setenv("PELORIN_TFTP_ACK_WAIT_MS", "1000", 1);
    ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
  }
  void TearDown() override {
    if (firmpush_ != nullptr) plat::FreeLibraryModule(firmpush_);
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    ::unsetenv("PELORIN_TFTP_ACK_WAIT_MS");
    ::unsetenv("PELORIN_TFTP_END_PAUSE_MS");
    install_.reset();
  }

  template <class F>
  F Store(const char* name) { return reinterpret_cast<F>(plat::GetLibraryExport(store_, name)); }
  template <class F>
  F Export(const char* name) {
    const auto function = reinterpret_cast<F>(plat::GetLibraryExport(firmpush_, name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  // A device that is not in the list has a key of zeros and its MAC.
  static std::string KeyOf(const testfleet::Device& device) {
    return std::string(15, '0') + device.mac_text;
  }

  // Reads one object back over the device's own access (SNMPv3 for a v3-only device).
  Read ReadBack(const testfleet::Device& device, const char* oid) {
    SnmpManagerBinding binding;
    Read read;
    if (binding.Load() != 0 || binding.ReadCurrentProfile() != 0) return read;
    binding.WinsockStart();
    binding.WinSNMPStartupMG();
    SnmpSession session(binding);
    const uint16_t access = device.v3_only ? kSnmpAccessV3 : kSnmpAccessCommunity;
    if (session.Open(access, SNMP_OP_GET, device.address.c_str()) == 0) {
      std::strncpy(read.entry.oid, oid, sizeof read.entry.oid - 1);
      read.entry.type = SNMP_TYPE_NULL;
      read.result = session.Request(&read.entry, 1);
    }
    session.Close();
    binding.WinSNMPCleanupMG();
    binding.WinsockClose();
    return read;
  }

  int32_t Get(const testfleet::Device& device, int32_t kind, const char* password,
              const char* server = "127.20.30.40") {
    return Export<PFN_FirmwareUpLoadGET>("FirmwareUpLoadGET")(
        device.address.c_str(), 1, kind, password, "second.bin", server, "first-dir", 2,
        KeyOf(device).c_str());
  }
  int32_t Pull(const testfleet::Device& device, int32_t kind, const char* server) {
    return Export<PFN_FirmwareUpLoad>("FirmwareUpLoad")(
        device.address.c_str(), 1, kind, "", "", "second.bin", server, "first-dir", 2,
        KeyOf(device).c_str(), 0);
  }
  int32_t Put(const testfleet::Device& device, int32_t kind, const char* model,
              const char* password, const std::string& file, int32_t check_kind,
              int32_t* total = nullptr, int32_t* sent = nullptr) {
    uint8_t cancel = 0;
    int32_t unused_total = 0, unused_sent = 0;
    return Export<PFN_FirmwareUpLoadPUT>("FirmwareUpLoadPUT")(
        device.address.c_str(), kind, model, password, file.c_str(), &cancel,
        total != nullptr ? total : &unused_total, sent != nullptr ? sent : &unused_sent,
        KeyOf(device).c_str(), check_kind);
  }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = install_->folder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string PjlFirmware(const std::string& model) {
    std::string job = "@PJL ENTER LANGUAGE=PCL\r\n@PJL COMMENT " + model + "\r\n";
    job.resize(1500, '\x1B');
    return job;
  }

  std::unique_ptr<testsupport::ProductInstallation> install_;
  void* store_ = nullptr;
  void* firmpush_ = nullptr;
};

struct LoginCase {
  const char* name;
  const char* personality;
  int32_t kind;
  const char* password;
  int32_t result;
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

class LoginTest : public FirmpushTest, public ::testing::WithParamInterface<LoginCase> {};

// The printer and the print server take their plain password, the multifunction device the
// block made from its challenge; the pull comes only after the device took the password.
TEST_P(LoginTest, PullFollowsTheAcceptedPassword) {
  const LoginCase& c = GetParam();
  const testfleet::Device& device = TestFleet().Of(c.personality, 1);
  ASSERT_EQ(Get(device, c.kind, c.password), c.result);
  if (c.result != 0) return;
  const Read note = ReadBack(device, kPullLoginNoteOid);
  ASSERT_EQ(note.result, 0);
  EXPECT_EQ(note.number(), kNoteAfterLogin);
  EXPECT_EQ(ReadBack(device, kPullSecondOid).text(), "second.bin");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LoginTest,
    ::testing::Values(LoginCase{"PrinterPlainPassword", "printer", kPrinterKind, "", 0},
                      LoginCase{"PrintServerPlainPassword", "printserver", kPrintServerKind, "psadmin", 0},
                      LoginCase{"MultifunctionBlock", "mfp", kPrinterKind, "mfpadmin", 0},
                      LoginCase{"MultifunctionWrongPassword", "mfp", kPrinterKind, "mfpadmin2", 5},
                      LoginCase{"PrintServerWrongPassword", "printserver", kPrintServerKind, "admin", 5}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// The v3-only device does not answer the communities: the login and the pull go over
// SNMPv3, where the server address travels as four octets instead of an IpAddress.
TEST_F(FirmpushTest, SecondVersionAfterTheFirstGetsNoAnswer) {
  ASSERT_FALSE(TestFleet().v3_only.empty());
  const testfleet::Device& device = TestFleet().v3_only[0];
  ASSERT_EQ(Get(device, kPrinterKind, "mfpadmin", "127.0.0.7"), 0);
  EXPECT_EQ(ReadBack(device, kPullLoginNoteOid).number(), kNoteAfterLogin);
  const Read address = ReadBack(device, kPullAddressOid);
  EXPECT_EQ(address.entry.type, SNMP_TYPE_OCTET_STRING);
  EXPECT_EQ(address.text(), std::string("\x7F\x00\x00\x07", 4));
  // A device that answers no version at all: 2.
  testfleet::Device silent;
  silent.address = TestFleet().silent_address;
  silent.mac_text = "021ce0fffffe";
  EXPECT_EQ(Get(silent, kPrinterKind, "mfpadmin"), 2);
}

// Pulls without login: four bindings for a printer kind, five with the guard number for a
// print-server kind. A guard number the device does not take shows which carried it.
TEST_F(FirmpushTest, PullCarriesTheGuardOnlyForPrintServers) {
  const testfleet::Device& device = TestFleet().Of("printserver", 2);
  const std::string settings = install_->folder() + "firmpush.ini";
  ASSERT_TRUE(plat::WriteProfileString("Pull", "Guard", "1", settings));
  ASSERT_EQ(Pull(device, kPrinterKind, ""), 0);
  const Read address = ReadBack(device, kPullAddressOid);
  EXPECT_EQ(address.entry.type, SNMP_TYPE_IPADDRESS);
  EXPECT_EQ(address.text(), std::string(4, '\0'));   // an empty server address is 0.0.0.0
  EXPECT_EQ(ReadBack(device, kPullFirstOid).text(), "first-dir");
  EXPECT_EQ(ReadBack(device, kPullSecondOid).text(), "second.bin");
  EXPECT_EQ(ReadBack(device, kPullCommandOid).number(), 90);
  EXPECT_EQ(ReadBack(device, kPullLoginNoteOid).number(), kNoteWithoutLogin);
  EXPECT_NE(Pull(device, kPrintServerKind, "127.1.2.3"), 0);   // the guard number 1 is refused

  ASSERT_TRUE(plat::WriteProfileString("Pull", "Guard", nullptr, settings));
  ASSERT_EQ(Pull(device, kPrintServerKind, "127.1.2.3"), 0);
  EXPECT_EQ(ReadBack(device, kPrintServerGuardOid).number(), kPrintServerGuardNumber);
  EXPECT_EQ(ReadBack(device, kPullAddressOid).text(), std::string("\x7F\x01\x02\x03", 4));
  EXPECT_EQ(Pull(device, kPrintServerKind, "10.1.2"), 99);   // no IPv4 address: nothing sent
}

// The model check asks the device for its model texts; the one name that needs no check
// skips it. Pushes land in the TFTP server's folder under the device's password.
TEST_F(FirmpushTest, ModelCheckOverSnmpBeforeThePush) {
  const testfleet::Device& device = TestFleet().Of("mfp", 1);
  testsupport::TftpdServer server(device.address, install_->folder() + "tftp-root");
  ASSERT_TRUE(server.ok());
  const std::string file = WriteFile("image.bin", std::string(3000, 'I'));
  int32_t total = -1, sent = -1;
  ASSERT_EQ(Put(device, kPrinterKind, device.model.c_str(), "mfpadmin", file, 1, &total, &sent), 0);
  EXPECT_EQ(server.Received("mfpadmin"), std::string(3000, 'I'));
  EXPECT_EQ(total, 3000);
  EXPECT_EQ(sent, 3000);
  std::remove(server.PathOf("mfpadmin").c_str());
  EXPECT_EQ(Put(device, kPrinterKind, "QX-9999", "mfpadmin", file, 1), 6);
  EXPECT_EQ(Put(device, kPrinterKind, "qm-4055ci", "mfpadmin", file, 1), 6);   // case counts
  EXPECT_FALSE(server.Has("mfpadmin"));
  EXPECT_EQ(Put(device, kPrinterKind, "5TW-J29-004", "mfpadmin", file, 1), 0);
  EXPECT_TRUE(server.Has("mfpadmin"));
  // The push without login refuses with -1 what the check refuses.
  EXPECT_EQ(Export<PFN_FirmwareUpLoad>("FirmwareUpLoad")(device.address.c_str(), 0, kPrinterKind,
                                                         "QX-9999", "fw.bin", file.c_str(), "", "", 2,
                                                         KeyOf(device).c_str(), 1),
            -1);
}

// The content check refuses a file that is not the model's before anything is sent; a
// refused login stops the push before the check.
TEST_F(FirmpushTest, PushChecksTheFileAfterTheLogin) {
  const testfleet::Device& device = TestFleet().Of("printserver", 1);
  testsupport::TftpdServer server(device.address, install_->folder() + "tftp-root");
  ASSERT_TRUE(server.ok());
  std::string image(2048, '\0');
  image.replace(520, 5, "H=400");
  const std::string right = WriteFile("ps1024.bin", image);
  const std::string pjl = WriteFile("printer.bin", PjlFirmware("QP-2040dn"));
  EXPECT_EQ(Put(device, 1024, "", "admin", right, 0), 5);
  EXPECT_EQ(Put(device, 1024, "", "psadmin", pjl, 0), 6);
  EXPECT_FALSE(server.Has("psadmin"));
  ASSERT_EQ(Put(device, 1024, "", "psadmin", right, 0), 0);
  EXPECT_EQ(server.Received("psadmin"), image);
  // Without login (FirmwareUpLoad) the remote name is the caller's.
  ASSERT_EQ(Export<PFN_FirmwareUpLoad>("FirmwareUpLoad")(device.address.c_str(), 0, 1, "QP-2040dn",
                                                         "fw.bin", pjl.c_str(), "", "", 2,
                                                         KeyOf(device).c_str(), 0),
            0);
  EXPECT_EQ(server.Received("fw.bin"), PjlFirmware("QP-2040dn"));
}

// A missing transfer library: 99 from the push that logs in (the login comes first), -1
// from the push without login.
TEST_F(FirmpushTest, MissingTransferLibrary) {
  const testfleet::Device& device = TestFleet().Of("printer", 1);
  const std::string file = WriteFile("printer.bin", PjlFirmware("QP-2040dn"));
  std::remove((install_->folder() + "tftpsend.so").c_str());
  EXPECT_EQ(Put(device, kPrinterKind, "QP-2040dn", "", file, 0), 99);
  EXPECT_EQ(Export<PFN_FirmwareUpLoad>("FirmwareUpLoad")(device.address.c_str(), 0, kPrinterKind,
                                                         "QP-2040dn", "fw", file.c_str(), "", "", 2,
                                                         KeyOf(device).c_str(), 0),
            -1);
}

TEST_F(FirmpushTest, VersionAndExports) {
  double version = 0;
  EXPECT_EQ(Export<PFN_Get_VersionInfo>("Get_VersionInfo")(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.54);
  EXPECT_EQ(Export<PFN_WinsockStart>("WinsockStart")(), 1);
  EXPECT_EQ(Export<PFN_WinsockClose>("WinsockClose")(), 0);
  EXPECT_EQ(testsupport::ExportedNames(install_->folder() + "firmpush.so"),
            (std::set<std::string>{"FirmwareUpLoad", "FirmwareUpLoadGET", "FirmwareUpLoadPUT",
                                   "Get_VersionInfo", "WinsockStart", "WinsockClose"}));
}

}  // namespace
