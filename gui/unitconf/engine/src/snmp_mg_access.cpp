/*
 * Reads device and print server values over SNMP through functions looked up at run time in
 * separate libraries, and hands them on as result file lines or as a list of texts. The item and
 * table reads share one course: start Winsock, open sessions, send requests through ReadObject or
 * Load, then close the sessions and Winsock. sessions_ holds one handle per access mode, zero when
 * none is open, and ReadObject depends on OpenSession having filled the slot for its mode. A
 * result below zero is a failure, zero brings a value, and above zero is an SNMP error status.
 */
#include "unitconf/engine/snmp_mg_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/device_record.h"
#include "common/hex_text.h"
#include "common/scoped_library.h"
#include "common/snmp_answer.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/library.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/shell/snmp_access.h"

namespace unitconf {

namespace {

constexpr size_t kCommunitySize = 260;
constexpr size_t kDeviceIdChars = 39;
constexpr size_t kOidTextSize = sizeof(OidMessEntry::oid);
constexpr int32_t kRequestNumber = 200;
// ReadItems also returns this value when one of its sessions cannot be opened.
constexpr int32_t kNoSettingsStore = -2;
// The print server's objects under 1.3.6.1.4.1.3791.2.3.4.4.
constexpr char kPortRowCount[] = "1.3.6.1.4.1.3791.2.3.4.4.5.0";
constexpr char kPortNumberColumn[] = "1.3.6.1.4.1.3791.2.3.4.4.4.1.1.%d";
constexpr char kPortNameColumn[] = "1.3.6.1.4.1.3791.2.3.4.4.4.1.2.%d";
constexpr char kPageNameCount[] = "1.3.6.1.4.1.3791.2.3.4.4.1.0";
constexpr char kPageNameColumn[] = "1.3.6.1.4.1.3791.2.3.4.4.2.1.2.%d";
constexpr int32_t kPortNumberItem = 206;
constexpr int32_t kPortNameItem = 205;

// The answers that end a table read as "no answer": none at all, or an SNMPv3 failure other
// than the time window.
bool EndsTableRead(int result) {
  return result == -1 || result == -21 || result == -22 || result == -23 || result == -25 ||
         result == -26;
}

// Types whose value is a run of bytes. For the others TakeAnswer passes on only the number and
// leaves the length at 0.
bool CopiesBytes(int32_t type) {
  return type == SNMP_TYPE_OCTET_STRING || type == SNMP_TYPE_OBJECT_ID ||
         type == SNMP_TYPE_IPADDRESS || type == SNMP_TYPE_OPAQUE;
}

// Turns a fetched entry into an answer, starting from a blank one so that nothing of an earlier
// read remains. Only the low byte of the type is kept.
void TakeAnswer(const OidMessEntry& entry, MgAnswer* answer) {
  *answer = MgAnswer{};
  answer->found = true;
  answer->type = entry.type & 0xFF;
  answer->number = entry.number;
  if (CopiesBytes(answer->type)) {
    // The length comes from a helper in common, so the buffer must have the size that common's
    // constant gives.
    static_assert(sizeof answer->value == common::kAnswerValueBytes);
    const size_t length = common::AnswerValueLength(entry);
    std::memcpy(answer->value, entry.value, length);
    answer->length = static_cast<int32_t>(length);
  }
}

std::string Oid(const char* format, int32_t n) {
  // The longest format has 31 characters before the number and an int32_t takes at most 11, so 64
  // bytes leave room. Row 3 of kPortNameColumn gives an OID ending in ".4.1.2.3".
  char oid[64];
  std::snprintf(oid, sizeof oid, format, n);
  return oid;
}

OidMessEntry Request(const std::string& oid) {
  OidMessEntry entry{};
  std::snprintf(entry.oid, sizeof entry.oid, "%s", oid.c_str());
  // A get request carries no value, which SNMP expresses with the null type; the answer's type
  // replaces it when the entry is fetched.
  entry.type = SNMP_TYPE_NULL;
  return entry;
}

// A device's text stays on its line of the result file.
std::string OnOneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// The settings store's wait for SNMP answers; false without the settings store.
bool NetworkWait(int32_t* wait) {
  // On failure *wait is left untouched. The table reads rely on that to keep their default of 2,
  // while ReadItems gives up.
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  if (get == nullptr) return false;
  get(wait);
  return true;
}

// Fixed-size fields may be filled to the last byte without a terminator, so the length is bounded
// by the field's size.
std::string Text(const char* bytes, size_t size) { return std::string(bytes, strnlen(bytes, size)); }

}  // namespace

namespace {

// A port table row's result line: the number column as item 206, the name column as 205
// ("n) name").
void WritePortLine(FILE* file, const char* column, int32_t n, const MgAnswer& answer) {
  std::string text;
  // The column is recognised by its address, not its text, so callers must pass the constants
  // themselves. Row 3 with port number 5 gives "206,0,3,5", and with the name "LPT" it gives
  // "205,0,3,3) LPT". An answer of another type writes no line.
  if (column == kPortNumberColumn && answer.type == SNMP_TYPE_INTEGER) {
    std::fprintf(file, "%d,0,%d,%d\n", kPortNumberItem, n, answer.number);
  } else if (column == kPortNameColumn && answer.type == SNMP_TYPE_OCTET_STRING &&
             MgValueText(answer, &text)) {
    std::fprintf(file, "%d,0,%d,%d) %s\n", kPortNameItem, n, n, OnOneLine(text).c_str());
  }
}

}  // namespace

// Gives the text form of an answer, or false with *text unchanged for a type that has none here.
// Object identifiers belong to those, although TakeAnswer copies their bytes.
bool MgValueText(const MgAnswer& answer, std::string* text) {
  const auto* bytes = answer.value;
  const size_t length = static_cast<size_t>(std::clamp<int32_t>(answer.length, 0, 256));
  switch (answer.type) {
    case SNMP_TYPE_INTEGER:
      *text = std::to_string(answer.number);
      return true;
    case SNMP_TYPE_IPADDRESS: {
      char dotted[16];
      std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
      *text = dotted;
      return true;
    }
    case SNMP_TYPE_OCTET_STRING:
      // Assigned by length, so zero bytes inside the value stay in the text.
      text->assign(reinterpret_cast<const char*>(bytes), length);
      return true;
    case SNMP_TYPE_OPAQUE:
      text->clear();
      common::AppendHex(bytes, length, text);
      return true;
    default:
      return false;
  }
}

// The manager's entry points this object uses.
struct SnmpMGAccess::Broker {
  // Each pointer is null when its library or export is absent, so it must be tested before a call,
  // either singly or through CanLoad.
  Init2Fn Init2;
  SetAddressFn SetAddress;
  QuitFn Quit;
  SetOidMessFn SetOidMess;
  LoadFn Load;
  GetValueFn GetValue;
  WinsockStartFn WinsockStart;
  WinsockCloseFn WinsockClose;
  GetValueExFn GetValueEx;
  OidMessClearFn OidMessClear;
  SetWaitTimeFn SetWaitTime;
  SetOidMessMGFn SetOidMessMG;
  GetValueExMGFn GetValueExMG;
  GetValuesExMGFn GetValuesExMG;
  LoadMGFn LoadMG;
  SetSNMPVersionMGFn SetSNMPVersionMG;
  SetSNMPAuthMGFn SetSNMPAuthMG;
  Get_DevOidDataSize_Fn Get_DevOidDataSize;
  Get_DevOidData_Fn Get_DevOidData;
  Get_NicOidDataSize_Fn Get_NicOidDataSize;
  Get_NicOidData_Fn Get_NicOidData;
  int32_t (*UTF8ToAnsi)(char*, int32_t);
  Get_IsUTF8Convert_Fn Get_IsUTF8Convert;

