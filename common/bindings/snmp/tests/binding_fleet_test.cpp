// Requests through the binding against the simulated fleet: loading, the settings it reads,
// community and SNMPv3 sessions, and block-wise requests.
#include <cstring>
#include <string>
#include <vector>

#include "installation_fixture.h"
#include "platform/library.h"
#include "snmp_binding/snmp_manager_binding.h"
#include "snmp_binding/snmp_session.h"
#include "testsupport/fleet.h"

namespace {

// Runs the binding and its sessions end to end against simulated devices and checks the answers,
// the error results and the sizes of the lists sent. The fixture prepares an installation and
// loads the preference store. A test first stores its settings, then calls LoadBinding, because
// the binding takes them over when it reads them, and then opens sessions on that binding. The
// block-size test also puts a recorder in place of the binding's SetOidMess pointer, and recorder
// and test share two file-level globals.
const char* const kPrinter = testfleet::AddressOf(1);
const char* const kMultifunction = testfleet::AddressOf(2);
const char* const kSilent = testfleet::SilentAddress();
constexpr char kSysDescr[] = "1.3.6.1.2.1.1.1.0";
constexpr char kSysServices[] = "1.3.6.1.2.1.1.7.0";
constexpr char kSerial[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.1.0";

// The memset leaves the last byte of oid zero and strncpy never reaches it, so the OID stays
// terminated even when a longer text is cut.
OidMessEntry Request(const char* oid) {
  OidMessEntry e;
  std::memset(&e, 0, sizeof e);
  std::strncpy(e.oid, oid, sizeof e.oid - 1);
  e.type = SNMP_TYPE_NULL;
  return e;
}

// The length comes from number, not from a terminator: a negative number gives an empty text, and
// 300 would give 256 bytes.
std::string TextOf(const OidMessEntry& e) {
  const size_t n = e.number < 0 ? 0 : std::min<size_t>(static_cast<size_t>(e.number), 256);
  return std::string(reinterpret_cast<const char*>(e.value), n);
}

// Sizes of the request lists the binding hands to the manager, recorded on the way through.
std::vector<int> g_list_sizes;
// Must hold the real function before the recorder is installed, since RecordingSetOidMess calls it
// without a null check.
SetOidMessFn g_real_set_oid_mess = nullptr;
int RecordingSetOidMess(const OidMessEntry* entries, int count, int32_t session) {
  g_list_sizes.push_back(count);
  return g_real_set_oid_mess(entries, count, session);
}

class BindingFleetTest : public InstallationTest {
 protected:
  // The base SetUp goes first, so that the installation exists before the library is loaded and a
  // setting is written.
  void SetUp() override {
    InstallationTest::SetUp();
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
    // A short network time-out keeps the silent device's test short.
    auto set_network = reinterpret_cast<int (*)(int32_t)>(
        plat::GetLibraryExport(store_, "Set_NetworkSettings"));
    ASSERT_NE(set_network, nullptr);
    ASSERT_EQ(set_network(1), 0);
  }
  // Runs even when an assertion ended SetUp early, hence the null check. The library is released
  // before the installation is removed.
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    InstallationTest::TearDown();
  }
  // This export reports success with 1, while Set_NetworkSettings above reports it with 0. The
  // function returns void because the ASSERT macros need that.
  void SetProtocols(int v1v2c, int v3) {
    auto set = reinterpret_cast<int (*)(int32_t, int32_t)>(
        plat::GetLibraryExport(store_, "SetSnmpProtocol"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set(v1v2c, v3), 1);
  }
  void LoadBinding(SnmpManagerBinding* binding) {
    ASSERT_EQ(binding->Load(), 0);
    ASSERT_EQ(binding->ReadProtocol(), 0);
    ASSERT_EQ(binding->ReadCurrentProfile(), 0);
    binding->WinsockStart();
  }

  void* store_ = nullptr;
};

TEST_F(BindingFleetTest, LoadReadsCommunitiesProtocolsAndProfile) {
  SetValue("Get Community", "henzor");
  SetValue("Set Community", "galvoset");
  SetProtocols(1, 1);
  SnmpManagerBinding binding;
  LoadBinding(&binding);
  EXPECT_STREQ(binding.ReadCommunity(), "henzor");
  EXPECT_STREQ(binding.WriteCommunity(), "galvoset");
  EXPECT_EQ(binding.ProtocolMode(), kSnmpModeBoth);
  EXPECT_STREQ(binding.V3Settings()->userName, "admin");
  EXPECT_EQ(binding.BlockSize(), kDefaultSnmpBlockSize);

  // The changed setting counts once ReadProtocol runs again: 1, 1 gave kSnmpModeBoth, and 0, 1 now
  // gives kSnmpModeV3Only.
  SetProtocols(0, 1);
  ASSERT_EQ(binding.ReadProtocol(), 0);
  EXPECT_EQ(binding.ProtocolMode(), kSnmpModeV3Only);
}

TEST_F(BindingFleetTest, CommunityAndV3RequestsAreAnswered) {
  SnmpManagerBinding binding;
  LoadBinding(&binding);
  binding.WinSNMPStartupMG();

  SnmpSession community(binding);
  ASSERT_EQ(community.Open(kSnmpAccessCommunity, SNMP_OP_GET, kPrinter), 0);
  // The answers come back in the same array, so each entry serves as question and result.
  OidMessEntry first[] = {Request(kSysDescr), Request(kSysServices)};
  int answered = 0;
  EXPECT_EQ(community.Request(first, 2, &answered), 0);
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(TextOf(first[0]), "Quenmar QP-2040dn");
  EXPECT_EQ(first[1].type, SNMP_TYPE_INTEGER);
  community.Close();

  SnmpSession v3(binding);
  ASSERT_EQ(v3.Open(kSnmpAccessV3, SNMP_OP_GET, kMultifunction), 0);
  EXPECT_TRUE(v3.IsV3());
  OidMessEntry second[] = {Request(kSysDescr), Request(kSerial)};
  EXPECT_EQ(v3.Request(second, 2, &answered), 0);
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(TextOf(second[0]), "Quenmar QM-4055ci");
  EXPECT_EQ(TextOf(second[1]).substr(0, 3), "QMA");
  v3.Close();
  binding.WinSNMPCleanupMG();
}

TEST_F(BindingFleetTest, FailuresArePassedOn) {
  SnmpManagerBinding binding;
  LoadBinding(&binding);
  binding.WinSNMPStartupMG();

  SnmpSession silent(binding);
  // Open succeeds although the device never answers; the failure shows only in Request, as -1.
  ASSERT_EQ(silent.Open(kSnmpAccessCommunity, SNMP_OP_GET, kSilent), 0);
  OidMessEntry entry = Request(kSysDescr);
  EXPECT_EQ(silent.Request(&entry, 1), -1);

  SnmpSession silent_v3(binding);
  ASSERT_EQ(silent_v3.Open(kSnmpAccessV3, SNMP_OP_GET, kSilent), 0);
  // Built afresh so that nothing left by the first request goes into the second.
  entry = Request(kSysDescr);
  EXPECT_EQ(silent_v3.Request(&entry, 1), -1);

  // A profile the manager refuses (no user name) opens no session.
  uint8_t unusable[kSnmpProfileBlockSize];
  // Only the byte at offset 36 changes, which empties the user name; the rest stays as loaded, so
  // the refusal can only come from the name.
  std::memcpy(unusable, binding.ProfileBlock(), sizeof unusable);
  unusable[36] = '\0';
  binding.SetProfileBlock(unusable);
  SnmpSession v3(binding);
  EXPECT_EQ(v3.Open(kSnmpAccessV3, SNMP_OP_GET, kPrinter), -1);
  EXPECT_FALSE(v3.IsOpen());

  SnmpSession none(binding);
  // kSnmpAccessNone is also what ChooseVersion gives as fallback when a single protocol is
  // enabled; Open refuses it.
  EXPECT_EQ(none.Open(kSnmpAccessNone, SNMP_OP_GET, kPrinter), -1);
  binding.WinSNMPCleanupMG();
}

TEST_F(BindingFleetTest, RequestsCarryAtMostTheBlockSize) {
  struct {
    const char* what;
    bool stored;
    uint32_t stored_size;
    int entries;
    // Expected list sizes in sending order, adding up to entries: 25 entries at 10 a block give
    // 10, 10 and 5. A stored 0 sends one entry at a time, so the request still comes to an end.
    std::vector<int> lists;
  } const cases[] = {
      {"no value: 10", false, 0, 25, {10, 10, 5}},
      {"50", true, 50, 60, {50, 10}},
      {"500 is too large: 10", true, 500, 12, {10, 2}},
      {"0 still advances", true, 0, 3, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The value has to be in place before LoadBinding, and the first case needs it to be really
    // absent.
    if (c.stored) SetDword("SnmpBlockSize", c.stored_size);
    else plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "SnmpBlockSize");
    SnmpManagerBinding binding;
    LoadBinding(&binding);
    // Saved before the pointer is replaced; in the other order the recorder would call itself
    // without end.
    g_real_set_oid_mess = binding.SetOidMess;
    binding.SetOidMess = RecordingSetOidMess;
    // The list is global and would otherwise still hold the sizes of the previous case.
    g_list_sizes.clear();

    std::vector<OidMessEntry> entries;
    for (int i = 0; i < c.entries; ++i) entries.push_back(Request(i % 2 ? kSysDescr : kSerial));
    SnmpSession session(binding);
    ASSERT_EQ(session.Open(kSnmpAccessCommunity, SNMP_OP_GET, kPrinter), 0);
    int answered = 0;
    EXPECT_EQ(session.Request(entries.data(), c.entries, &answered), 0);
    EXPECT_EQ(answered, c.entries);
    EXPECT_EQ(g_list_sizes, c.lists);
    // The last entry belongs to the last block, so text in it shows that later blocks are also
    // written back to the caller's array.
    EXPECT_EQ(TextOf(entries.back()).empty(), false);
  }
}

TEST_F(BindingFleetTest, MissingLibraryFailsLoad) {
  std::remove(InstallFile("opsbridge.so").c_str());
  SnmpManagerBinding binding;
  EXPECT_EQ(binding.Load(), -1);
  EXPECT_FALSE(binding.IsLoaded());
}

}  // namespace
