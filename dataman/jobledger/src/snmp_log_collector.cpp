/*
 * Reads the log of one device over SNMP, group by group, into lists of named text values.
 * BindSnmpManager has to succeed before CollectDeviceLog is called, because the collector calls
 * the bound function pointers without testing them. A collection opens a session, checks that the
 * device at the address is the expected one, reads the item groups and then the descriptive texts,
 * and closes the session. Each reader first lists its item names with empty values and then fills
 * in what was answered, so the names and their order do not depend on the replies.
 */
#include "snmp_log_collector.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>

#include "common/codepage_map.h"
#include "common/error_text.h"
#include "common/interface_mac.h"
#include "common/library_utils.h"
#include "library_bindings.h"
#include "log_collector.h"
#include "platform/text.h"
#include "snmp_binding/interface_answer.h"

namespace jobledger {

namespace {

// ---- The process-wide binding ----

constexpr char kRosterLibrary[] = "./rosterlib.dll";
constexpr char kStoreLibrary[] = "./prefstore.dll";
constexpr char kBridgeLibrary[] = "opsbridge.dll";

// The library handles and entry points shared by all collections of the process. They are written
// under the lock while binding and read without it once ready is set. The pointer snmp comes from
// OpenLibraries() and is not released here.
struct CollectorBinding {
  std::mutex lock;
  std::atomic<bool> ready{false};
  LibraryModule roster = nullptr;
  LibraryModule store = nullptr;
  LibraryModule bridge = nullptr;
  Get_ConnectVersion_fn connectVersion = nullptr;
  PFN_Get_NetworkSettingsBinding networkSettings = nullptr;
  PFN_Get_CommunityNamesBinding communityNames = nullptr;
  SnmpManagerBinding* snmp = nullptr;

