#include "fleetdesk/firmware/autoupdate/firmware_table.h"

#include <cstring>

#include "common/snmp_answer.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_trace.h"

namespace fleetdesk::autofirm {

namespace {

constexpr uint8_t kFormFeed = 0x0C;

// One session of one access mode; closed when it goes.
class TableSession {
 public:
  TableSession(const snmpreq::SnmpEntryPoints& snmp, int mode, const std::string& ipv4,
               const TableSessionInputs& inputs)
      : snmp_(snmp), v3_(mode == kAccessModeV3) {
    // Init2 signals failure with 0. Zeroing session_ then keeps Close from quitting a session that
    // was never opened.
    if (snmp_.Init2(inputs.write_community.c_str(), inputs.read_community.c_str(), SNMP_OP_GET,
                    SNMP_FAMILY_IPV4, 200, &session_) == 0) {
      session_ = 0;
      return;
    }
    if (v3_) {
      snmp_.SetSNMPVersionMG(3, session_);
      // V3 needs a profile; without one, or if it is refused, the session is closed at once and
      // IsOpen reports false.
      if (inputs.profile == nullptr || snmp_.SetSNMPAuthMG(inputs.profile, session_) == 0) {
        Close();
        return;
      }
    }
    snmp_.SetAddress(ipv4.c_str(), session_);
  }
  ~TableSession() { Close(); }
  // A copy would hold the same session number and quit it a second time.
  TableSession(const TableSession&) = delete;
  TableSession& operator=(const TableSession&) = delete;

  bool IsOpen() const { return session_ != 0; }

  // One request for line n: the manager's result, the entry filled on 0.
  int ReadLine(int n, int retry_wait, OidMessEntry* entry) {
    std::memset(entry, 0, sizeof *entry);
    std::snprintf(entry->oid, sizeof entry->oid, "%s%d", kFirmwareTableOid, n);
    entry->type = SNMP_TYPE_NULL;
    // The session is shared by all lines of the table, so the wait raised by an earlier line's
    // retries has to be put back to 1 s.
    snmp_.SetWaitTime(1, 0, session_);
    int result = Load(entry);
    // Two retries of a silent request, the first at 2 s and the second at the retry wait.
    for (int retry = 0; retry < 2 && result == SNMP_RESULT_NO_ANSWER; ++retry) {
      // With a retry wait of 5 the three attempts wait 1, 2 and 5 s; with a retry wait of 1 they
      // all wait 1 s.
      if (retry == 0 && retry_wait > 1) snmp_.SetWaitTime(2, 0, session_);
      if (retry == 1) snmp_.SetWaitTime(retry_wait, 0, session_);
      // Only the load is repeated; the request set by Load stays in place.
      result = v3_ ? snmp_.LoadMG(session_) : snmp_.Load(session_);
    }
    if (result != SNMP_RESULT_OK) return result;
    // The two calls report success in opposite ways: nonzero for GetValueExMG, 0 for GetValueEx.
    const bool fetched = v3_ ? snmp_.GetValueExMG(0, entry, session_) != 0 : snmp_.GetValueEx(0, entry, session_) == 0;
    if (!v3_) snmp_.OidMessClear(session_);
    return fetched ? SNMP_RESULT_OK : kTableFetchFailed;
  }

 private:
  int Load(const OidMessEntry* entry) {
    if (v3_) {
      snmp_.SetOidMessMG(entry, 1, session_);
      return snmp_.LoadMG(session_);
    }
    snmp_.SetOidMess(entry, 1, session_);
    return snmp_.Load(session_);
  }
  void Close() {
    if (session_ != 0) snmp_.Quit(session_);
    // Clearing the number makes a second Close harmless, as when the destructor runs after the
    // constructor has already closed.
    session_ = 0;
  }

