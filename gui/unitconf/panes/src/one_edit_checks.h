// The one-edit pane's input checks, in their order: overlong texts, the name pair 351/352,
// host names (24, 120, 493), directory names through dncheck, the text pair of page 41,
// single-byte texts, the combined-length pairs, the length rules by GUI type, items 263,
// 264 and 262, IPv4 addresses (normalised) and IPv6 addresses through textconv. Each check
// that refuses shows its own message; the pane then puts the set value back.
#pragma once

#include <string>

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

struct OneEditEntry {
  LeafTreeNode* leaf = nullptr;
  InterTreeNode* page = nullptr;
  std::u16string key;
  std::u16string plain;    // may be rewritten (an IPv4 address) or emptied (item 536)
  std::u16string masked;
  bool maskedEntry = false;
};

enum class CheckEnd {
  kPassed,     // every check held: store the entry
  kRefused,    // a message was shown: put the set value back
  kRestore,    // put the set value back without a message
  kShowPlain,  // the plain text was set by the check: show it and stop
  kSilent,     // stop without a message and without touching the edit
};

CheckEnd RunOneEditChecks(OneEditEntry& entry);

// True when every character of the text is one byte in the ANSI code page.
bool IsSingleByteAnsi(const std::u16string& text);

}  // namespace unitconf
