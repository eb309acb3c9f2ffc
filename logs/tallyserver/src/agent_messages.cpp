/*
 * Builds the outgoing datagrams and payloads of the agent protocol and reads the identity data
 * agents answer with. Variable texts travel as a length byte and the characters: AppendCounted
 * writes that form and ReadCounted reads it. Builders that can fail assemble a local string and
 * hand it over only on success. ReadIdentity turns reply bytes into an AgentIdentity,
 * AnsweredEntry turns that into a list entry, and SkipReason decides from kind and entry whether
 * an agent is passed over.
 */
#include "agent_messages.h"

namespace tally {

namespace {

constexpr size_t kMaxLengthByte = 255;
constexpr size_t kAddressLimit = 16;
constexpr size_t kMacLimit = 32;

// One length-prefixed text at data[*position]; false when it runs past the data.
bool ReadCounted(std::string_view data, size_t* position, size_t* length, std::string_view* text) {
  if (*position >= data.size()) return false;
  *length = static_cast<unsigned char>(data[*position]);
  ++*position;
  // The check above left at least one byte, so after the increment the subtraction cannot wrap.
  // With the bytes 5, 'a', 'b' the length 5 exceeds the 2 bytes left and the text is refused. The
  // position has moved past the length byte by then, so a caller must stop reading after a false.
  if (*length > data.size() - *position) return false;
  *text = data.substr(*position, *length);
  *position += *length;
  return true;
}

bool AppendCounted(const std::string& text, std::string* out) {
  // Refused before anything is appended, because the cast below would cut a size of 256 to a
  // length byte of 0.
  if (text.size() > kMaxLengthByte) return false;
  out->push_back(char(text.size()));
  *out += text;
  return true;
}

}  // namespace

const char* AgentMessageText(AgentCommandKind kind) {
  switch (kind) {
    case AgentCommandKind::kRefresh: return kRefreshText;
    case AgentCommandKind::kCollectLogs: return "AAGENTGET:";
    case AgentCommandKind::kSetServer: return "AAGENTSET:";
    case AgentCommandKind::kSetSchedule: return "AAGENTSCSET:";
    // The same request goes out as for kRefresh; the two kinds differ in SkipReason, which passes
    // over answered entries for this one.
    case AgentCommandKind::kTestSilent: return kRefreshText;
    case AgentCommandKind::kGetInfo: return "AAGETINFO:";
    case AgentCommandKind::kSetAll: return "AAGENTSETALL:";
    case AgentCommandKind::kSetNotification: return "AANOTIFICATIONSET:";
    case AgentCommandKind::kSetSmtpSecurity: return "AASMTPSECURITYSET:";
    case AgentCommandKind::kSetReport: return "AAREPORTSET:";
  }
  return "";
}

bool CarriesPayload(AgentCommandKind kind) {
  switch (kind) {
    case AgentCommandKind::kSetServer:
    case AgentCommandKind::kSetSchedule:
    case AgentCommandKind::kSetAll:
    case AgentCommandKind::kSetNotification:
    case AgentCommandKind::kSetSmtpSecurity:
    case AgentCommandKind::kSetReport:
      return true;
    default:
      return false;
  }
}

bool BuildAgentDatagram(std::string_view text, const std::string& host_name,
                        std::string_view payload, std::string* out) {
  std::string datagram(text);
  // An empty host name leaves out its length byte too, so the payload then follows the message
  // text directly.
  if (!host_name.empty() && !AppendCounted(host_name, &datagram)) return false;
  datagram += payload;
  datagram.push_back('\0');
  // Checked after the terminator is added: 4096 bytes pass, 4097 are refused.
  if (datagram.size() > kMaxDatagram) return false;
  *out = std::move(datagram);
  return true;
}

std::string BuildDiscoveryBroadcast(const std::string& host_name) {
  return std::string(kDiscoverText) + host_name + std::string(1, '\0');
}

bool EncodeSchedule(std::string_view schedule, std::string* encoded) {
  std::string out;
  size_t start = 0;
  // "0900+1730" becomes 4, "0900", 4, "1730", ten bytes in all. Empty items are kept as a single 0
  // byte, so an empty schedule encodes to one byte and "0900+" ends in a 0.
  while (true) {
    const size_t plus = schedule.find('+', start);
    const std::string item(schedule.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (!AppendCounted(item, &out)) return false;
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  *encoded = std::move(out);
  return true;
}

bool PortChangePayload(const std::string& port_text, std::string* payload) {
  std::string out;
  if (!AppendCounted("0", &out) || !AppendCounted(port_text, &out)) return false;
  // This 0 belongs to the payload; BuildAgentDatagram adds its own after it. Port text "5000"
  // gives 1, "0", 4, "5000", 0, which is 8 bytes.
  out.push_back('\0');
  *payload = std::move(out);
  return true;
}

bool AddressChangePayload(const std::string& address, std::string* payload) {
  std::string out;
  if (!AppendCounted(address, &out)) return false;
  out.push_back('\0');
  *payload = std::move(out);
  return true;
}

bool ReadIdentity(std::string_view data, AgentIdentity* identity) {
  AgentIdentity id;
  size_t position = 0, length = 0;
  std::string_view text;
  if (!ReadCounted(data, &position, &length, &text)) return false;
  id.pc_name = CleanAgentText(text, kPcNameWidth);
  if (position >= data.size()) return false;
  // The length byte is only looked at here, and ReadCounted reads it again below. A length of 16
  // or more still returns true with just the name filled, so a caller has to test address_too_long
  // before using the other fields.
  if (static_cast<unsigned char>(data[position]) >= kAddressLimit) {
    id.address_too_long = true;
    *identity = id;
    return true;
  }
  if (!ReadCounted(data, &position, &length, &text)) return false;
  id.address = CleanAgentText(text, kAddressWidth);
  if (!ReadCounted(data, &position, &length, &text)) return false;
  id.location = CleanAgentText(text, kLocationWidth);
  if (!ReadCounted(data, &position, &length, &text)) return false;
  id.contact = CleanAgentText(text, kContactWidth);
  if (position >= data.size()) return false;
  // The same early end for the MAC address: name, address, location and contact are filled, while
  // mac and version stay empty.
  if (static_cast<unsigned char>(data[position]) >= kMacLimit) {
    id.mac_too_long = true;
    *identity = id;
    return true;
  }
  if (!ReadCounted(data, &position, &length, &text)) return false;
  id.mac = CleanAgentText(text, kMacWidth);
  if (position >= data.size()) return false;
  const size_t version_length = static_cast<unsigned char>(data[position]);
  // An unusable version length is replaced without reading its text, so the bytes it announces
  // need not be there. A usable length still has to fit the data.
  if (version_length == 0 || version_length > kVersionWidth) {
    id.version = kOldAgentVersion;
  } else {
    if (!ReadCounted(data, &position, &length, &text)) return false;
    id.version = CleanAgentText(text, kVersionWidth);
  }
  *identity = id;
  return true;
}

AgentEntry AnsweredEntry(const AgentIdentity& identity, uint8_t enabled) {
  AgentEntry entry;
  entry.pc_name = identity.pc_name;
  entry.address = identity.address;
  entry.location = identity.location;
  entry.contact = identity.contact;
  entry.mac = identity.mac;
  entry.version = identity.version;
  entry.enabled = enabled;
  entry.status = kAnswered;
  entry.claim = 0;
  return entry;
}

std::string SkipReason(AgentCommandKind kind, const AgentEntry& entry, int worker) {
  const std::string number = std::to_string(worker);
  const std::string name = "(" + (entry.pc_name.empty() ? entry.address : entry.pc_name) + ")";
  switch (kind) {
    case AgentCommandKind::kRefresh:
      return std::string();
    case AgentCommandKind::kTestSilent:
      // Only entries that have not answered are tested.
      return entry.status == kAnswered ? "Thread(" + number + ") Skip unnecessary Agent test" + name
                                       : std::string();
    case AgentCommandKind::kGetInfo:
      return entry.enabled != 1 ? "Thread(" + number + ") Skip Disable Agent" + name : std::string();
    default:
      break;
  }
  // For the remaining kinds any enabled value other than 1 means a skip, and this is decided
  // before the version is looked at.
  if (entry.enabled != 1) return "Thread(" + number + ") Skip Disconnect Agent" + name;
  // Searching backwards from position 0 tests the first character only, so versions that begin
  // with 1 or 2 are skipped. "3.0" has to match whole; "3.1" is served.
  if (kind == AgentCommandKind::kSetNotification &&
      (entry.version == "3.0" || entry.version.rfind('1', 0) == 0 || entry.version.rfind('2', 0) == 0))
    return "Thread(" + number + ") Skip unnecessary Notification Param Set";
  return std::string();
}

}  // namespace tally