  const snmpreq::SnmpEntryPoints& snmp_;
  bool v3_;
  int32_t session_ = 0;
};

// The value of an OCTET STRING answer up to its first CR, then its first LF.
std::string LineOf(const OidMessEntry& entry) {
  std::string value(common::AnswerValue(entry));
  if (size_t cr = value.find('\r'); cr != std::string::npos) value.resize(cr);
  if (size_t lf = value.find('\n'); lf != std::string::npos) value.resize(lf);
  return value;
}

// One access mode: the result, lines appended.
int ReadInMode(const snmpreq::SnmpEntryPoints& snmp, int mode, const std::string& ipv4,
               const TableSessionInputs& inputs, std::vector<std::string>* lines) {
  AutoFirmTrace(kTraceDetail, "%s GetDeviceInfo \"%s\"\n", ipv4.c_str());
  TableSession session(snmp, mode, ipv4, inputs);
  if (!session.IsOpen()) return SNMP_RESULT_NOT_PREPARED;
  OidMessEntry entry;
  for (int n = 1;; ++n) {
    // Skipped lines count towards the limit too, so the loop ends even if the device answers every
    // number.
    if (n > kMaxTableLines) return kTableTooLong;
    const int result = session.ReadLine(n, inputs.retry_wait, &entry);
    if (result != SNMP_RESULT_OK) {
      AutoFirmTrace(kTraceDetail, "%s SNMP Error \"%s\" status=%d\n", ipv4.c_str(), result);
      if (result == SNMP_RESULT_NO_SUCH_NAME) return n == 1 ? kTableMissing : kTableRead;
      return result;
    }
    // Other types and values starting with a form feed are passed over without ending the read.
    // The length is tested first so that an empty value's first byte is not examined.
    if (entry.type != SNMP_TYPE_OCTET_STRING || (common::AnswerValueLength(entry) > 0 && entry.value[0] == kFormFeed)) continue;
    std::string line = LineOf(entry);
    AutoFirmTrace(kTraceDetail, "%s MIB \"%s\" \"%s\"\n", entry.oid, line.c_str());
    lines->push_back(std::move(line));
  }
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Accepts plain ASCII from space to tilde; tabs and UTF-8 bytes fail, an empty value passes.
bool IsPrintable(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

// Only kTableNoAnswer moves on to the next mode; any other result, good or bad, is final. An empty
// mode list also gives kTableNoAnswer. Lines are appended, so the caller's earlier contents stay.
int GetDeviceInfo(const snmpreq::SnmpEntryPoints& snmp, const std::string& ipv4, const std::string& /*ipx*/,
                  std::vector<std::string>* lines, const std::vector<int>& modes,
                  const TableSessionInputs& inputs) {
  int result = kTableNoAnswer;
  for (int mode : modes) {
    result = ReadInMode(snmp, mode, ipv4, inputs, lines);
    if (result != kTableNoAnswer) return result;
  }
  return result;
}

// Fills a local record and moves it to the caller only on success, so a failed parse leaves *model
// as it was. Keys may come in any order, and unknown ones are ignored once their line has passed
// the format checks.
int ParseFirmwareInfoLines(const std::vector<std::string>& lines, AutoFirmModelInfo* model) {
  if (lines.empty()) return kParseUnusable;
  AutoFirmModelInfo read;
  bool seen_model = false, seen_serial = false, seen_spec = false, pair_completed = false;
  bool have_id = false, have_version = false;
  std::pair<std::string, std::string> pair;
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    const size_t equals = line.find('=');
    if (line.empty() || equals == std::string::npos) return kParseBadLine;
    // The split is at the first equals sign, so a value may contain more of them. The key is not
    // trimmed: "MODEL =X" gives "MODEL " and matches nothing.
    const std::string key = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    const size_t first = value.find_first_not_of('"');
    // Strips all quotes at both ends but keeps inner ones; a value of quotes alone becomes empty.
    value = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of('"') - first + 1);
    if (!IsPrintable(value)) return kParseUnusable;
    if (key == "MODEL") {
      read.model = value;
      seen_model = true;
    } else if (key == "SERIAL") {
      read.serial = value;
      seen_serial = true;
    } else if (key == "SPEC") {
      read.spec = value;
      seen_spec = true;
    } else if (key == "FIRMID" || key == "FIRMVER") {
      bool& have = key == "FIRMID" ? have_id : have_version;
      // A second FIRMID before its FIRMVER, or the reverse, would make the pairing ambiguous.
      if (have) return kParsePairRepeated;
      have = true;
      (key == "FIRMID" ? pair.first : pair.second) = value;
    }
    // Either half may come first. A pair with an empty half is dropped, yet the flags are still
    // reset so that the next pair starts afresh.
    if (have_id && have_version) {
      if (!pair.first.empty() && !pair.second.empty()) read.firmware.push_back(pair);
      pair_completed = true;
      have_id = have_version = false;
      pair = {};
    }
  }
  // MODEL, SERIAL and SPEC must appear but may be empty, while at least one pair must have both
  // halves filled.
  if (!seen_model || !seen_serial || !seen_spec || !pair_completed || read.firmware.empty()) return kParseUnusable;
  *model = std::move(read);
  return kParseOk;
}

}  // namespace fleetdesk::autofirm
