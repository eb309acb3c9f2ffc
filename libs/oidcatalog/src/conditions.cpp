/*
 * Decides whether a catalog entry applies, for two notations. One reads positions separated by
 * bars and holds when at least one of the bytes they point to is 1; the other reads terms joined
 * by "&" and holds only when no term fails. Both take their numbers through Parse_Number11 and
 * treat null device data as nothing being on.
 */
#include "conditions.h"

#include <vector>

#include "common/number_text.h"
#include "common/tlv_list.h"

namespace catalog {
namespace {

constexpr int kMaxTerms = 10;
constexpr size_t kTermChars = 31;

// True when the capability list has an entry of the type with a value of at most 4 bytes
// whose first byte is 1.
bool CapabilityOn(const TlvList& list, uint8_t type) {
  int length = 0;
  uint8_t value[8] = {};
  length = 4;
  if (!list.Find(type, &length, value)) return false;
  return length >= 1 && value[0] == 1;
}

}  // namespace

int CheckCondition(const std::string& line, size_t bracket, const uint8_t* condition_bytes) {
  size_t end = line.find(',');
  size_t position = bracket + 1;
  bool holds = false;
  while (true) {
    int64_t index = Parse_Number11(line.c_str() + position);
    // One bad position spoils the whole condition, even after an earlier one held: "4[2|x],100"
    // gives -1 whatever byte 2 is.
    if (index < 0) return -1;
    if (condition_bytes && index < kConditionBytes && condition_bytes[index] == 1) holds = true;
    size_t bar = line.find('|', position);
    if (bar == std::string::npos || (end != std::string::npos && bar > end)) break;
    position = bar + 1;
  }
  return holds ? 1 : 0;
}

bool CheckTlvCondition(const std::string& condition, const uint8_t* capabilities) {
  std::vector<std::string> terms;
  size_t start = 0;
  while (static_cast<int>(terms.size()) < kMaxTerms) {
    size_t amp = condition.find('&', start);
    if (amp == std::string::npos) {
      terms.push_back(condition.substr(start, kTermChars));
      break;
    }
    std::string term = condition.substr(start, amp - start);
    if (term.size() <= kTermChars) terms.push_back(term);  // longer terms are dropped
    start = amp + 1;
  }
  uint8_t zeros[kCapabilityListSize] = {};
  TlvList list(capabilities ? capabilities : zeros, kCapabilityListSize);
  for (const std::string& term : terms) {
    if (term.empty()) continue;
    bool negated = term[0] == '!';
    int64_t number = Parse_Number11(term.c_str() + (negated ? 1 : 0));
    uint8_t type = static_cast<uint8_t>(number & 0xFF);
    // A term without a number is never on, so "x" fails the condition while "!x" passes.
    bool on = number >= 0 && CapabilityOn(list, type);
    if (negated ? on : !on) return false;
  }
  return true;
}

}  // namespace catalog