  // Load asks for the functions of both the SNMPv3 and the older path, whichever of them the
  // request will use.
  bool CanLoad() const {
    return SetWaitTime && SetOidMess && Load && GetValueEx && OidMessClear && SetOidMessMG &&
           LoadMG && GetValuesExMG;
  }
};

namespace {

template <class Function>
void Bind(void* module, const char* name, Function* slot) {
  *slot = module == nullptr ? nullptr
                            : reinterpret_cast<Function>(plat::GetLibraryExport(module, name));
}

}  // namespace

// Missing libraries do not make construction fail. Their slots stay null, and the reads report the
// failure later.
SnmpMGAccess::SnmpMGAccess() : broker_(new Broker{}) {
  broker_module_ = plat::LoadLibraryByName("snmpbroker.dll");
  Broker& b = *broker_;
  void* m = broker_module_;
  Bind(m, "Init2", &b.Init2);
  Bind(m, "SetAddress", &b.SetAddress);
  Bind(m, "Quit", &b.Quit);
  Bind(m, "SetOidMess", &b.SetOidMess);
  Bind(m, "Load", &b.Load);
  Bind(m, "GetValue", &b.GetValue);
  Bind(m, "WinsockStart", &b.WinsockStart);
  Bind(m, "WinsockClose", &b.WinsockClose);
  Bind(m, "GetValueEx", &b.GetValueEx);
  Bind(m, "OidMessClear", &b.OidMessClear);
  Bind(m, "SetWaitTime", &b.SetWaitTime);
  Bind(m, "SetOidMessMG", &b.SetOidMessMG);
  Bind(m, "GetValueExMG", &b.GetValueExMG);
  Bind(m, "GetValuesExMG", &b.GetValuesExMG);
  Bind(m, "LoadMG", &b.LoadMG);
  Bind(m, "SetSNMPVersionMG", &b.SetSNMPVersionMG);
  Bind(m, "SetSNMPAuthMG", &b.SetSNMPAuthMG);
  catalog_module_ = plat::LoadLibraryByName("oidcatalog.dll");
  Bind(catalog_module_, "Get_DevOidDataSize", &b.Get_DevOidDataSize);
  Bind(catalog_module_, "Get_DevOidData", &b.Get_DevOidData);
  Bind(catalog_module_, "Get_NicOidDataSize", &b.Get_NicOidDataSize);
  Bind(catalog_module_, "Get_NicOidData", &b.Get_NicOidData);
  textconv_module_ = plat::LoadLibraryByName("textconv.dll");
  Bind(textconv_module_, "UTF8ToAnsi", &b.UTF8ToAnsi);
  // This second handle to the catalog is kept apart from the first, and the destructor releases
  // each of them.
  utf8_catalog_module_ = plat::LoadLibraryByName("oidcatalog.dll");
  Bind(utf8_catalog_module_, "Get_IsUTF8Convert", &b.Get_IsUTF8Convert);

  char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
  ScopedLibrary bridge("opsbridge.dll");
  if (auto names = bridge.Get<PFN_Get_CommunityNames>("Get_CommunityNames")) {
    names(kCommunitySize, write_community, kCommunitySize, read_community);
  }
  // The order matters: OpenSession passes slot 0, the write name, and then slot 1, the read name,
  // to Init2. Both stay empty if the bridge has no such export.
  communities_[0] = Text(write_community, sizeof write_community);
  communities_[1] = Text(read_community, sizeof read_community);
}

SnmpMGAccess::~SnmpMGAccess() {
  // Quit lives in the broker library, so the sessions must be closed before that library is
  // released and before broker_ is deleted.
  CloseSessions();
  for (void* module : {broker_module_, catalog_module_, textconv_module_, utf8_catalog_module_}) {
    if (module != nullptr) plat::FreeLibraryModule(module);
  }
  delete broker_;
}

// Sends one request for count entries and fetches the answers into the same array. Returns -1 for
// no answer, no session or missing functions, and -3 if an answer arrived but its values could not
// be fetched.
int SnmpMGAccess::Load(int32_t session, OidMessEntry* entries, int count, int32_t wait,
                       int32_t mode) {
  const Broker& b = *broker_;
  if (!b.CanLoad() || session == 0) return -1;
  const bool v3 = mode == kAccessV3;
  // Short waits come first, so a quick device is not held up by a long setting: a wait of 5 tries
  // 1, 2 and 5, a wait of 2 tries 1, 2 and 2.
  const int32_t waits[] = {1, wait > 1 ? 2 : 1, wait};
  int result = -1;
  for (int32_t w : waits) {
    b.SetWaitTime(w, 0, session);
    // The entries are handed over again for each attempt, after the new wait time is set.
    if (v3) {
      b.SetOidMessMG(entries, count, session);
      result = b.LoadMG(session);
    } else {
      b.SetOidMess(entries, count, session);
      result = b.Load(session);
    }
    // Only "no answer" is worth a longer wait; any other result, including an error, ends the
    // attempts.
    if (result != -1) break;
  }
  if (v3) {
    if (result >= 0) {
      // Here zero means failure, the reverse of GetValueEx below.
      if (b.GetValuesExMG(entries, count, session) == 0) return -3;
      for (int i = 0; i < count; ++i) {
        // SNMPv3 reports a missing object in the entry's type and not as an error status. Mapping
        // it to 2, the noSuchName status of SNMPv1, lets callers test one value for both. One
        // missing entry marks the whole request.
        if (entries[i].type >= SNMP_TYPE_NO_SUCH_OBJECT) result = 2;
      }
    }
    return result;
  }
  if (result == 0) {
    // Every entry is fetched, also after one that could not be.
    for (int i = 0; i < count; ++i) {
      if (b.GetValueEx(i, &entries[i], session) != 0) result = -3;
    }
  }
  b.OidMessClear(session);
  return result;
}

// Opens a session for one mode and stores it in that mode's slot. A handle already there would be
// overwritten without Quit, so callers run CloseSessions before they open the same mode again.
bool SnmpMGAccess::OpenSession(int32_t mode, const std::string& ipv4, const std::string& ipx,
                               const uint8_t* profile) {
  const Broker& b = *broker_;
  // The mode is also the index into sessions_, so this range test guards the store at the end.
  if (mode < kAccessV1 || mode > kAccessIpxV1 || b.Init2 == nullptr || b.SetAddress == nullptr) {
    return false;
  }
  int32_t session = 0;
  const int family = mode == kAccessIpxV1 ? SNMP_FAMILY_IPX : SNMP_FAMILY_IPV4;
  b.Init2(communities_[0].c_str(), communities_[1].c_str(), SNMP_OP_GET, family, kRequestNumber,
          &session);
  // Init2 reports through the handle: if it is still zero, no session was made.
  if (session == 0) return false;
  if (mode == kAccessV3) {
    // Version and credentials are set on the session before a request can use it. Without a
    // profile the credentials are left as Init2 made them.
    if (b.SetSNMPVersionMG != nullptr) b.SetSNMPVersionMG(3, session);
    if (b.SetSNMPAuthMG != nullptr && profile != nullptr) {
      b.SetSNMPAuthMG(reinterpret_cast<const SnmpV3Settings*>(profile), session);
    }
  }
  b.SetAddress(mode == kAccessIpxV1 ? ipx.c_str() : ipv4.c_str(), session);
  sessions_[mode] = session;
  return true;
}

void SnmpMGAccess::CloseSessions() {
  for (int32_t& session : sessions_) {
    if (session != 0 && broker_->Quit != nullptr) broker_->Quit(session);
    // The loop variable is a reference, so this empties the slot itself and a second call, such as
    // the destructor's, finds nothing to quit.
    session = 0;
  }
}

// Reads a single object through the session open for the mode. *answer is filled only when the
// result is 0; otherwise it stays blank, also for a positive error status.
int SnmpMGAccess::ReadObject(const std::string& ipv4, const std::string& ipx, int32_t wait,
                             const std::string& oid, const std::string& instance, int32_t mode,
                             MgAnswer* answer) {
  *answer = MgAnswer{};
  if (mode < kAccessV1 || mode > kAccessIpxV1) return -1;
  std::string full = oid;
  if (!instance.empty() && instance != "0") full += "." + instance;
  OidMessEntry entry = Request(full);
  const int32_t session = sessions_[mode];
  // The older modes get the address anew with each read; an SNMPv3 session keeps the one given in
  // OpenSession.
  if (mode != kAccessV3 && session != 0 && broker_->SetAddress != nullptr) {
    broker_->SetAddress(mode == kAccessIpxV1 ? ipx.c_str() : ipv4.c_str(), session);
  }
  const int result = Load(session, &entry, 1, wait, mode);
  if (result == 0) TakeAnswer(entry, answer);
  return result;
}

int SnmpMGAccess::ReadItemList(int32_t kind, const std::vector<int32_t>& item_ids,
                               const DeviceRecord& record, const std::string& result_file,
                               std::vector<std::string>* texts, int32_t mode,
                               const uint8_t* profile) {
  return ReadItems(kind, item_ids, record, result_file, texts, mode, profile, nullptr);
}

int SnmpMGAccess::ReadItemListWithInstance(int32_t kind, const std::vector<int32_t>& item_ids,
                                           const DeviceRecord& record,
                                           const std::string& result_file,
                                           std::vector<std::string>* texts, int32_t mode,
                                           const uint8_t* profile, const std::string& instance) {
  return ReadItems(kind, item_ids, record, result_file, texts, mode, profile, &instance);
}

// Appends one result line per item that gives a text, and returns the result of the last item
// asked for. Items skipped for want of an OID do not change that result.
int SnmpMGAccess::ReadItems(int32_t kind, const std::vector<int32_t>& item_ids,
                            const DeviceRecord& record, const std::string& result_file,
                            std::vector<std::string>* texts, int32_t mode,
                            const uint8_t* profile, const std::string* instance) {
  int32_t wait = 2;
  // Nothing has been started yet, so this return does not need finish.
  if (!NetworkWait(&wait)) return kNoSettingsStore;
  const Broker& b = *broker_;
  const std::string ipv4 = Text(record.ipAddress, sizeof record.ipAddress);
  const std::string ipx = Text(record.ipxAddress, sizeof record.ipxAddress);
  if (b.WinsockStart != nullptr) b.WinsockStart();
  // Later exits go through here, so that the sessions are closed while Winsock is still running.
  auto finish = [&](int result) {
    CloseSessions();
    if (b.WinsockClose != nullptr) b.WinsockClose();
    return result;
  };
  for (int32_t m : {kAccessV1, kAccessIpxV1, kAccessV3}) {
    if (!OpenSession(m, ipv4, ipx, profile)) return finish(kNoSettingsStore);
  }
  // Opened for appending, so lines from earlier reads into the same file are kept.
  FILE* file = OpenPrivateFile(result_file, "ab");
  if (file == nullptr) return finish(-1);
  const bool devices = kind == kDeviceItems;
  auto size_of = devices ? b.Get_DevOidDataSize : b.Get_NicOidDataSize;
  auto data_of = devices ? b.Get_DevOidData : b.Get_NicOidData;
  int result = 0;
  for (int32_t id : item_ids) {
    char oid[kOidTextSize] = {};
    int32_t size = 0, first = 0, second = 0, third = 0;
    // An item the catalog does not know, or whose OID would not fit the buffer, is passed over and
    // the rest are still read.
    if (size_of == nullptr || data_of == nullptr || size_of(id, &size) != 0 || size <= 0 ||
        size > static_cast<int32_t>(sizeof oid) ||
        data_of(id, sizeof oid, oid, &first, &second, &third) != 0) {
      continue;
    }
    // The caller's instance applies only to items whose second catalog number is above zero; the
    // others are read, and written, with instance 0.
    const bool keyed = instance != nullptr && second > 0;
    MgAnswer answer;
    result = ReadObject(ipv4, ipx, wait, oid, keyed ? *instance : std::string(), mode, &answer);
    if (result < 0) {
      // With a given instance the first failure ends the list; without one the next item is tried.
      if (instance != nullptr) break;
      continue;
    }
    std::string text;
    if (result > 0) {
      answer = MgAnswer{};  // an SNMP error status: an empty text
    } else if (!MgValueText(answer, &text)) {
      continue;
    }
    text = OnOneLine(std::move(text));
    // Skipped items add nothing, so positions in texts need not match those in item_ids.
    if (texts != nullptr) texts->push_back(text);
    // Item 100 with the text "Ready" gives "100,0,0,Ready", or "100,0,3,Ready" when it is read
    // with instance 3.
    std::fprintf(file, "%d,0,%s,%s\n", id, keyed ? instance->c_str() : "0", text.c_str());
  }
  std::fclose(file);
  return finish(result);
}

// Writes the number column and then the name column for rows 1 to rows. The caller ensures that
// rows is above zero and that the mode's session is open.
int SnmpMGAccess::ReadPortColumns(const std::string& ipv4, const std::string& ipx, int32_t wait,
                                  int32_t mode, int32_t rows, FILE* file) {
  int result = 0;
  if (mode == kAccessV3) {
    // One request per column for all rows.
    std::vector<OidMessEntry> entries;
    for (const char* column : {kPortNumberColumn, kPortNameColumn}) {
      entries.clear();
      for (int32_t n = 1; n <= rows; ++n) entries.push_back(Request(Oid(column, n)));
      result = Load(sessions_[mode], entries.data(), rows, wait, mode);
      if (EndsTableRead(result)) return -1;
      // A missing row makes Load return 2 for the whole column, so none of its lines are written
      // and a later column is not asked for. Lines of an earlier column remain in the file.
      if (result != 0) return result;
      for (int32_t n = 1; n <= rows; ++n) {
        MgAnswer answer;
        // Rows count from 1, as in the OID, while entries count from 0.
        TakeAnswer(entries[static_cast<size_t>(n - 1)], &answer);
        WritePortLine(file, column, n, answer);
      }
    }
    return result;
  }
  // Row by row, each column up to its first row that does not answer.
  for (const char* column : {kPortNumberColumn, kPortNameColumn}) {
    for (int32_t n = 1; n <= rows; ++n) {
      MgAnswer answer;
      result = ReadObject(ipv4, ipx, wait, Oid(column, n), "", mode, &answer);
      // Ends only this column; the name column is still tried after the number column stops, and
      // its last read decides the result.
      if (result != 0) break;
      WritePortLine(file, column, n, answer);
    }
  }
  return result;
}

// Appends the port table to the result file, using one session of the given mode. A failed row
// count gives -1, while an error status is returned as it is, with no rows written.
int SnmpMGAccess::ReadPrintServerTable(const std::string& ipv4, const std::string& ipx,
                                       const std::string& result_file, int32_t mode,
                                       const uint8_t* profile) {
  const Broker& b = *broker_;
  if (b.WinsockStart != nullptr) b.WinsockStart();
  int32_t wait = 2;
  NetworkWait(&wait);
  auto finish = [&](int result) {
    CloseSessions();
    if (b.WinsockClose != nullptr) b.WinsockClose();
    return result;
  };
  if (!OpenSession(mode, ipv4, ipx, profile)) return finish(-1);
  FILE* file = OpenPrivateFile(result_file, "ab");
  if (file == nullptr) return finish(-1);
  MgAnswer count;
  int result = ReadObject(ipv4, ipx, wait, kPortRowCount, "", mode, &count);
  if (result < 0) {
    std::fclose(file);
    return finish(-1);
  }
  // The count comes from the device, so it is limited to 0 through kLongestDeviceTable before it
  // sets the number of requests. A count that is not an integer means no rows.
  const int32_t rows = result == 0 && count.type == SNMP_TYPE_INTEGER
                           ? std::clamp(count.number, 0, kLongestDeviceTable)
                           : 0;
  if (rows > 0) result = ReadPortColumns(ipv4, ipx, wait, mode, rows, file);
  std::fclose(file);
  return finish(result);
}

// True only if the converter is present as well, which lets GetStringTable call UTF8ToAnsi without
// testing it again.
bool SnmpMGAccess::TextsAreUtf8(const std::u16string& device_id) const {
  if (broker_->Get_IsUTF8Convert == nullptr || broker_->UTF8ToAnsi == nullptr) return false;
  std::string narrow = plat::FromUtf16(device_id);
  if (narrow.size() > kDeviceIdChars) narrow.resize(kDeviceIdChars);
  uint8_t flag = 0;
  return broker_->Get_IsUTF8Convert(&flag, narrow.c_str()) == 0 && flag != 0;
}

// Collects the page names with the first mode that works. If no session opens, or modes is empty,
// the result is -1 and texts is empty.
int SnmpMGAccess::GetStringTable(const std::string& ipv4, const std::string& ipx,
                                 std::vector<std::string>* texts, const std::u16string& device_id,
                                 const std::vector<int32_t>& modes, const uint8_t* profile) {
  texts->clear();
  const Broker& b = *broker_;
  if (b.WinsockStart != nullptr) b.WinsockStart();
  int32_t wait = 2;
  NetworkWait(&wait);
  const bool utf8 = TextsAreUtf8(device_id);
  int result = -1;
  bool finished = false;
  for (int32_t mode : modes) {
    if (finished) break;
    if (!OpenSession(mode, ipv4, ipx, profile)) continue;
    MgAnswer count;
    const int counted = ReadObject(ipv4, ipx, wait, kPageNameCount, "", mode, &count);
    if (counted == 2) {
      result = 2;  // no such table: done, without entries
      finished = true;
    } else if (counted != 0 || count.type != SNMP_TYPE_INTEGER) {
      // A count that fails in another way ends the whole call, and the remaining modes are not
      // tried.
      CloseSessions();
      result = -1;
      break;
    } else {
      const int32_t entries = std::clamp(count.number, 0, kLongestDeviceTable);
      result = 0;
      finished = true;
      for (int32_t n = 1; n <= entries; ++n) {
        MgAnswer answer;
        const int read = ReadObject(ipv4, ipx, wait, Oid(kPageNameColumn, n), "", mode, &answer);
        if (read == -1) {
          // This mode lost the device partway: its texts go, the next mode starts again.
          texts->clear();
          result = -1;
          finished = false;
          break;
        }
        if (read != 0) {
          // An error other than "no answer" ends the table but keeps the names read so far, and
          // its code becomes the result.
          result = read;
          break;
        }
        if (answer.type != SNMP_TYPE_OCTET_STRING) continue;
        // The extra zero byte ends the text even when the answer fills the whole value.
        char text[sizeof answer.value + 1] = {};
        std::memcpy(text, answer.value, static_cast<size_t>(answer.length));
        if (utf8) b.UTF8ToAnsi(text, static_cast<int32_t>(sizeof answer.value));
        texts->push_back(text);
      }
      if (result != 0 && result != -1) {
        CloseSessions();
        break;
      }
    }
    // Closes this mode's session before the next mode opens its own, and also after a complete
    // table.
    CloseSessions();
  }
  if (!finished && result == 0) result = -1;
  if (b.WinsockClose != nullptr) b.WinsockClose();
  return result;
}

}  // namespace unitconf
