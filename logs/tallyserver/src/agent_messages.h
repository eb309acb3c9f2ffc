// The tally agent protocol to the byte: the command kinds and their message texts, the
// AgentCommand datagram, the payloads, the discovery broadcast and the identity data of the
// discovery and refresh replies. Everything read from a reply is checked against the bytes
// that arrived before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "agent_entry.h"

namespace tally {

enum class AgentCommandKind : int {
  kRefresh = 0,
  kCollectLogs = 1,
  kSetServer = 2,
  kSetSchedule = 4,
  kTestSilent = 5,
  kGetInfo = 6,
  kSetAll = 7,
  kSetNotification = 8,
  kSetSmtpSecurity = 9,
  kSetReport = 10,
};

// A whole datagram, terminator included, fits into this many bytes.
inline constexpr size_t kMaxDatagram = 4096;
// A discovery reply is read into a buffer of this size.
inline constexpr size_t kMaxDiscoveryReply = 1500;

inline constexpr char kDiscoverText[] = "AAGENTDISCOVER:";
inline constexpr char kRefreshText[] = "AAREFRESH:";
// SetAll to an agent of this version goes out as a schedule message with the schedule alone.
inline constexpr char kOldAgentVersion[] = "1.0";

const char* AgentMessageText(AgentCommandKind kind);
// Kinds that carry the dispatch's payload.
bool CarriesPayload(AgentCommandKind kind);

// message text, [host name length, host name], payload, 0. False (out untouched) when it
// would exceed kMaxDatagram or the host name is longer than a length byte.
bool BuildAgentDatagram(std::string_view text, const std::string& host_name,
                        std::string_view payload, std::string* out);
// "AAGENTDISCOVER:" + host name + 0.
std::string BuildDiscoveryBroadcast(const std::string& host_name);

// The schedule text split at "+", each item as a length byte and its characters. False for
// an item longer than a length byte.
bool EncodeSchedule(std::string_view schedule, std::string* encoded);
// SetServer payloads: a port change (address text "0" and the port text) and an address
// change (the address text alone); each length-prefixed text, then 0. False for a text
// longer than a length byte.
bool PortChangePayload(const std::string& port_text, std::string* payload);
bool AddressChangePayload(const std::string& address, std::string* payload);

struct AgentIdentity {
  std::string pc_name, address, location, contact, mac, version;
  bool address_too_long = false;  // L2 was 16 or more: the reading stopped after the name
  bool mac_too_long = false;      // L5 was 32 or more: the reading stopped after the contact
};
// Reads identity data (six length-prefixed texts). False when a length points beyond the
// data. Texts are cleaned as they may enter the agent list; the version is "1.0" when its
// length is 0 or above 15.
bool ReadIdentity(std::string_view data, AgentIdentity* identity);
// An entry that holds the identity, answered (status 1), with the enabled flag given; claim
// mark 0.
AgentEntry AnsweredEntry(const AgentIdentity& identity, uint8_t enabled);

// Whether an entry is served by a kind, and the trace of a skip ("" when served).
std::string SkipReason(AgentCommandKind kind, const AgentEntry& entry, int worker);

}  // namespace tally
