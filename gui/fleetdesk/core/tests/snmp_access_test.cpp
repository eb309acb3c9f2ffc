// The console's SNMP helpers against the simulated fleet: batches of 25 with consecutive
// request numbers, send-alone records, the silent address, SNMPv3 to the v3-only device,
// and the targets and records refused before anything is sent.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "console_fixture.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/snmp_access.h"

namespace fleetdesk_test {
namespace {

using namespace fleetdesk;

constexpr char kSysDescr[] = "1.3.6.1.2.1.1.1.0";
constexpr char kSysName[] = "1.3.6.1.2.1.1.5.0";
constexpr char kSysContact[] = "1.3.6.1.2.1.1.4.0";
constexpr char kMissing[] = "1.3.6.1.4.1.6947.9.9.9.0";

// Watches the requests the helpers make: each session's request number and the number of
// records it carries, then hands on to snmpbroker.
struct Watch {
  std::mutex mutex;
  std::vector<int> request_numbers;
  std::vector<int> sizes;
  Init2Fn init2 = nullptr;
  SetOidMessFn set_oid_mess = nullptr;
  SetOidMessMGFn set_oid_mess_mg = nullptr;
} watch;

int WatchedInit2(const char* w, const char* r, int op, int family, int number, int32_t* session) {
  {
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.request_numbers.push_back(number);
  }
  return watch.init2(w, r, op, family, number, session);
}
int WatchedSetOidMess(const OidMessEntry* entries, int count, int32_t session) {
  {
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.sizes.push_back(count);
  }
  return watch.set_oid_mess(entries, count, session);
}
int WatchedSetOidMessMG(const OidMessEntry* entries, int count, int32_t session) {
  {
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.sizes.push_back(count);
  }
  return watch.set_oid_mess_mg(entries, count, session);
}

class SnmpAccessTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ASSERT_TRUE(LoadSNMPLibrary());
    SnmpEntryPoints* e = SnmpEntries();
    watch.init2 = e->Init2;
    watch.set_oid_mess = e->SetOidMess;
    watch.set_oid_mess_mg = e->SetOidMessMG;
    e->Init2 = WatchedInit2;
    e->SetOidMess = WatchedSetOidMess;
    e->SetOidMessMG = WatchedSetOidMessMG;
    watch.request_numbers.clear();
    watch.sizes.clear();
  }
  void TearDown() override {
    FreeSNMPLibrary();
    ConsoleTest::TearDown();
  }
  static std::string Text(const SNMPVarBind& r) {
    return std::string(reinterpret_cast<const char*>(r.value), static_cast<size_t>(r.valueLength));
  }
};

TEST_F(SnmpAccessTest, SixtyRecordsGoAs25And25And10WithConsecutiveRequestNumbers) {
  SnmpTarget target;
  target.address = Fleet().Of("printer").address;
  target.request_number = 700;
  std::vector<SNMPVarBind> records;
  for (int i = 0; i < 60; ++i) records.emplace_back(i % 2 == 0 ? kSysDescr : kSysName, 0, 0);
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), 0);
  EXPECT_EQ(watch.sizes, (std::vector<int>{25, 25, 10}));
  EXPECT_EQ(watch.request_numbers, (std::vector<int>{700, 701, 702}));
  EXPECT_EQ(target.request_number, 703);
  for (const SNMPVarBind& r : records) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.type, 4);
  }
  EXPECT_EQ(Text(records[0]), "Quenmar QP-2040dn");
}