  // A binding that stopped half way leaves some handles null, hence the test.
  ~CollectorBinding() {
    for (LibraryModule module : {roster, store, bridge})
      if (module != nullptr) Free_Library(module);
  }
};

CollectorBinding& Binding() {
  static CollectorBinding binding;
  return binding;
}

// Runs under the lock of the binding. A library loaded by an earlier failed attempt is kept, so a
// retry takes no second reference, while the entry points are looked up anew. On -1 the flag ready
// stays false and the next BindSnmpManager call tries again.
int BindAll(CollectorBinding& b) {
  if (BindOpenLibraries() != 0) return -1;
  b.snmp = OpenLibraries().snmp;
  if (b.roster == nullptr) b.roster = Load_Library(kRosterLibrary);
  if (b.store == nullptr) b.store = Load_Library(kStoreLibrary);
  if (b.bridge == nullptr) b.bridge = Load_Library(kBridgeLibrary);
  if (b.roster == nullptr || b.store == nullptr || b.bridge == nullptr || b.snmp == nullptr)
    return -1;
  b.connectVersion = Get_LibraryFunction<Get_ConnectVersion_fn>(b.roster, "Get_ConnectVersion");
  b.networkSettings =
      Get_LibraryFunction<PFN_Get_NetworkSettingsBinding>(b.store, "Get_NetworkSettings");
  b.communityNames =
      Get_LibraryFunction<PFN_Get_CommunityNamesBinding>(b.bridge, "Get_CommunityNames");
  const SnmpManagerBinding& s = *b.snmp;
  if (!b.connectVersion || !b.networkSettings || !b.communityNames || !s.Init2 ||
      !s.SetAddress || !s.Quit || !s.SetOidMess || !s.LoadRequest || !s.GetValueEx ||
      !s.OidMessClear || !s.SetWaitTime || !s.SetSNMPVersionMG || !s.SetOidMessMG ||
      !s.LoadMG || !s.GetValueExMG)
    return -1;
  return 0;
}

// ---- Objects and item tables ----

#define MAKER "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5"
// Objects ending in ".0" are single values and are requested as they stand.
constexpr char kSerialNumber[] = MAKER ".1.0";
constexpr char kPartsBlock[] = MAKER ".8.0";
constexpr char kCounterBlock[] = MAKER ".10.0";
constexpr char kSupplyBlock[] = MAKER ".11.0";
constexpr char kFirmwareVersion[] = MAKER ".17.0";
constexpr char kCoverageBlock[] = MAKER ".18.0";
constexpr char kReplaceBlock[] = MAKER ".20.0";
constexpr char kJamBlock[] = MAKER ".21.0";
// A table column without its row: the readers append a dot and a row number counted from 1, so the
// third history text is requested with ".51.2.1.2.3" at its end.
constexpr char kHistoryText[] = MAKER ".51.2.1.2";
constexpr char kHistoryPages[] = MAKER ".51.2.1.3";
constexpr char kPaperCode[] = MAKER ".52.1.1.2";
constexpr char kPaperCount[] = MAKER ".52.1.1.3";
constexpr char kFunctionKind[] = MAKER ".52.21.1.2";
constexpr char kFunctionCount[] = MAKER ".52.21.1.3";
constexpr char kScanKind[] = MAKER ".54.2.2.1.2";
constexpr char kScanCount[] = MAKER ".54.2.2.1.3";
#undef MAKER
// The alert column of the Printer MIB for device index 1; ReadStatusItems appends the alert's row
// number.
constexpr char kAlertLocation[] = "1.3.6.1.2.1.43.18.1.1.6.1";
constexpr char kMarkerLifeCount[] = "1.3.6.1.2.1.43.10.2.1.4.1.1";
constexpr char kDeviceDescription[] = "1.3.6.1.2.1.25.3.2.1.3.1";
constexpr char kSysLocation[] = "1.3.6.1.2.1.1.6.0";
constexpr char kSysContact[] = "1.3.6.1.2.1.1.4.0";
constexpr char kPrintServerVersion[] = "1.3.6.1.4.1.3791.2.3.4.1.4.0";
constexpr char kInterpreterVersion[] = "1.3.6.1.2.1.43.15.1.1.6.1.1";

constexpr int kAlertRows = 10;
constexpr int kFunctionRows = 25;
constexpr int kScanRows = 4;
constexpr int kPaperRows = 255;
constexpr int kHistoryRows = 10;
// Loads in all, the first one included; only a result of -1 leads to another.
constexpr int kLoadTries = 3;
constexpr int32_t kInitOperationGet = 0;
constexpr int32_t kRequestNumber = 200;
constexpr size_t kCommunityBuffer = 261;
constexpr size_t kDeviceTextLimit = 255;
constexpr size_t kHistoryTextBuffer = 4097;
constexpr int kErrorTextBuffer = 256;
constexpr int kSerialCompareLimit = 12;

struct PageItem { const char* name; int id; };  // id -1: the Printer MIB's life count
// The entry with id -1 has to stay first: ReadPageCounters writes the life count to index 0 and
// compares block records from index 1 on. The other ids are record ids of the counter block.
const PageItem kPageItems[] = {
    {"TOTAL_PAGE_COUNT", -1}, {"COLOR_PAGE_COUNT", 2}, {"MONO_PAGE_COUNT", 1},
    {"TOTAL_2-SIDED_PRINT_COUNT", 6}, {"TOTAL_CUT_COUNT", 208}, {"TOTAL_FULL_CUT_COUNT", 210},
    {"TOTAL_HALF_CUT_COUNT", 209}, {"TOTAL_PRINT_LENGTH", 96},
};

// The numbers are the values of the table's kind column, and the order here is the order of the
// items in the log. No number may appear twice, since FindItem stops at the first match and the
// second item would stay empty.
const NumberedItem kFunctionItems[] = {
    {"TOTAL_PAGES_PRINTED_FAX", 2}, {"TOTAL_PAGES_PRINTED_COLOR_FAX", 6},
    {"TOTAL_PAGES_PRINTED_MONO_FAX", 8}, {"TOTAL_PAGES_PRINTED_2-SIDED_FAX", 13},
    {"TOTAL_PAGES_PRINTED_COPY", 3}, {"TOTAL_PAGES_PRINTED_COLOR_COPY", 4},
    {"TOTAL_PAGES_PRINTED_MONO_COPY", 9}, {"TOTAL_PAGES_PRINTED_2-SIDED_COPY", 12},
    {"TOTAL_PAGES_PRINTED_COLOR_2-SIDED_COPY", 17}, {"TOTAL_PAGES_PRINTED_MONO_2-SIDED_COPY", 16},
    {"TOTAL_PAGES_PRINTED_PC_PRINT", 1}, {"TOTAL_PAGES_PRINTED_COLOR_PC_PRINT", 5},
    {"TOTAL_PAGES_PRINTED_MONO_PC_PRINT", 7}, {"TOTAL_PAGES_PRINTED_2-SIDED_PC_PRINT", 11},
    {"TOTAL_PAGES_PRINTED_COLOR_2-SIDED_PC_PRINT", 15},
    {"TOTAL_PAGES_PRINTED_MONO_2-SIDED_PC_PRINT", 14},
    {"TOTAL_PAGES_PRINTED_OTHER_PRINT", 91}, {"TOTAL_PAGES_PRINTED_COLOR_OTHER_PRINT", 93},
    {"TOTAL_PAGES_PRINTED_MONO_OTHER_PRINT", 92}, {"TOTAL_PAGES_PRINTED_2-SIDED_OTHER_PRINT", 94},
    {"TOTAL_PAGES_PRINTED_COLOR_2-SIDED_OTHER_PRINT", 96},
    {"TOTAL_PAGES_PRINTED_MONO_2-SIDED_OTHER_PRINT", 95},
};
const NumberedItem kScanItems[] = {
    {"TOTAL_PAGES_SCANNED", 4}, {"TOTAL_PAGES_SCANNED_ADF_1-SIDED", 1},
    {"TOTAL_PAGES_SCANNED_ADF_2-SIDED", 3}, {"TOTAL_PAGES_SCANNED_FLATBED", 2},
};
const NumberedItem kPaperItems[] = {
    {"PRINT_PAGE_COUNT_A4_LETTER", 898}, {"PRINT_PAGE_COUNT_LEGAL_FOLIO", 909},
    {"PRINT_PAGE_COUNT_B5_EXE", 899}, {"PRINT_PAGE_COUNT_ENVELOPES", 900},
    {"PRINT_PAGE_COUNT_A5_A5L", 25}, {"PRINT_PAGE_COUNT_OTHERS", 999},
    {"PRINT_PAGE_COUNT_A3_LEDGER_MONO", 700}, {"PRINT_PAGE_COUNT_A3_LEDGER_COLOR", 701},
    {"PRINT_PAGE_COUNT_OTHER_SIZE_MONO", 702}, {"PRINT_PAGE_COUNT_OTHER_SIZE_COLOR", 703},
};

// The standard id is looked up in the supply block, the special one in the parts block, which is
// read only for models named in kSpecialModels. The fuser, for example, is record 115 of the
// former and record 84 of the latter.
struct PartLifeItem { const char* name; int standard; int special; };  // -1: none
const PartLifeItem kPartLifeItems[] = {
    {"DRUM_UNIT_REMAINING_LIFE", 130, 99}, {"DRUM_UNIT_BK_REMAINING_LIFE", 167, -1},
    {"DRUM_UNIT_C_REMAINING_LIFE", 164, -1}, {"DRUM_UNIT_M_REMAINING_LIFE", 165, -1},
    {"DRUM_UNIT_Y_REMAINING_LIFE", 166, -1}, {"PAPER_FEEDING_KIT_1_REMAINING_LIFE", 119, 53},
    {"PAPER_FEEDING_KIT_2_REMAINING_LIFE", 120, 54}, {"PAPER_FEEDING_KIT_3_REMAINING_LIFE", 121, -1},
    {"PAPER_FEEDING_KIT_4_REMAINING_LIFE", 132, -1}, {"PAPER_FEEDING_KIT_5_REMAINING_LIFE", 144, -1},
    {"PAPER_FEEDING_KIT_MP_REMAINING_LIFE", 134, -1}, {"FUSER_UNIT_REMAINING_LIFE", 115, 84},
    {"BELT_UNIT_REMAINING_LIFE", 136, -1}, {"LASER_UNIT_REMAINING_LIFE", 137, -1},
    {"PICKUP_ROLLER_REMAINING_LIFE", 193, -1}, {"SEPARATION_PAD_REMAINING_LIFE", 194, -1},
    {"REVERSE_ROLLER_REMAINING_LIFE", 195, -1},
};

// Searched for anywhere in the device description, so text before or after the model name does not
// matter.
const char* const kSpecialModels[] = {"5816N", "3952N"};

// Lists item names with empty values.
void ListNames(const NumberedItem* items, int count, std::vector<LogItemValue>* out) {
  for (int i = 0; i < count; ++i) out->push_back({items[i].name, ""});
}

// The index of the first item with the number, or -1 for a number the table does not list; callers
// skip such rows.
int FindItem(const NumberedItem* items, int count, long long number) {
  for (int i = 0; i < count; ++i)
    if (items[i].number == number) return i;
  return -1;
}

// ctime_r ends its text with a newline, which is taken off here so that the date stays within one
// line.
std::string CtimeText(time_t now) {
  char text[64] = {};
  ctime_r(&now, text);
  std::string date = text;
  while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
  return date;
}

std::string FromUtf8(const std::string& text, size_t limit) {
  std::string converted = plat::ConvertCodePage(text, plat::kCpUtf8, plat::AnsiCodePage());
  // The limit counts bytes after the conversion, not those of the UTF-8 text.
  if (converted.size() > limit) converted.resize(limit);
  return converted;
}

}  // namespace

// A request carries no value yet, so the type is null and the number zero. The same entry is later
// handed to GetValueEx or GetValueExMG to take the answer.
SnmpRequestEntry::SnmpRequestEntry(const std::string& oid) {
  std::strncpy(entry.oid, oid.c_str(), sizeof entry.oid - 1);
  entry.number = 0;
  entry.type = SNMP_TYPE_NULL;
}

int BindSnmpManager() {
  CollectorBinding& b = Binding();
  // The acquire load pairs with the release store below: a thread that sees ready set also sees
  // the handles and pointers written before it, and needs no lock.
  if (b.ready.load(std::memory_order_acquire)) return 0;
  std::lock_guard<std::mutex> hold(b.lock);
  // Tested again because another thread may have finished the binding while this one waited for
  // the lock.
  if (b.ready.load(std::memory_order_relaxed)) return 0;
  if (BindAll(b) != 0) return -1;
  b.ready.store(true, std::memory_order_release);
  return 0;
}

// Every call makes its own collector, so the session and the SNMP version belong to one collection
// only.
int CollectDeviceLog(const CollectTarget& target, CollectedLog* log) {
  return SnmpLogCollector(target).Collect(log);
}

// ---- Collection ----

int SnmpLogCollector::Collect(CollectedLog* log) {
  *log = CollectedLog();
  // Set before connecting, so that a log of an unreachable device is dated too.
  log->date = CtimeText(time(nullptr));
  if (Connect() == 0 && CollectGroups(log) == 0) {
    std::string location, contact, firmware;
    // When only this last read fails, the groups stay as read and connectionError is not set; the
    // answered mark and the three texts keep their initial values.
    if (ReadDeviceInfo(&location, &contact, &firmware) == 0) {
      log->answered = 1;
      log->location = location;
      log->contact = contact;
      log->firmwareVersion = firmware;
    }
  } else {
    // A failure may come after some groups were read. They are dropped, so that a log holds either
    // one complete reading or names with empty values, not a mixture.
    for (auto& group : log->groups) group.clear();
    log->connectionError = 1;
    FillEmptyGroups(log);
  }
  CloseSession();
  // The result is 0 for an unreachable device as well; the caller learns of it from
  // connectionError.
  return 0;
}

// Also ends a session that Connect opened before it failed at a later step. Setting the number to
// 0, which stands for no session, keeps a second call from quitting it again.
void SnmpLogCollector::CloseSession() {
  if (session_ != 0 && Binding().snmp != nullptr) Binding().snmp->Quit(session_);
  session_ = 0;
}

// Asks the roster library for the device's SNMP version by its identifier. The answer 1 selects
// community requests and 3 selects SNMPv3; a negative result or any other number gives -1 with the
// version left at kVersionNone, and Connect then stops before opening a session.
int SnmpLogCollector::GetConnectVersion(int* version) const {
  *version = kVersionNone;
  char key[40] = {};
  std::strncpy(key, target_.deviceId.c_str(), sizeof key - 1);
  int32_t first = 0, second = 0;
  if (Binding().connectVersion(key, &first, &second, nullptr, nullptr, nullptr, 0) < 0) return -1;
  if (first == 1) *version = kVersionCommunity;
  else if (first == 3) *version = kVersionV3;
  else return -1;
  return 0;
}

// The session comes first, as authentication, address, version and wait time are all set on its
// number. The identity check comes last because it already sends requests and needs all of these.
// A failure leaves the session open for Collect to close.
int SnmpLogCollector::Connect() {
  const CollectorBinding& b = Binding();
  SnmpManagerBinding& snmp = *b.snmp;
  if (GetConnectVersion(&version_) != 0) return -1;
  // Both buffers are one byte larger than the length given to the library and start zeroed, so a
  // name of full length still ends in a zero byte.
  char write_community[kCommunityBuffer] = {};
  char read_community[kCommunityBuffer] = {};
  b.communityNames(kCommunityBuffer - 1, write_community, kCommunityBuffer - 1, read_community);
  snmp.Init2(write_community, read_community, kInitOperationGet, SNMP_FAMILY_IPV4,
             kRequestNumber, &session_);
  if (session_ == 0) return -1;
  if (version_ == kVersionV3 && snmp.ApplyV3Auth(session_) < 0) return -1;
  snmp.SetAddress(target_.ipAddress.c_str(), session_);
  // This call reports failure with 0, unlike ApplyV3Auth above, which reports it with a negative
  // number.
  if (version_ == kVersionV3 && snmp.SetSNMPVersionMG(3, session_) == 0) return -1;
  int32_t seconds = 0;
  b.networkSettings(&seconds);
  // Only 1 to 60 seconds are accepted and anything else becomes 1: a setting of 60 stays, while 61
  // or the initial 0 gives one second.
  if (seconds <= 0 || seconds > 60) seconds = 1;
  snmp.SetWaitTime(seconds, 0, session_);
  return CheckIdentity() ? 0 : -1;
}

// Guards against logging another device that now has the address: the MAC has to match, and the
// serial number too when the device gives one. A failed check counts as a failed connection.
bool SnmpLogCollector::CheckIdentity() {
  // The MAC as discovery and the status check find it: behind a loopback interface 1 too.
  auto get = [this](const char* oid) {
    std::vector<SnmpRequestEntry> request = {SnmpRequestEntry(oid)};
    // Three outcomes are kept apart for ReadInterfaceMac: a default answer when the request
    // failed, an error reply when the device answered without a value, and otherwise the value
    // itself.
    if (RunRequests(&request, false) != 0) return common::InterfaceAnswer{};
    if (!request[0].answered()) {
      common::InterfaceAnswer error_reply;
      error_reply.kind = common::InterfaceAnswer::Kind::kErrorReply;
      return error_reply;
    }
    return InterfaceValueOf(request[0].entry);
  };
  uint8_t mac[common::kMacBytes] = {};
  if (common::ReadInterfaceMac(get, mac) != common::MacRead::kFound) return false;
  const std::string text = common::MacDigits(mac);
  // Only the leading digits are compared, so the expected address may carry further text after the
  // MAC, but may not be shorter than it.
  if (target_.macAddress.size() < text.size() || target_.macAddress.compare(0, text.size(), text) != 0)
    return false;
  std::vector<SnmpRequestEntry> serial = {SnmpRequestEntry(kSerialNumber)};
  if (RunRequests(&serial, false) != 0) return false;
  if (!serial[0].answered()) return true;  // devices without the object pass on their MAC
  const std::string answer = AnswerText(serial[0].entry, kSerialCompareLimit);
  // The answer has to be the beginning of the expected serial number: an answer "AB12" fits an
  // expected "AB1234", but an answer "AB1234" does not fit an expected "AB12".
  return target_.serialNumber.compare(0, answer.size(), answer) == 0 &&
         target_.serialNumber.size() >= answer.size();
}

// Sends the entries one object per request, so an object the device lacks does not spoil the
// others. A result of 0 does not mean that every entry has a value; callers ask answered() for
// each. The first entry without an answer or refused ends the run with -1.
int SnmpLogCollector::RunRequests(std::vector<SnmpRequestEntry>* entries,
                                  bool stop_at_error_reply) {
  for (SnmpRequestEntry& e : *entries) {
    if (version_ == kVersionNone) return 0;
    int load_result = 0;
    e.status = version_ == kVersionCommunity ? RequestV1(&e, &load_result)
                                             : RequestV3(&e, &load_result);
    if (e.status == kNoAnswer || e.status == kRefused) return -1;
    // For tables that are filled from the first row on: when row 4 of the ten alert rows brings
    // load result 2, rows 5 to 10 are not requested. This ends the run as a success.
    if (stop_at_error_reply && load_result == 2) return 0;
  }
  return 0;
}

RequestStatus SnmpLogCollector::RequestV1(SnmpRequestEntry* e, int* load_result) {
  const SnmpManagerBinding& s = *Binding().snmp;
  s.SetOidMess(&e->entry, 1, session_);
  int result = -1;
  // Only -1 is tried again, up to three loads; any other result, an error reply included, ends the
  // loop at once.
  for (int i = 0; i < kLoadTries && result == -1; ++i) result = s.LoadRequest(session_);
  *load_result = result;
  const RequestStatus status = StatusOfCommunityLoad(result);
  if (status == kAnswered) s.GetValueEx(0, &e->entry, session_);
  // Done for every status, so that the object just requested is not still in the session when the
  // next one is set.
  s.OidMessClear(session_);
  return status;
}

RequestStatus SnmpLogCollector::RequestV3(SnmpRequestEntry* e, int* load_result) {
  const SnmpManagerBinding& s = *Binding().snmp;
  *load_result = 0;
  // The MG calls for setting the object and fetching the value report failure with 0. Nothing has
  // been loaded at this point, so the load result stays 0.
  if (s.SetOidMessMG(&e->entry, 1, session_) == 0) return kRefused;
  int result = -1;
  for (int i = 0; i < kLoadTries && result == -1; ++i) result = s.LoadMG(session_);
  *load_result = result;
  // After an error result, or three loads that all gave -1, there is no value to fetch. Otherwise
  // the status also depends on whether the fetch succeeded.
  if (IsErrorLoadResult(result) || result == -1) return StatusOfV3Load(result, false);
  return StatusOfV3Load(result, s.GetValueExMG(0, &e->entry, session_) != 0);
}

// Fills the groups in a fixed order and stops at the first reader that fails; Collect then
// discards what was read. Names and order have to match FillEmptyGroups, or logs of reached and
// unreached devices would differ in their items.
int SnmpLogCollector::CollectGroups(CollectedLog* log) {
  auto& g = log->groups;
  std::vector<LogItemValue> part;
  if (ReadStatusItems(kReadDevice, &g[0]) != 0) return -1;
  if (ReadPageCounters(kReadDevice, &g[1]) != 0) return -1;
  // The function counters are read twice, before and after the scan counters, so their names stand
  // twice in group 1. The group holds 8 page, 22 function, 4 scan, 22 function and 10 paper items,
  // 66 in all.
  for (int pass = 0; pass < 2; ++pass) {
    if (ReadFunctionCounters(kReadDevice, &part) != 0) return -1;
    g[1].insert(g[1].end(), part.begin(), part.end());
    if (pass == 0) {
      if (ReadScanCounters(kReadDevice, &part) != 0) return -1;
      g[1].insert(g[1].end(), part.begin(), part.end());
    }
  }
  if (ReadPaperSizeCounters(kReadDevice, &part) != 0) return -1;
  g[1].insert(g[1].end(), part.begin(), part.end());
  // Has to be known before the part life is read, as it decides which block and which ids are
  // used.
  bool special = false;
  if (IsSpecialModel(&special) != 0) return -1;
  if (ReadPartLife(kReadDevice, special, &g[2]) != 0) return -1;
  if (ReadDrumCounts(kReadDevice, &part) != 0) return -1;
  g[2].insert(g[2].end(), part.begin(), part.end());
  if (ReadReplaceCounts(kReadDevice, &g[3]) != 0) return -1;
  if (ReadJamCounts(kReadDevice, &g[4]) != 0) return -1;
  if (ReadErrorHistory(kReadDevice, &g[5]) != 0) return -1;
  // Without extended items groups 6 and 7 stay empty, without even their names.
  if (target_.extendedItems) {
    if (ReadTonerLife(kReadDevice, &g[6]) != 0) return -1;
    if (ReadCoverage(kReadDevice, &g[7]) != 0) return -1;
  }
  return 0;
}

// Gives the log of an unreachable device the same item names as a complete reading, in the order
// of CollectGroups, each with an empty value.
void SnmpLogCollector::FillEmptyGroups(CollectedLog* log) {
  const int saved_version = version_;
  // The readers return before any request when they only list names; with this version RunRequests
  // would send nothing either. The former version is put back at the end.
  version_ = kVersionNone;
  auto& g = log->groups;
  std::vector<LogItemValue> part;
  ReadStatusItems(kListNames, &g[0]);
  ReadPageCounters(kListNames, &g[1]);
  ReadFunctionCounters(kListNames, &part);
  g[1].insert(g[1].end(), part.begin(), part.end());
  ReadScanCounters(kListNames, &part);
  g[1].insert(g[1].end(), part.begin(), part.end());
  ReadFunctionCounters(kListNames, &part);
  g[1].insert(g[1].end(), part.begin(), part.end());
  ReadPaperSizeCounters(kListNames, &part);
  g[1].insert(g[1].end(), part.begin(), part.end());
  // The model does not matter here, since the names are the same for both kinds.
  ReadPartLife(kListNames, false, &g[2]);
  ReadDrumCounts(kListNames, &part);
  g[2].insert(g[2].end(), part.begin(), part.end());
  ReadReplaceCounts(kListNames, &g[3]);
  ReadJamCounts(kListNames, &g[4]);
  ReadErrorHistory(kListNames, &g[5]);
  if (target_.extendedItems) {
    ReadTonerLife(kListNames, &g[6]);
    ReadCoverage(kListNames, &g[7]);
  }
  version_ = saved_version;
}

std::string SnmpLogCollector::DeviceText(const SnmpRequestEntry& e) const {
  const std::string text = AnswerText(e.entry, kDeviceTextLimit);
  // Texts of devices not marked as sending UTF-8 are kept in the bytes they came in.
  return target_.utf8Texts ? FromUtf8(text, kDeviceTextLimit) : text;
}

int SnmpLogCollector::ReadDeviceInfo(std::string* location, std::string* contact,
                                     std::string* firmware) {
  std::vector<SnmpRequestEntry> entries = {
      SnmpRequestEntry(kSysLocation), SnmpRequestEntry(kSysContact),
      SnmpRequestEntry(kFirmwareVersion), SnmpRequestEntry(kPrintServerVersion),
      SnmpRequestEntry(kInterpreterVersion)};
  // A text the device does not give is no failure; its string is then left as the caller passed
  // it.
  if (RunRequests(&entries, false) != 0) return -1;
  if (entries[0].answered()) *location = DeviceText(entries[0]);
  if (entries[1].answered()) *contact = DeviceText(entries[1]);
  // Takes the first of three objects that is answered: the maker's firmware version, then the
  // print server's version, then the interpreter's. A later one is used only when those before it
  // gave no answer.
  for (size_t i = 2; i < entries.size(); ++i) {
    if (entries[i].answered()) {
      *firmware = DeviceText(entries[i]);
      break;
    }
  }
  return 0;
}

// ---- Item readers ----

int SnmpLogCollector::ReadStatusItems(int mode, std::vector<LogItemValue>* out) {
  out->clear();
  for (int n = 1; n <= kAlertRows; ++n) out->push_back({"STATUS" + std::to_string(n), ""});
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries;
  for (int n = 1; n <= kAlertRows; ++n)
    entries.emplace_back(std::string(kAlertLocation) + "." + std::to_string(n));
  // Ends at the first error reply, as the alert rows after it are taken to be absent; their items
  // stay empty.
  if (RunRequests(&entries, true) != 0) return -1;
  for (int n = 0; n < kAlertRows; ++n) {
    // Table type 0 means there are no texts to look a code up in, so all status values stay empty.
    if (!entries[n].answered() || target_.errorTableType == 0) continue;
    char text[kErrorTextBuffer] = {};
    if (Get_ErrorCodeText(text, sizeof text, entries[n].entry.number, target_.errorTableType) >= 0)
      (*out)[n].value = text;
  }
  return 0;
}

int SnmpLogCollector::ReadPageCounters(int mode, std::vector<LogItemValue>* out) {
  out->clear();
  for (const PageItem& item : kPageItems) out->push_back({item.name, ""});
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries = {SnmpRequestEntry(kMarkerLifeCount),
                                           SnmpRequestEntry(kCounterBlock)};
  if (RunRequests(&entries, false) != 0) return -1;
  // The cast keeps a counter with its top bit set positive: a number of -1 is written as
  // 4294967295.
  if (entries[0].answered())
    (*out)[0].value = std::to_string(static_cast<uint32_t>(entries[0].entry.number));
  if (!entries[1].answered()) return 0;
  // Records with ids that kPageItems lacks are passed over, and of two records with one id the
  // later stays. A record with id 2 and value 1500 sets COLOR_PAGE_COUNT to 1500.
  for (const BlockRecord& r : ReadMarkedBlock(entries[1].entry))
    for (size_t i = 1; i < std::size(kPageItems); ++i)
      if (kPageItems[i].id == r.id) (*out)[i].value = std::to_string(r.value);
  return 0;
}

// Reads a table in which one column names the kind of a row and another holds its count. The
// device chooses which row holds which kind, so values are assigned by kind and not by row.
int SnmpLogCollector::ReadKindTable(int mode, const std::string& kind_column,
                                    const std::string& count_column, int rows,
                                    const NumberedItem* items, int item_count,
                                    std::vector<LogItemValue>* out) {
  out->clear();
  ListNames(items, item_count, out);
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries;
  for (int r = 1; r <= rows; ++r) entries.emplace_back(kind_column + "." + std::to_string(r));
  for (int r = 1; r <= rows; ++r) entries.emplace_back(count_column + "." + std::to_string(r));
  // Does not stop at an error reply: all counts come after all kinds in this list, so stopping at
  // a missing kind would lose every count.
  if (RunRequests(&entries, false) != 0) return -1;
  for (int r = 0; r < rows; ++r) {
    // The counts follow the kinds, so with 25 rows the kind of the third row is entry 2 and its
    // count entry 27.
    const SnmpRequestEntry& count = entries[rows + r];
    if (!count.answered()) continue;
    // A row without a kind gets 0, which neither the function nor the scan table lists, so its
    // count is dropped.
    const int32_t kind = entries[r].answered() ? entries[r].entry.number : 0;
    const int item = FindItem(items, item_count, kind);
    if (item >= 0) (*out)[item].value = std::to_string(count.entry.number);
  }
  return 0;
}

int SnmpLogCollector::ReadFunctionCounters(int mode, std::vector<LogItemValue>* out) {
  // Needs up to 50 requests, two for each of the 25 rows, and a full collection runs it twice.
  return ReadKindTable(mode, kFunctionKind, kFunctionCount, kFunctionRows,
                       kFunctionItems, std::size(kFunctionItems),
                       out);
}

int SnmpLogCollector::ReadScanCounters(int mode, std::vector<LogItemValue>* out) {
  return ReadKindTable(mode, kScanKind, kScanCount, kScanRows,
                       kScanItems, std::size(kScanItems), out);
}

int SnmpLogCollector::ReadPaperSizeCounters(int mode, std::vector<LogItemValue>* out) {
  out->clear();
  ListNames(kPaperItems, std::size(kPaperItems), out);
  if (mode == kListNames) return 0;
  // Two lists, unlike ReadKindTable, so that the first error reply among the codes ends only the
  // codes and the counts are still requested. This spares a device with few rows most of the 510
  // requests.
  std::vector<SnmpRequestEntry> codes, counts;
  for (int r = 1; r <= kPaperRows; ++r) {
    codes.emplace_back(std::string(kPaperCode) + "." + std::to_string(r));
    counts.emplace_back(std::string(kPaperCount) + "." + std::to_string(r));
  }
  if (RunRequests(&codes, true) != 0 || RunRequests(&counts, true) != 0) return -1;
  for (int r = 0; r < kPaperRows; ++r) {
    if (!codes[r].answered()) continue;
    const int item = FindItem(kPaperItems, std::size(kPaperItems), codes[r].entry.number);
    if (item < 0) continue;
    // A listed paper code without an answered count is written as 0, whereas a code the device
    // does not give leaves its item empty.
    const uint32_t count = counts[r].answered() ? counts[r].entry.number : 0;
    (*out)[item].value = std::to_string(count);
  }
  return 0;
}

// An unanswered description counts as an ordinary model; -1 is returned only when the request
// itself fails.
int SnmpLogCollector::IsSpecialModel(bool* special) {
  *special = false;
  std::vector<SnmpRequestEntry> entries = {SnmpRequestEntry(kDeviceDescription)};
  if (RunRequests(&entries, false) != 0) return -1;
  if (!entries[0].answered()) return 0;
  const std::string text = AnswerText(entries[0].entry);
  for (const char* model : kSpecialModels)
    if (text.find(model) != std::string::npos) *special = true;
  return 0;
}

int SnmpLogCollector::ReadPartLife(int mode, bool special, std::vector<LogItemValue>* out) {
  out->clear();
  for (const PartLifeItem& item : kPartLifeItems) out->push_back({item.name, ""});
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries = {SnmpRequestEntry(kSupplyBlock),
                                           SnmpRequestEntry(kPartsBlock)};
  if (RunRequests(&entries, false) != 0) return -1;
  // Both blocks are requested for every model but only one is used. If that one is unanswered, the
  // values stay empty and the other is not tried, because its ids mean different items.
  const SnmpRequestEntry& block = entries[special ? 1 : 0];
  if (!block.answered()) return 0;
  for (const BlockRecord& r : ReadMarkedBlock(block.entry)) {
    for (size_t i = 0; i < std::size(kPartLifeItems); ++i) {
      const int id = special ? kPartLifeItems[i].special : kPartLifeItems[i].standard;
      if (id == r.id) (*out)[i].value = std::to_string(r.value);
    }
  }
  return 0;
}

// Shared by the readers whose items lie in one block. The argument marked picks the record layout
// and has to fit the object: the parts block is read as marked, the replace and jam blocks as
// plain. The divisor must not be 0.
int SnmpLogCollector::ReadBlockItems(int mode, const std::string& oid, bool marked,
                                     const NumberedItem* items, int item_count, uint32_t divisor,
                                     std::vector<LogItemValue>* out) {
  out->clear();
  ListNames(items, item_count, out);
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries = {SnmpRequestEntry(oid)};
  if (RunRequests(&entries, false) != 0) return -1;
  if (!entries[0].answered()) return 0;
  const OidMessEntry& e = entries[0].entry;
  const auto records = marked ? ReadMarkedBlock(e) : ReadPlainBlock(e);
  for (const BlockRecord& r : records) {
    const int item = FindItem(items, item_count, r.id);
    // Whole-number division drops the remainder: 8750 with a divisor of 100 is written as 87.
    if (item >= 0) (*out)[item].value = std::to_string(r.value / divisor);
  }
  return 0;
}

int SnmpLogCollector::ReadDrumCounts(int mode, std::vector<LogItemValue>* out) {
  // These records share the parts block with the toner life and are told apart by id alone.
  static const NumberedItem kItems[] = {{"DRUM_COUNT", 17}, {"DRUM_COUNT_BK", 126},
                                        {"DRUM_COUNT_C", 115}, {"DRUM_COUNT_M", 116},
                                        {"DRUM_COUNT_Y", 117}};
  return ReadBlockItems(mode, kPartsBlock, true, kItems,
                        std::size(kItems), 1, out);
}

int SnmpLogCollector::ReadReplaceCounts(int mode, std::vector<LogItemValue>* out) {
  // Parts that also appear in kPartLifeItems have the same number here as their standard id there,
  // for example 115 for the fuser.
  static const NumberedItem kItems[] = {
      {"BK_TONER_INK_REPLACE_COUNT", 160}, {"C_TONER_INK_REPLACE_COUNT", 161},
      {"M_TONER_INK_REPLACE_COUNT", 162}, {"Y_TONER_INK_REPLACE_COUNT", 163},
      {"DRUM_UNIT_REPLACE_COUNT", 130}, {"DRUM_UNIT_BK_REPLACE_COUNT", 167},
      {"DRUM_UNIT_C_REPLACE_COUNT", 164}, {"DRUM_UNIT_M_REPLACE_COUNT", 165},
      {"DRUM_UNIT_Y_REPLACE_COUNT", 166}, {"PAPER_FEEDING_KIT1_REPLACE_COUNT", 119},
      {"PAPER_FEEDING_KIT2_REPLACE_COUNT", 120}, {"PAPER_FEEDING_KIT3_REPLACE_COUNT", 121},
      {"PAPER_FEEDING_KIT4_REPLACE_COUNT", 132}, {"PAPER_FEEDING_KIT5_REPLACE_COUNT", 144},
      {"PAPER_FEEDING_KIT_MP_REPLACE_COUNT", 134}, {"FUSER_UNIT_REPLACE_COUNT", 115},
      {"WASTE_TONER_BOX_WASTE_TANK_REPLACE_COUNT", 135}, {"BELT_UNIT_REPLACE_COUNT", 136},
      {"LASER_UNIT_REPLACE_COUNT", 137}};
  return ReadBlockItems(mode, kReplaceBlock, false, kItems,
                        std::size(kItems), 1, out);
}

int SnmpLogCollector::ReadJamCounts(int mode, std::vector<LogItemValue>* out) {
  // Number 0 is a real item here, so a record with id 0 is not an empty one. The total is the
  // device's own record 161 and is not added up from the others.
  static const NumberedItem kItems[] = {
      {"JAM_MP_MANUAL", 0}, {"JAM_TRAY1", 1}, {"JAM_TRAY2", 2}, {"JAM_TRAY3", 3},
      {"JAM_TRAY4", 4}, {"JAM_TRAY5", 5}, {"JAM_INSIDE", 33}, {"JAM_REAR", 34},
      {"JAM_2-SIDED", 35}, {"JAM_MAILBOX_JAM_OP_OUTPUT_TRAY", 36}, {"JAM_TOTAL", 161},
      {"JAM_ADF_1-SIDED", 37}, {"JAM_ADF_2-SIDED", 38}, {"JAM_MX_REAR_COVER", 48},
      {"JAM_MX1", 49}, {"JAM_MX2", 50}, {"JAM_MX3", 51}, {"JAM_MX4", 52}};
  return ReadBlockItems(mode, kJamBlock, false, kItems,
                        std::size(kItems), 1, out);
}

int SnmpLogCollector::ReadTonerLife(int mode, std::vector<LogItemValue>* out) {
  static const NumberedItem kItems[] = {
      {"BK_TONER_INK_REMAINING_LIFE", 111}, {"C_TONER_INK_REMAINING_LIFE", 112},
      {"M_TONER_INK_REMAINING_LIFE", 113}, {"Y_TONER_INK_REMAINING_LIFE", 114}};
  // The block gives the remaining life in hundredths, so the value is divided to get whole units.
  constexpr uint32_t kHundredths = 100;
  return ReadBlockItems(mode, kPartsBlock, true, kItems,
                        std::size(kItems), kHundredths, out);
}

int SnmpLogCollector::ReadCoverage(int mode, std::vector<LogItemValue>* out) {
  static const NumberedItem kItems[] = {
      {"BK_COVERAGE", 0}, {"C_COVERAGE", 1}, {"M_COVERAGE", 2}, {"Y_COVERAGE", 3}};
  out->clear();
  ListNames(kItems, std::size(kItems), out);
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries = {SnmpRequestEntry(kCoverageBlock)};
  if (RunRequests(&entries, false) != 0) return -1;
  if (!entries[0].answered()) return 0;
  // Coverage records have a layout of their own, keyed by colour 0 to 3, and CoverageText writes
  // their values, so ReadBlockItems cannot serve here.
  for (const CoverageRecord& r : ReadCoverageBlock(entries[0].entry)) {
    const int item = FindItem(kItems, std::size(kItems), r.colour);
    if (item >= 0) (*out)[item].value = CoverageText(r.value);
  }
  return 0;
}

// Lists ten error texts and after them ten page counts. Requests and items share this layout: the
// third error has its text at index 2 and its page count at index 12 in both lists.
int SnmpLogCollector::ReadErrorHistory(int mode, std::vector<LogItemValue>* out) {
  out->clear();
  for (int n = 1; n <= kHistoryRows; ++n) out->push_back({"ERROR_HISTORY" + std::to_string(n), ""});
  for (int n = 1; n <= kHistoryRows; ++n)
    out->push_back({"ERROR_HISTORY" + std::to_string(n) + "_PAGECOUNT", ""});
  if (mode == kListNames) return 0;
  std::vector<SnmpRequestEntry> entries;
  for (int n = 1; n <= kHistoryRows; ++n)
    entries.emplace_back(std::string(kHistoryText) + "." + std::to_string(n));
  for (int n = 1; n <= kHistoryRows; ++n)
    entries.emplace_back(std::string(kHistoryPages) + "." + std::to_string(n));
  if (RunRequests(&entries, false) != 0) return -1;
  constexpr size_t kTwoByteText = 2;  // a placeholder the devices give for an empty entry
  for (int n = 0; n < kHistoryRows; ++n) {
    const SnmpRequestEntry& text = entries[n];
    const size_t length = common::AnswerValueLength(text.entry);
    // An answer of no bytes or of exactly two leaves the text empty, while its page count is still
    // looked at below.
    if (text.answered() && length != 0 && length != kTwoByteText) {
      std::string value = AnswerText(text.entry);
      if (target_.utf8Texts) {
        value = FromUtf8(value, kHistoryTextBuffer - 1);
      } else {
        for (char& c : value) {
          // Starts as the byte itself, so a byte for which the conversion writes nothing is kept.
          uint8_t mapped = static_cast<uint8_t>(c);
          Convert_CharByCodePage(static_cast<uint8_t>(c), &mapped);
          c = static_cast<char>(mapped);
        }
      }
      (*out)[n].value = value;
    }
    const SnmpRequestEntry& pages = entries[kHistoryRows + n];
    // A page count of 0 is left empty and not written as "0".
    if (pages.answered() && pages.entry.number != 0)
      (*out)[kHistoryRows + n].value = std::to_string(pages.entry.number);
  }
  return 0;
}

}  // namespace jobledger
