/*
 * Turns agent records into text lines and back, and supplies the case-blind comparisons used for
 * matching and sorting them. CleanAgentText runs both when a line is written and when one is read,
 * so inside a written line a double quote can only be a separator. That lets ParseAgentLine find
 * the fields by searching for quotes, with no escape handling.
 */
#include "agent_entry.h"


#include <algorithm>
#include <cctype>

namespace tally {

std::string CleanAgentText(std::string_view text, size_t width) {
  // The width counts bytes. Each replacement below swaps one byte for one, so the result cannot
  // outgrow the cut.
  std::string clean(text.substr(0, width));
  for (char& c : clean) {
    // As a signed char, a byte from 0x80 up would be negative, pass the test for control
    // characters and be blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') c = '\'';
    else if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return clean;
}

std::string FormatAgentLine(const AgentEntry& e) {
  auto quoted = [](const std::string& text, size_t width) {
    return "\"" + CleanAgentText(text, width) + "\"";
  };
  // The flag and the status must stay one digit each, because the reader finds them by fixed
  // offsets.
  return quoted(e.pc_name, kPcNameWidth) + "," + quoted(e.address, kAddressWidth) + "," +
         quoted(e.location, kLocationWidth) + "," + quoted(e.contact, kContactWidth) + "," +
         std::to_string(e.enabled == 1 ? 1 : 0) + "," + std::to_string(std::min<int>(e.status, 2)) +
         "," + quoted(e.mac, kMacWidth) + "," + quoted(e.version, kVersionWidth) + "\r\n";
}

AgentLineRead ParseAgentLine(std::string_view line, AgentEntry* entry) {
  if (line.empty() || line[0] != '"') return AgentLineRead::kNotAnEntry;
  // Fields 1 to 3 end at quote-comma-quote, field 4 at quote-comma; the two digits stand two
  // and four places after that quote; fields 7 and 8 start three places after the character
  // before them and end at the next quote.
  size_t texts[4][2];
  size_t position = 1;
  for (int field = 0; field < 3; ++field) {
    const size_t end = line.find("\",\"", position);
    if (end == std::string_view::npos) return AgentLineRead::kMalformed;
    texts[field][0] = position;
    texts[field][1] = end;
    position = end + 3;
  }
  const size_t contact_end = line.find("\",", position);
  if (contact_end == std::string_view::npos) return AgentLineRead::kMalformed;
  texts[3][0] = position;
  texts[3][1] = contact_end;
  // With the quote that closes the contact at 30, the enabled digit is at 32, the status at 34 and
  // the MAC text starts at 37.
  const size_t enabled_at = contact_end + 2, status_at = contact_end + 4;
  const size_t mac_start = status_at + 3;
  if (mac_start > line.size()) return AgentLineRead::kMalformed;
  const size_t mac_end = line.find('"', mac_start);
  if (mac_end == std::string_view::npos) return AgentLineRead::kMalformed;
  const size_t version_start = mac_end + 3;
  if (version_start > line.size()) return AgentLineRead::kMalformed;
  const size_t version_end = line.find('"', version_start);
  if (version_end == std::string_view::npos) return AgentLineRead::kMalformed;

  auto text = [&](size_t begin, size_t end, size_t width) {
    return CleanAgentText(line.substr(begin, end - begin), width);
  };
  // Filled apart from *entry, so a malformed line leaves the caller's entry untouched. The claim
  // is not in the line and keeps its default.
  AgentEntry e;
  e.pc_name = text(texts[0][0], texts[0][1], kPcNameWidth);
  e.address = text(texts[1][0], texts[1][1], kAddressWidth);
  e.location = text(texts[2][0], texts[2][1], kLocationWidth);
  e.contact = text(texts[3][0], texts[3][1], kContactWidth);
  e.enabled = line[enabled_at] == '1' ? 1 : 0;
  e.status = line[status_at] == '0' ? kNoAnswer : line[status_at] == '1' ? kAnswered : kReplyError;
  e.mac = text(mac_start, mac_end, kMacWidth);
  e.version = text(version_start, version_end, kVersionWidth);
  *entry = e;
  return AgentLineRead::kEntry;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  // The shared length decides first, then the shorter text sorts ahead: "PC1" before "pc10", but
  // "pc10" before "PC9".
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace tally