TEST_F(SnmpAccessTest, SendAloneRecordsGoByThemselvesAndASilentOneEndsTheRun) {
  SnmpTarget silent;
  silent.address = Fleet().silent_address;
  std::vector<SNMPVarBind> records = {SNMPVarBind(kSysDescr, 0, 0), SNMPVarBind(kSysName, 0, 1),
                                      SNMPVarBind(kSysDescr, 0, 0)};
  silent.request_number = 40;
  EXPECT_EQ(SnmpGetRequest(silent, records, kFamilyIPv4), -1);
  // The silent alone record ends the walk; the record that waited before it goes once more
  // as a last batch, the one after it is never sent. Each unanswered request took its
  // number: the next request of the target gets a new one.
  EXPECT_EQ(watch.sizes, (std::vector<int>{1, 1}));
  EXPECT_EQ(watch.request_numbers, (std::vector<int>{40, 41}));
  EXPECT_EQ(silent.request_number, 42);
  for (const SNMPVarBind& r : records) EXPECT_EQ(r.status, 5);

  // At a device: an error answer to a send-alone record marks it and the run goes on; the
  // same error in a batch marks the batch's first record and ends the run.
  watch.sizes.clear();
  SnmpTarget printer;
  printer.address = Fleet().Of("printer").address;
  records = {SNMPVarBind(kMissing, 0, 1), SNMPVarBind(kSysDescr, 0, 0)};
  EXPECT_EQ(SnmpGetRequest(printer, records, kFamilyIPv4), 0);
  EXPECT_EQ(records[0].status, 2);
  EXPECT_EQ(records[1].status, 0);
  records = {SNMPVarBind(kSysDescr, 0, 0), SNMPVarBind(kMissing, 0, 0), SNMPVarBind(kSysName, 0, 1)};
  // The send-alone record goes first; then the batch fails.
  EXPECT_EQ(SnmpGetRequest(printer, records, kFamilyIPv4), 2);
  EXPECT_EQ(records[2].status, 0);
  EXPECT_EQ(records[0].status, 2);
  EXPECT_EQ(records[1].status, 5);
}

TEST_F(SnmpAccessTest, SnmpV3ReachesTheDeviceThatAnswersNothingElse) {
  ASSERT_FALSE(Fleet().v3_only.empty());
  SnmpV3Settings v3{};
  ASSERT_EQ(GetCurrentSnmpProfile(&v3), 0);
  EXPECT_STREQ(v3.userName, "admin");
  SnmpTarget target;
  target.address = Fleet().v3_only.front().address;
  target.timeout = 2;
  std::vector<SNMPVarBind> records = {SNMPVarBind(kSysDescr, 0, 0)};
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), -1);  // community access: silence
  target.access_mode = fleetdesk::kAccessSnmpV3;
  target.v3 = &v3;
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), 0);
  EXPECT_EQ(records[0].status, 0);
  EXPECT_EQ(Text(records[0]), "Quenmar QM-4055ci");
}

TEST_F(SnmpAccessTest, RefusedTargetsAndRecordsSendNothing) {
  SnmpV3Settings v3{};
  SnmpTarget target;
  target.address = Fleet().Of("printer").address;
  target.access_mode = fleetdesk::kAccessSnmpV3;
  target.v3 = &v3;
  std::vector<SNMPVarBind> records = {SNMPVarBind(kSysDescr, 0, 0)};
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv6), -99);
  target.access_mode = 2;
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), -99);
  target.access_mode = fleetdesk::kAccessCommunity;
  records = {SNMPVarBind(std::string(513, '1'), 0, 0)};
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), -10);
  EXPECT_TRUE(watch.sizes.empty());

  // A SET through the target's own community: the print server's password community.
  SnmpTarget server;
  server.address = Fleet().Of("printserver", 2).address;
  server.use_own_community = true;
  server.community = "psadmin";
  records = {SNMPVarBind(kSysContact, 0, 0)};
  const std::string name = "set-by-console";
  std::memcpy(records[0].value, name.data(), name.size());
  records[0].valueLength = static_cast<int32_t>(name.size());
  records[0].type = 4;
  EXPECT_EQ(SnmpSetRequest(server, records, kFamilyIPv4), 0);
  records = {SNMPVarBind(kSysContact, 0, 0)};
  EXPECT_EQ(SnmpGetRequest(server, records, kFamilyIPv4), 0);
  EXPECT_EQ(Text(records[0]), name);

  FreeSNMPLibrary();
  EXPECT_EQ(SnmpGetRequest(target, records, kFamilyIPv4), -1);  // not ready
}

TEST_F(SnmpAccessTest, AccessModesFollowTheDeviceListsChoice) {
  UseBothProtocols();
  WriteList({{Fleet().Of("printer").address, Fleet().Of("printer").mac, 1, "", 0, 0}});
  std::vector<DeviceRecord> list = ReadList();
  ASSERT_EQ(list.size(), 1u);
  const std::string key = MakeDeviceKey(list[0]);
  std::vector<int> modes;
  ASSERT_EQ(GetSnmpAccessModes(std::u16string(key.begin(), key.end()), nullptr, 1, &modes, true, true), 0);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front(), 0);      // community access first
  EXPECT_EQ(modes.back(), 2);       // and once more, as the first version is 1
}

}  // namespace
}  // namespace fleetdesk_test
