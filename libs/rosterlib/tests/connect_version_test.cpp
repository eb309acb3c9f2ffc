// The SNMP access choice for a device: the settings store's protocol settings (or the
// caller's flags) and the device's record decide which access to try first and which next.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "roster_fixture.h"

namespace {

constexpr int32_t kUnset = 99;

// Capability list with an SNMPv3 entry (type 61) after another entry.
constexpr uint8_t kV3Capability[] = {0x10, 1, 5, 0x3D, 2, 0, 1, 0xFF};
constexpr uint8_t kNoV3Capability[] = {0x10, 1, 5, 0xFF};

DeviceRecord MakeRecord(const char* serial, uint8_t mac_last, const char* ip, bool v3_capable,
                        uint16_t second_access = 0, uint16_t read_access = 1,
                        uint16_t item533 = 0xFFFF) {
  DeviceRecord r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.serialNumber, serial, strnlen(serial, 15));
  const uint8_t mac[6] = {0x02, 0x1C, 0xE0, 0x00, 0x07, mac_last};
  std::memcpy(r.macAddress, mac, 6);
  std::memcpy(r.ipAddress, ip, strnlen(ip, 15));
  r.answered = 1;
  r.checked = 1;
  r.present = 1;
  if (v3_capable) {
    std::memcpy(r.capabilities, kV3Capability, sizeof kV3Capability);
  } else {
    std::memcpy(r.capabilities, kNoV3Capability, sizeof kNoV3Capability);
  }
  r.secondAccess = second_access;
  r.readAccess = read_access;
  r.itemValue533 = item533;
  return r;
}

DeviceRecord IpxOnly(const char* serial, uint8_t mac_last) {
  DeviceRecord r = MakeRecord(serial, mac_last, "", true, 3, 3, 2);
  std::strcpy(r.ipxAddress, "00000001:021ce0000701");
  return r;
}

// What one call answered.
struct Choice {
  int32_t result, first, fallback;
};

class ConnectVersionTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    // The community names and the settings store belong to the installation's product key.
    std::string folder = installation_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
    connect_ = Fn<Get_ConnectVersion_fn>("Get_ConnectVersion");
    connect_mem_ = Fn<Get_ConnectVersionMem_fn>("Get_ConnectVersionMem");
  }
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    RosterTest::TearDown();
  }

  template <class F>
  F StoreFn(const char* name) {
    auto f = reinterpret_cast<F>(plat::GetLibraryExport(store_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  void SetProtocols(int v1v2c, int v3) {
    ASSERT_EQ(StoreFn<int (*)(int32_t, int32_t)>("SetSnmpProtocol")(v1v2c, v3), 1);
  }

  // The committed list as a reader finds it.
  void WriteList(const std::vector<DeviceRecord>& records) {
    std::ofstream out(UserFile("list.dat"), std::ios::binary | std::ios::trunc);
    for (const DeviceRecord& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
  }

  static std::string KeyOf(const DeviceRecord& r) { return MakeDeviceKey(r); }

  Choice Ask(const char* key, uint8_t caller_flag, uint8_t* flag1 = nullptr,
             uint8_t* flag2 = nullptr, void* profile = nullptr) {
    Choice c{kUnset, kUnset, kUnset};
    c.result = connect_(key, &c.first, &c.fallback, profile, flag1, flag2, caller_flag);
    return c;
  }
  Choice AskMem(const DeviceRecord* record, uint8_t caller_flag, uint8_t* flag1 = nullptr,
                uint8_t* flag2 = nullptr, void* profile = nullptr) {
    Choice c{kUnset, kUnset, kUnset};
    c.result = connect_mem_(record, &c.first, &c.fallback, profile, flag1, flag2, caller_flag);
    return c;
  }

  void* store_ = nullptr;
  Get_ConnectVersion_fn connect_ = nullptr;
  Get_ConnectVersionMem_fn connect_mem_ = nullptr;
};

void ExpectChoice(const Choice& got, int32_t result, int32_t first,
                  int32_t fallback) {
  EXPECT_EQ(got.result, result);
  EXPECT_EQ(got.first, first);
  EXPECT_EQ(got.fallback, fallback);
}

// Every protocol mode against records with and without the SNMPv3 capability entry, the
// access kinds they last used, and the caller's flag; asked by key from the committed list.
TEST_F(ConnectVersionTest, ChoiceByProtocolModeAndRecord) {
  const DeviceRecord plain = MakeRecord("QPA0000001", 1, "127.0.10.1", false, 3, 1, 2);
  // No SNMPv3 entry, but last answered over SNMPv3 (its community access switched off).
  const DeviceRecord v3_answered = MakeRecord("QMA0000010", 10, "127.0.10.10", false, 0, 3, 0);
  const DeviceRecord v3_last_read = MakeRecord("QMA0000002", 2, "127.0.10.2", true, 0, 3, 1);
  const DeviceRecord v3_item2 = MakeRecord("QMA0000003", 3, "127.0.10.3", true, 0, 1, 2);
  const DeviceRecord v3_item3 = MakeRecord("QMA0000004", 4, "127.0.10.4", true, 0, 1, 3);
  const DeviceRecord v3_second = MakeRecord("QMA0000005", 5, "127.0.10.5", true, 3, 1, 1);
  const DeviceRecord v3_item1 = MakeRecord("QMA0000006", 6, "127.0.10.6", true, 1, 3, 1);
  const DeviceRecord v3_unset = MakeRecord("QMA0000007", 7, "127.0.10.7", true, 0, 0, 0xFFFF);
  DeviceRecord v3_silent = MakeRecord("QMA0000008", 8, "127.0.10.8", true, 3, 3, 2);
  v3_silent.answered = 0;
  const DeviceRecord ipx = IpxOnly("QSA0000009", 9);
  WriteList({plain, v3_last_read, v3_item2, v3_item3, v3_second, v3_item1, v3_unset, v3_silent,
             ipx, v3_answered});

  const std::string unlisted = "QXX000000000000021ce00000799";
  const struct {
    const char* what;
    int v1v2c, v3;
    std::string key;
    uint8_t caller_flag;
    int32_t result, first, fallback;
  } cases[] = {
      {"community only", 1, 0, KeyOf(v3_last_read), 1, 0, 1, 0},
      {"SNMPv3 only", 0, 1, KeyOf(plain), 0, 0, 3, 0},
      {"neither", 0, 0, KeyOf(v3_last_read), 1, -1, 0, 0},
      {"both, no SNMPv3 entry", 1, 1, KeyOf(plain), 1, 0, 1, 3},
      {"both, no SNMPv3 entry, last answered over SNMPv3", 1, 1, KeyOf(v3_answered), 0, 0, 3, 1},
      {"both, SNMPv3 entry of a silent device", 1, 1, KeyOf(v3_silent), 1, 0, 1, 3},
      {"both, flag, last read over SNMPv3", 1, 1, KeyOf(v3_last_read), 1, 0, 3, 1},
      {"both, flag, item 533 = 2", 1, 1, KeyOf(v3_item2), 1, 0, 3, 0},
      {"both, flag, item 533 = 3", 1, 1, KeyOf(v3_item3), 1, 0, 3, 1},
      {"both, flag, item 533 = 1", 1, 1, KeyOf(v3_second), 1, 0, 1, 3},
      {"both, no flag, second access SNMPv3", 1, 1, KeyOf(v3_second), 0, 0, 3, 1},
      {"both, no flag, item 533 = 1", 1, 1, KeyOf(v3_item1), 0, 0, 1, 0},
      {"both, no flag, item 533 = 2", 1, 1, KeyOf(v3_item2), 0, 0, 3, 0},
      {"both, no flag, item 533 unset", 1, 1, KeyOf(v3_unset), 0, 0, 3, 0},
      {"both, unlisted device", 1, 1, unlisted, 1, 0, 1, 3},
      {"both, empty key", 1, 1, "", 0, 0, 1, 3},
      {"IPX only, both", 1, 1, KeyOf(ipx), 1, 0, 1, 0},
      {"IPX only, community only", 1, 0, KeyOf(ipx), 0, 0, 1, 0},
      {"IPX only, SNMPv3 only", 0, 1, KeyOf(ipx), 1, 0, 0, 0},
      {"IPX only, neither", 0, 0, KeyOf(ipx), 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetProtocols(c.v1v2c, c.v3);
    ExpectChoice(Ask(c.key.c_str(), c.caller_flag), c.result, c.first, c.fallback);
  }

  // A DeviceId finds the record of its key, whatever its address digits.
  SetProtocols(1, 1);
  char device_id[40];
  ASSERT_EQ(BuildDeviceId(v3_second.serialNumber, v3_second.macAddress, "127.9.8.7", 40,
                          device_id), 0);
  ExpectChoice(Ask(device_id, 0), 0, 3, 1);
}

// The caller's flags replace the settings store's; with both of them and a profile given the
// store is not asked at all, so a held SNMP settings lock does not matter.
TEST_F(ConnectVersionTest, CallerFlagsAndProfile) {
  const DeviceRecord v3_second = MakeRecord("QMA0000005", 5, "127.0.10.5", true, 3, 1, 1);
  WriteList({v3_second});
  const std::string key = KeyOf(v3_second);
  SetProtocols(1, 1);

  const struct {
    const char* what;
    int flag1, flag2;  // -1: not given
    int32_t result, first, fallback;
  } cases[] = {
      {"only SNMPv1/v2c off", 0, -1, 0, 3, 0},
      {"only SNMPv3 off", -1, 0, 0, 1, 0},
      {"both given, SNMPv3 only", 0, 1, 0, 3, 0},
      {"both given, any non-zero byte enables", 7, 2, 0, 3, 1},
      {"both given, neither", 0, 0, -1, 0, 0},
      {"neither given: the store's", -1, -1, 0, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t f1 = static_cast<uint8_t>(c.flag1), f2 = static_cast<uint8_t>(c.flag2);
    ExpectChoice(Ask(key.c_str(), 0, c.flag1 < 0 ? nullptr : &f1, c.flag2 < 0 ? nullptr : &f2),
                 c.result, c.first, c.fallback);
  }

  uint8_t profile[120] = {};
  std::strcpy(reinterpret_cast<char*>(profile), "caller");
  auto init = StoreFn<int (*)(int32_t, void**)>("InitSetupSnmp");
  auto exit = StoreFn<int (*)(void**)>("ExitSetupSnmp");
  void* lock = nullptr;
  ASSERT_EQ(init(0, &lock), 1);
  uint8_t on = 1, off = 0;
  ExpectChoice(Ask(key.c_str(), 0, &on, &off, profile), 0, 1, 0);
  // One flag missing: the protocols must be read, and the store is locked.
  ExpectChoice(Ask(key.c_str(), 0, &on, nullptr, profile), -1, 0, 0);
  // No profile: the current one must be read, and the store is locked.
  ExpectChoice(Ask(key.c_str(), 0, &on, &off, nullptr), -1, 0, 0);
  ASSERT_EQ(exit(&lock), 1);
  ExpectChoice(Ask(key.c_str(), 0, &on, &off, nullptr), 0, 1, 0);
}

// A record in memory: the list is not read, and the record's own serial number is the key.
TEST_F(ConnectVersionTest, RecordInMemory) {
  WriteList({});
  SetProtocols(1, 1);
  const DeviceRecord v3_second = MakeRecord("QMA0000005", 5, "127.0.10.5", true, 3, 1, 1);
  DeviceRecord no_serial = v3_second;
  std::memset(no_serial.serialNumber, 0, sizeof no_serial.serialNumber);
  const DeviceRecord ipx = IpxOnly("QSA0000009", 9);
  const DeviceRecord plain = MakeRecord("QPA0000001", 1, "127.0.10.1", false);

  const struct {
    const char* what;
    const DeviceRecord* record;
    uint8_t caller_flag;
    int32_t result, first, fallback;
  } cases[] = {
      {"SNMPv3 entry, second access SNMPv3", &v3_second, 0, 0, 3, 1},
      {"same record with the flag, item 533 = 1", &v3_second, 1, 0, 1, 3},
      {"serial number of zero bytes", &no_serial, 0, 0, 1, 3},
      {"no SNMPv3 entry", &plain, 0, 0, 1, 3},
      {"IPX only", &ipx, 0, 0, 1, 0},
      {"no record", nullptr, 0, 0, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectChoice(AskMem(c.record, c.caller_flag), c.result, c.first, c.fallback);
  }

  // The protocol flags the status check hands in, the store's settings left aside.
  uint8_t v1v2c = 0, v3 = 1;
  ExpectChoice(AskMem(&ipx, 0, &v1v2c, &v3), 0, 0, 0);
  ExpectChoice(AskMem(&plain, 0, &v1v2c, &v3), 0, 3, 0);
  v1v2c = 1;
  v3 = 0;
  ExpectChoice(AskMem(&v3_second, 1, &v1v2c, &v3), 0, 1, 0);
}

// The per-device lookups of a long list each find their own device's record: the addresses
// of a key, the device at an address, and the access choice made from the record (every
// even device can use SNMPv3 and was last read with it). Devices at the list's start, middle
// and end, and keys and addresses that no device has.
TEST_F(ConnectVersionTest, LookupsInALongListFindTheirOwnDevice) {
  constexpr uint32_t kCount = 20000;
  std::vector<DeviceRecord> list;
  list.reserve(kCount);
  for (uint32_t n = 1; n <= kCount; ++n) {
    char serial[16], ip[16];
    std::snprintf(serial, sizeof serial, "QLA%07u", n);
    std::snprintf(ip, sizeof ip, "127.1.%u.%u", n >> 8, n & 255);
    const bool v3 = n % 2 == 0;
    DeviceRecord r = MakeRecord(serial, 0, ip, v3, 0, v3 ? 3 : 1);
    r.macAddress[3] = uint8_t(n >> 16);
    r.macAddress[4] = uint8_t(n >> 8);
    r.macAddress[5] = uint8_t(n);
    list.push_back(r);
  }
  WriteList(list);
  auto addresses_of_key = Fn<Get_DeviceAddressFromID_fn>("Get_DeviceAddressFromID");
  auto device_at = Fn<Get_DeviceAddressFromIpAddress_fn>("Get_DeviceAddressFromIpAddress");
  uint8_t both = 1;
  uint8_t profile[120] = {};
  for (uint32_t n : {1u, 2u, kCount / 2, kCount / 2 + 1, kCount - 1, kCount}) {
    SCOPED_TRACE(testing::Message() << "device " << n);
    const DeviceRecord& r = list[n - 1];
    const std::string key = KeyOf(r);
    char mac_text[13] = {}, ip[16] = {}, ipx[22] = {};
    uint8_t kind = 9;
    ASSERT_EQ(addresses_of_key(key.c_str(), mac_text, ip, ipx, &kind), 0);
    EXPECT_STREQ(ip, r.ipAddress);
    char expected_mac[13];
    std::snprintf(expected_mac, sizeof expected_mac, "021ce0%02x%02x%02x", r.macAddress[3],
                  r.macAddress[4], r.macAddress[5]);
    EXPECT_STREQ(mac_text, expected_mac);
    char serial[16] = {};
    uint8_t mac[6] = {}, found = 0;
    uint16_t read_access = 0;
    ASSERT_EQ(device_at(r.ipAddress, serial, mac, nullptr, nullptr, &found, &read_access,
                        nullptr, nullptr),
              0);
    EXPECT_STREQ(serial, r.serialNumber);
    EXPECT_EQ(std::memcmp(mac, r.macAddress, 6), 0);
    EXPECT_EQ(read_access, r.readAccess);
    ExpectChoice(Ask(key.c_str(), 1, &both, &both, profile), 0, n % 2 == 0 ? 3 : 1,
                 n % 2 == 0 ? 1 : 3);
  }
  DeviceRecord absent = list.back();
  absent.macAddress[3] = 0x7F;
  char ip[16] = {};
  EXPECT_EQ(addresses_of_key(KeyOf(absent).c_str(), nullptr, ip, nullptr, nullptr), -1);
  uint8_t found = 1;
  EXPECT_EQ(device_at("127.2.0.1", nullptr, nullptr, nullptr, nullptr, &found, nullptr, nullptr,
                      nullptr),
            -1);
  EXPECT_EQ(found, 0);
}

// Without the SNMP manager's helpers the choice cannot be made: -1 and no access.
TEST_F(ConnectVersionTest, MissingLibraryFails) {
  const DeviceRecord plain = MakeRecord("QPA0000001", 1, "127.0.10.1", false);
  WriteList({plain});
  SetProtocols(1, 1);
  ExpectChoice(Ask(KeyOf(plain).c_str(), 0), 0, 1, 3);
  ASSERT_EQ(unlink((installation_->folder() + "opsbridge.so").c_str()), 0);
  ExpectChoice(Ask(KeyOf(plain).c_str(), 0), -1, 0, 0);
  ExpectChoice(AskMem(&plain, 0), -1, 0, 0);
}

}  // namespace
