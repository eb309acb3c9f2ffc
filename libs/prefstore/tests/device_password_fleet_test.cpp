// The encrypted device password block against the simulated fleet: the scheme and salt read
// from the device by the accesses the device list chooses, the block built from them, and
// the failures a caller sees (unlisted, silent and unready devices, missing libraries).
#include <fcntl.h>
#include <grp.h>
#include <openssl/evp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fleet_list_fixture.h"
#include "testsupport/fleet.h"

namespace {

const char* const kPrinter = testfleet::AddressOf(1);        // scheme 0, serves no salt
const char* const kMultifunction = testfleet::AddressOf(2);  // scheme 1 with a fresh 20-byte salt
const char* const kOtherMaker = testfleet::AddressOf(4);     // no password objects at all
const char* const kUnlisted = testfleet::AddressOf(6);       // answers, but is not in the device list
const char* const kSilent = testfleet::SilentAddress();      // listed, never answers
constexpr char kKeyText[] = "current-secret";
constexpr char kMultifunctionPassword[] = "mfpadmin";

std::string Sha1(const std::string& text) {
  unsigned char d[20];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, EVP_sha1(), nullptr);
  return std::string(reinterpret_cast<char*>(d), 20);
}

// The block as it was before encryption under the first 16 bytes of SHA-1(key text).
std::string Decrypt(const unsigned char* block, int size, const std::string& key_text) {
  const std::string key = Sha1(key_text).substr(0, 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string out(size_t(size), '\0');
  int n = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, block, size);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// The list record of the fleet's device n: its address, serial number, MAC and kind as the
// fleet serves them, so that the device list store finds it by the address it is asked for.
DeviceRecord ListedFleetDevice(int n) {
  const testfleet::Device& device = testfleet::TestFleet().At(n);
  DeviceRecord r = FleetRecord(n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", device.address.c_str());
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "%s", device.serial.c_str());
  std::memcpy(r.macAddress, device.mac.data(), sizeof r.macAddress);
  r.deviceKind = uint8_t(device.kind);
  return r;
}

class DevicePasswordFleetTest : public FleetStoreTest {
 protected:
  void SetUp() override {
    FleetStoreTest::SetUp();
    std::vector<DeviceRecord> records;
    for (int n = 1; n <= 4; ++n) records.push_back(ListedFleetDevice(n));
    DeviceRecord silent = ListedFleetDevice(5);
    std::snprintf(silent.ipAddress, sizeof silent.ipAddress, "%s", kSilent);
    records.push_back(silent);
    WriteList(records);
    SetProtocols(1, 1);
    ASSERT_TRUE(DeviceListChoosesAccess())
        << "the device list store chose no SNMP access for the listed multifunction device";
  }

  static void SetValue(const char* name, const std::string& value) {
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, name, value);
  }
  void SetProtocols(int v1v2c, int v3) { ASSERT_EQ(PREF(SetSnmpProtocol)(v1v2c, v3), 1); }

  int Make(const char* ipv4, const char* ipv6, const char* password, unsigned char* block) {
    return PREF(Make_EncryptedPassword)(ipv4, ipv6, password, kKeyText, block);
  }

  // Every read over IPv4 goes to the device by the accesses the device list store chooses
  // for its record: without a choice for a listed device no case below reaches a device.
  bool DeviceListChoosesAccess() {
    void* roster = plat::LoadLibraryByName("rosterlib.dll");
    if (roster == nullptr) return false;
    auto find = reinterpret_cast<int32_t (*)(const char*, char*, uint8_t*, char*, uint8_t*,
                                             uint8_t*, uint16_t*, uint16_t*, char*)>(
        plat::GetLibraryExport(roster, "Get_DeviceAddressFromIpAddress"));
    auto choose = reinterpret_cast<int32_t (*)(const char*, int32_t*, int32_t*, void*, uint8_t*,
                                               uint8_t*, uint8_t)>(
        plat::GetLibraryExport(roster, "Get_ConnectVersion"));
    bool chooses = false;
    if (find != nullptr && choose != nullptr) {
      uint8_t found = 0;
      char id[40] = {};
      int32_t first = 0, fallback = 0;
      chooses = find(kMultifunction, nullptr, nullptr, nullptr, nullptr, &found, nullptr,
                     nullptr, id) == 0 &&
                choose(id, &first, &fallback, nullptr, nullptr, nullptr, 1) >= 0 && first != 0;
    }
    plat::FreeLibraryModule(roster);
    return chooses;
  }
};

