// Requests over SNMPVarBind lists against the simulated fleet: batches of 25 and send-alone
// records with their session numbers, failed batches sent again, the refusals before
// anything is sent, long answers kept in their first 256 bytes, and the value texts of the
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "installation_fixture.h"
#include "platform/library.h"
#include "snmp_binding/var_bind_requests.h"
#include "testsupport/fleet.h"

namespace {

using snmpreq::Operation;
using snmpreq::SNMPVarBind;

constexpr char kSysDescr[] = "1.3.6.1.2.1.1.1.0";
constexpr char kSysName[] = "1.3.6.1.2.1.1.5.0";
constexpr char kSysContact[] = "1.3.6.1.2.1.1.4.0";
constexpr char kMissing[] = "1.3.6.1.2.1.1.99.0";
constexpr char kLongText[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.200.2.0";
constexpr char kBeforeLongText[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.200.2";

// What the manager was handed: session numbers and the entries of each request.
struct Watch {
  Init2Fn init2 = nullptr;
  InitFn init = nullptr;
  SetOidMessFn setOidMess = nullptr;
  std::vector<int> sessionNumbers;
  std::vector<int> sizes;
} watch;

int WatchedInit2(const char* w, const char* r, int op, int family, int number, int32_t* s) {
  watch.sessionNumbers.push_back(number);
  return watch.init2(w, r, op, family, number, s);
}
int WatchedInit(const char* c, int op, int family, int number, int32_t* s) {
  watch.sessionNumbers.push_back(number);
  return watch.init(c, op, family, number, s);
}
int WatchedSetOidMess(const OidMessEntry* entries, int count, int32_t session) {
  watch.sizes.push_back(count);
  return watch.setOidMess(entries, count, session);
}

// "1.36" and 254 arcs ".1": 512 characters.
std::string LongOid() {
  std::string oid = "1.36";
  while (oid.size() < 512) oid += ".1";
  return oid;
}

class VarBindRequestsTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    fleet_ = testfleet::ReadFleet();
    ASSERT_TRUE(fleet_.ok());
    module_ = plat::LoadLibraryByName("snmpbroker.dll");
    ASSERT_TRUE(snmpreq::BindSnmpEntryPoints(module_, &entries_));
    entries_.WinsockStart();
    watch = Watch{entries_.Init2, entries_.Init, entries_.SetOidMess, {}, {}};
    entries_.Init2 = WatchedInit2;
    entries_.Init = WatchedInit;
    entries_.SetOidMess = WatchedSetOidMess;
    target_.address = fleet_.Of("printer").address;
    target_.wait = 1;
  }
  void TearDown() override {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
    InstallationTest::TearDown();
  }
  int Run(Operation operation, std::vector<SNMPVarBind>* records) {
    watch.sessionNumbers.clear();
    watch.sizes.clear();
    return snmpreq::RunVarBindRequests(&entries_, operation, records, target_);
  }
  static std::string Text(const SNMPVarBind& r) {
    return std::string(reinterpret_cast<const char*>(r.value), static_cast<size_t>(r.valueLength));
  }

  testfleet::Fleet fleet_;
  void* module_ = nullptr;
  snmpreq::SnmpEntryPoints entries_{};
  snmpreq::VarBindTarget target_;
};

TEST_F(VarBindRequestsTest, BatchesOf25AndSendAloneRecordsWithTheirSessionNumbers) {
  std::vector<SNMPVarBind> none;
  EXPECT_EQ(Run(Operation::kGet, &none), 0);
  EXPECT_TRUE(watch.sizes.empty());

  // 26 records: a batch of 25, then one, the second with the session number plus 1.
  std::vector<SNMPVarBind> records(26, SNMPVarBind(kSysDescr, 0, 0));
  EXPECT_EQ(Run(Operation::kGet, &records), 0);
  EXPECT_EQ(watch.sizes, (std::vector<int>{25, 1}));
  EXPECT_EQ(watch.sessionNumbers, (std::vector<int>{200, 201}));
  for (const SNMPVarBind& r : records) ASSERT_EQ(Text(r), "Quenmar QP-2040dn");

  // A send-alone record travels at once; the ordinary records around it travel together.
  records = {SNMPVarBind(kSysDescr, 0, 0), SNMPVarBind(kMissing, 0, 1),
             SNMPVarBind(kSysName, 0, 0)};
  EXPECT_EQ(Run(Operation::kGet, &records), 0);
  EXPECT_EQ(watch.sizes, (std::vector<int>{1, 2}));
  EXPECT_EQ(records[1].status, 2);  // noSuchName, on the alone record only
  EXPECT_EQ(records[0].status, 0);
  EXPECT_EQ(records[2].status, 0);

  // An error in a batch of several lands on its first record; the others stay pending.
  records = {SNMPVarBind(kSysDescr, 0, 0), SNMPVarBind(kMissing, 0, 0)};
  EXPECT_EQ(Run(Operation::kGet, &records), 2);
  EXPECT_EQ(records[0].status, 2);
  EXPECT_EQ(records[1].status, 5);
}

TEST_F(VarBindRequestsTest, AFailedFullBatchIsSentOnceMore) {
  target_.address = fleet_.silent_address;
  std::vector<SNMPVarBind> records(26, SNMPVarBind(kSysDescr, 0, 0));
  EXPECT_EQ(Run(Operation::kGet, &records), -1);
  // The full batch twice, the second time with the next session number (a failed request
  // takes its number too); the 26th record never went.
  EXPECT_EQ(watch.sizes, (std::vector<int>{25, 25}));
  EXPECT_EQ(watch.sessionNumbers, (std::vector<int>{200, 201}));
  for (const SNMPVarBind& r : records) EXPECT_EQ(r.status, 5);
}

TEST_F(VarBindRequestsTest, RefusedRequestsSendNothing) {
  struct Case {
    const char* name;
    int32_t version, family;
    bool profile;
    std::string oid;
    int result;  // 0: any result the device gives
    size_t sent;
  } cases[] = {
      {"version 2", 2, 2, false, kSysDescr, -99, 0},
      {"SNMPv3 without a profile", 3, 2, false, kSysDescr, -99, 0},
      {"SNMPv3 over IPX", 3, 6, true, kSysDescr, -99, 0},
      {"OID of 513 characters", 1, 2, false, std::string(513, '1'), -10, 0},
      {"OID of 512 characters", 1, 2, false, LongOid(), 0, 1},
  };
  SnmpV3Settings profile{};
  for (const Case& c : cases) {
    target_.version = c.version;
    target_.family = c.family;
    target_.v3 = c.profile ? &profile : nullptr;
    std::vector<SNMPVarBind> records = {SNMPVarBind(c.oid, 0, 0)};
    const int result = Run(Operation::kGet, &records);
    if (c.result != 0) {
      EXPECT_EQ(result, c.result) << c.name;
    }
    if (c.result == 0) {
      EXPECT_NE(result, -10) << c.name;
    }
    EXPECT_EQ(watch.sizes.size(), c.sent) << c.name;
  }
  // Not bound: -1.
  target_ = {};
  std::vector<SNMPVarBind> records = {SNMPVarBind(kSysDescr, 0, 0)};
  EXPECT_EQ(snmpreq::RunVarBindRequests(nullptr, Operation::kGet, &records, target_), -1);

  // A set text of 257 bytes is refused when the record is made, and the set sends nothing.
  records = {SNMPVarBind(kSysContact, std::string(257, 'x'), 4, 0)};
  EXPECT_EQ(records[0].status, -10);
  target_.address = fleet_.Of("printer").address;
  EXPECT_EQ(Run(Operation::kSet, &records), -10);
  EXPECT_TRUE(watch.sizes.empty());
}

TEST_F(VarBindRequestsTest, SetsGetNextsAndLongAnswers) {
  // A set through the print server's own community, read back with a get.
  target_.address = fleet_.Of("printserver", 1).address;
  target_.useGivenCommunity = true;
  target_.community = "psadmin";
  std::vector<SNMPVarBind> records = {SNMPVarBind(kSysContact, "set-by-request", 4, 0)};
  EXPECT_EQ(Run(Operation::kSet, &records), 0);
  EXPECT_EQ(records[0].status, 0);
  records = {SNMPVarBind(kSysContact, 0, 0)};
  EXPECT_EQ(Run(Operation::kGet, &records), 0);
  EXPECT_EQ(Text(records[0]), "set-by-request");

  // The long text (384 bytes): a get and a get-next both keep its first 256 bytes, and the
  // get-next's record names the object that answered, so a walk can tell where it stands.
  target_ = {};
  target_.address = fleet_.Of("printer").address;
  target_.wait = 1;
  std::string long_text;
  for (int i = 0; i < 12; ++i) long_text += "QP-2040dn long diagnostic text. ";
  for (Operation operation : {Operation::kGet, Operation::kGetNext}) {
    records = {SNMPVarBind(operation == Operation::kGet ? kLongText : kBeforeLongText, 0, 0)};
    EXPECT_EQ(Run(operation, &records), 0);
    EXPECT_EQ(records[0].status, 0);
    EXPECT_EQ(records[0].oid, kLongText);
    EXPECT_EQ(records[0].valueLength, 256);
    EXPECT_EQ(Text(records[0]), long_text.substr(0, 256));
  }

  // A get-next walks on: the record takes the OID that answered.
  records = {SNMPVarBind("1.3.6.1.2.1.1.1", 0, 0)};
  EXPECT_EQ(Run(Operation::kGetNext, &records), 0);
  EXPECT_EQ(records[0].oid, kSysDescr);
  EXPECT_EQ(Text(records[0]), "Quenmar QP-2040dn");
}

TEST(VarBindText, DisplayFormats) {
  const uint8_t mac[] = {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
  struct Case {
    const char* name;
    SNMPVarBind record;
    std::string start, text;
    bool made;
  };
  SNMPVarBind number("1", 1, 0);
  number.type = 2;
  number.integerValue = 10;
  SNMPVarBind decimal = number;
  decimal.displayFormat = 2;
  SNMPVarBind text_number = number;
  text_number.displayFormat = 0;
  const Case cases[] = {
      {"text appends", SNMPVarBind("1", "ab", 4, 0), "x", "xab", true},
      {"hex of an integer", number, "x", "0x0a", true},
      {"hex of octets", SNMPVarBind("1", mac, 2, 1, 0), "x", "0x0a 0x0b ", true},
      {"decimal", decimal, "x", "10", true},
      {"MAC of six bytes", SNMPVarBind("1", mac, 6, 3, 0), "", "0a:0b:0c:0d:0e:0f", true},
      {"MAC of five bytes", SNMPVarBind("1", mac, 5, 3, 0), "x", "x", false},
      {"text of an integer", text_number, "x", "x", false},
  };
  for (const Case& c : cases) {
    std::string text = c.start;
    EXPECT_EQ(c.record.ValueToText(&text), c.made) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  // Records made to be sent.
  SNMPVarBind address("1", "127.0.0.1", 64, 1);
  EXPECT_EQ(address.type, 64);
  EXPECT_EQ(address.status, 5);
  EXPECT_EQ(address.sendAlone, 1);
  EXPECT_EQ(SNMPVarBind("1", mac, 257, 0, 0).status, -10);
  EXPECT_EQ(SNMPVarBind("1", 0, 0).type, 5);
}

}  // namespace
