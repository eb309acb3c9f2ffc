// AgentEntry: one client PC whose print-log agent the server looks after, and its line in
// "agentlist.dat": eight comma-separated fields, the texts in double quotes, the enabled flag
// and the status as bare digits, each line ending with CR LF:
//
//   "PC name","address","location","contact",enabled,status,"MAC address","version"
//
// Texts never hold a double quote or a control character: every text that enters the list
// (from a reply, an argument or a file) is cleaned first, so every line can be read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

inline constexpr size_t kPcNameWidth = 255;
inline constexpr size_t kAddressWidth = 15;
inline constexpr size_t kLocationWidth = 255;
inline constexpr size_t kContactWidth = 255;
inline constexpr size_t kMacWidth = 31;
inline constexpr size_t kVersionWidth = 15;
// The MAC address texts compared when two entries are matched ("00:11:22:33:44:55").
inline constexpr size_t kMacCompareLength = 17;

// Claim marks of the dispatch: to be served by the next command, not selected; any other
// value is the number of the worker that served the entry.
inline constexpr int32_t kClaimToDo = -1;
inline constexpr int32_t kClaimNotSelected = 99;

enum AgentStatus : uint8_t { kNoAnswer = 0, kAnswered = 1, kReplyError = 2 };

struct AgentEntry {
  std::string pc_name;
  std::string address;
  std::string location;
  std::string contact;
  std::string mac;
  int32_t claim = 0;
  uint8_t enabled = 1;
  uint8_t status = kNoAnswer;
  std::string version;
};

// The text as it may enter the list: a double quote becomes a single quote, every control
// character a blank, and the text is cut to the field's width.
std::string CleanAgentText(std::string_view text, size_t width);

// The file line of an entry, CR LF included.
std::string FormatAgentLine(const AgentEntry& entry);

enum class AgentLineRead { kEntry, kNotAnEntry, kMalformed };
// Reads one line (its line end may be present). kNotAnEntry for a line that does not begin
// with a double quote; kMalformed when a separator is missing.
AgentLineRead ParseAgentLine(std::string_view line, AgentEntry* entry);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// The text in lower case: the key of the lookups that ignore case.
std::string LowerCase(std::string_view text);
// strcasecmp order of two texts.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tally