// A device of its own for the answers the fleet does not give: one SNMP agent (snmpsim) on
// an address of this build's fleet block that no simulated device and no other test uses,
// whose community selects the objects it serves (no other community gets an answer).
class PrivateDevice {
 public:
  static const char* Address() {
    static const std::string address = testfleet::TestFleet().AddressPrefix() + "247";
    return address.c_str();
  }
  static constexpr char kSalt[] = "0123456789abcdefghij";   // 20 bytes

  explicit PrivateDevice(const std::string& folder) {
    const std::string data = folder + "agent-data";
    ::mkdir(data.c_str(), 0700);
    const std::string scheme = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.1.3.0|2|";
    const std::string salt = "1.3.6.1.4.1.6947.2.4.3.6947.5.100.10.1.0|";
    const std::string salt_hex = Hex(kSalt);
    Write(data + "/scheme0.snmprec", scheme + "0\n" + salt + "4x|" + salt_hex + "\n");
    Write(data + "/scheme2.snmprec", scheme + "2\n" + salt + "4x|" + salt_hex + "\n");
    Write(data + "/longsalt.snmprec", scheme + "1\n" + salt + "4x|" + salt_hex + "41424344\n");
    Write(data + "/numbersalt.snmprec", scheme + "0\n" + salt + "2|20\n");
    const char* port = std::getenv("PELORIN_SNMP_PORT");
    const std::string endpoint =
        std::string("--agent-udpv4-endpoint=") + Address() + ":" + (port ? port : "161");
    const std::string data_arg = "--data-dir=" + data;
    const std::string cache_arg = "--cache-dir=" + folder + "agent-cache";
    const std::string user_arg = std::string("--process-user=") + getpwuid(geteuid())->pw_name;
    const std::string group_arg = std::string("--process-group=") + getgrgid(getegid())->gr_name;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("snmpsimd", "snmpsimd", data_arg.c_str(), cache_arg.c_str(), user_arg.c_str(),
               group_arg.c_str(), endpoint.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PrivateDevice() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool started() const { return pid_ > 0; }

 private:
  static std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  pid_t pid_ = -1;
};

TEST_F(DevicePasswordFleetTest, SchemeOneBlockCarriesTheDeviceSaltAndThePassword) {
  // Community access, SNMPv3 access, and both with community access first.
  const int protocols[][2] = {{1, 0}, {0, 1}, {1, 1}};
  for (const auto& p : protocols) {
    SCOPED_TRACE(testing::Message() << "v1/v2c " << p[0] << ", v3 " << p[1]);
    SetProtocols(p[0], p[1]);
    unsigned char block[64] = {};
    ASSERT_EQ(Make(kMultifunction, nullptr, kMultifunctionPassword, block), 64);
    const std::string plain = Decrypt(block, 64, kKeyText);
    const std::string k = Sha1(kKeyText);
    EXPECT_EQ(plain.substr(8, 8), kMultifunctionPassword);          // P[0..7]
    EXPECT_EQ(plain.substr(36, 4), k.substr(16, 4));                 // K[16..19]
    EXPECT_EQ(plain.substr(32, 4), plain.substr(48, 4));             // S[16..19] twice
    EXPECT_EQ(plain.substr(52, 4), std::string(4, '\x08'));          // the password's length
    EXPECT_NE(plain.substr(0, 8) + plain.substr(16, 8), std::string(16, '\0'));  // a real salt
  }
}

TEST_F(DevicePasswordFleetTest, EveryBlockUsesTheSaltTheDeviceHandsOutThen) {
  unsigned char first[64], second[64];
  ASSERT_EQ(Make(kMultifunction, "", kMultifunctionPassword, first), 64);
  ASSERT_EQ(Make(kMultifunction, "", kMultifunctionPassword, second), 64);
  EXPECT_NE(Decrypt(first, 64, kKeyText).substr(0, 8), Decrypt(second, 64, kKeyText).substr(0, 8));
}

TEST_F(DevicePasswordFleetTest, SchemeZeroOtherSchemesAndUnusableSalts) {
  PrivateDevice device(install_->folder());
  ASSERT_TRUE(device.started());
  DeviceRecord record = FleetRecord(6);
  std::snprintf(record.ipAddress, sizeof record.ipAddress, "%s", PrivateDevice::Address());
  WriteList({record});
  SetProtocols(1, 0);
  unsigned char block[64] = {};
  auto read_with = [&](const char* community) {
    SetValue("Get Community", community);
    SetValue("Set Community", community);
    return Make(PrivateDevice::Address(), nullptr, "secret", block);
  };
  // The agent takes a moment to come up; until then the read goes unanswered.
  int result = -3;
  for (int attempt = 0; attempt < 5 && result == -3; ++attempt) result = read_with("scheme0");
  ASSERT_EQ(result, 48);
  const std::string s = PrivateDevice::kSalt, d = Sha1("secret"), k = Sha1(kKeyText);
  EXPECT_EQ(Decrypt(block, 48, kKeyText),
            s.substr(0, 8) + d.substr(0, 8) + s.substr(8, 8) + d.substr(8, 8) + s.substr(16, 4) +
                k.substr(16, 4) + d.substr(16, 4) + k.substr(16, 4));

  EXPECT_EQ(read_with("scheme2"), -1);      // no block for a scheme this side does not know
  EXPECT_EQ(read_with("longsalt"), -2);     // a 24-byte salt
  EXPECT_EQ(read_with("numbersalt"), -3);   // a salt that is no octet string
}

TEST_F(DevicePasswordFleetTest, DevicesWithoutASaltGiveTheFailedSaltRead) {
  // The other maker's printer serves neither scheme nor salt: both accesses are tried, and
  // each fails at the salt. The maker's printer serves scheme 0 with a fixed salt.
  unsigned char block[64];
  EXPECT_EQ(Make(kOtherMaker, nullptr, "pw", block), -4);
  EXPECT_EQ(Make(kPrinter, nullptr, "pw", block), 48);
}

TEST_F(DevicePasswordFleetTest, AnUnansweredSchemeGivesNoAnswer) {
  SetProtocols(1, 0);
  unsigned char block[64];
  EXPECT_EQ(Make(kSilent, nullptr, "pw", block), -3);
}

TEST_F(DevicePasswordFleetTest, OnlyListedDevicesWithAnEnabledAccessAreAsked) {
  unsigned char block[64];
  EXPECT_EQ(Make(kUnlisted, nullptr, "pw", block), -1);
  SetProtocols(0, 0);
  EXPECT_EQ(Make(kMultifunction, nullptr, kMultifunctionPassword, block), -1);
}

TEST_F(DevicePasswordFleetTest, AnIpv6AddressIsAskedWithTheCommunities) {
  unsigned char block[64];
  // Nothing answers SNMP at ::1: the scheme read goes unanswered.
  EXPECT_EQ(Make(nullptr, "::1", "pw", block), -3);
  // Community access switched off: the device is not asked.
  SetProtocols(0, 1);
  EXPECT_EQ(Make("", "::1", "pw", block), -1);
}

TEST_F(DevicePasswordFleetTest, MissingAddressOutputOrLibraryFails) {
  unsigned char block[64];
  EXPECT_EQ(Make(nullptr, nullptr, "pw", block), -1);
  EXPECT_EQ(Make("", "", "pw", block), -1);
  EXPECT_EQ(Make(kMultifunction, nullptr, "pw", nullptr), -1);
  // A missing device list store or SNMP manager cannot be shown in this process: the store
  // keeps both loaded once a test of this binary has used them.
}

}  // namespace
