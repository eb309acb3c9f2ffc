/*
 * Turns the entries of a discovery answer into a one-byte flag by looking at MAC prefixes, object
 * ids and numbers. The answer kind selects which entries are consulted and in which order of
 * precedence. The flag is 255 until a rule sets it, and it is separate from the return value: a
 * call can return -1 and still have set a flag.
 */
#include "maker_flag.h"

#include <cstring>
#include <string>

#include "common/maker_identity.h"

namespace prefstore {
namespace {

constexpr int kKindOid = 1;
constexpr int kKindMac = 2;
constexpr int kKindSecondMac = 6;
constexpr int kKindNumber = 9;

bool StartsWithMakerPrefix(const MakerAnswerEntry& e) { return IsMakerMacPrefix(e.value); }

std::string ValueText(const MakerAnswerEntry& e) {
  // The length is bounded by the array size, so a value that fills its array without a terminating
  // zero is read no further than its end.
  return std::string(reinterpret_cast<const char*>(e.value), strnlen(reinterpret_cast<const char*>(e.value), sizeof e.value));
}

// A sysObjectID answer lies in a vendor's subtree (whole arcs compared).
bool IsUnder(const MakerAnswerEntry& e, const char* subtree) {
  return IsObjectIdUnder(ValueText(e), subtree);
}

const MakerAnswerEntry* FirstOfKind(int kind, int count, const MakerAnswerEntry* entries) {
  for (int i = 0; i < count; ++i) {
    if (entries[i].kind == kind) return &entries[i];
  }
  return nullptr;
}

// The number 24 in the first number entry marks an answer that is not a device's.
int NumberCheck(int count, const MakerAnswerEntry* entries) {
  const MakerAnswerEntry* e = FirstOfKind(kKindNumber, count, entries);
  return (e != nullptr && e->number == 24) ? -1 : 0;
}

}  // namespace

int ClassifyMakerAnswer(int kind, int count, const MakerAnswerEntry* entries, uint8_t* flag) {
  // These rejections leave *flag untouched; from here on it is overwritten in every case.
  if (flag == nullptr || count < 3 || entries == nullptr) return -1;
  *flag = 255;
  switch (kind) {
    case 0: {
      if (const MakerAnswerEntry* mac = FirstOfKind(kKindMac, count, entries)) {
        *flag = StartsWithMakerPrefix(*mac) ? 1 : 3;
      }
      return NumberCheck(count, entries);
    }
    // The MAC entry is judged first and the object id may then override it. A print-server id (2)
    // or the 641 subtree (4) replaces a 1 from the MAC prefix, while the 11 subtree (3) and
    // unknown ids (0) do not.
    case 1: {
      if (const MakerAnswerEntry* mac = FirstOfKind(kKindMac, count, entries)) {
        if (StartsWithMakerPrefix(*mac)) *flag = 1;
      }
      if (const MakerAnswerEntry* oid = FirstOfKind(kKindOid, count, entries)) {
        const std::string text = ValueText(*oid);
        if (text == kMakerPrintServerObjectIds[0] || text == kMakerPrintServerObjectIds[1]) {
          *flag = 2;
        } else if (IsUnder(*oid, kVendor11Subtree)) {
          if (*flag != 1) *flag = 3;
        } else if (IsUnder(*oid, kVendor641Subtree)) {
          *flag = 4;
        } else if (*flag != 1) {
          *flag = 0;
        }
      }
      return NumberCheck(count, entries);
    }
    // Only the object id counts here; the number entries are not checked.
    case 2: {
      if (const MakerAnswerEntry* oid = FirstOfKind(kKindOid, count, entries)) {
        *flag = IsUnder(*oid, kVendor641Subtree) ? 4 : 0;
      }
      return 0;
    }
    case 3:
      *flag = 1;
      return 0;
    // Unlike kinds 0 and 1, this kind requires the number 24, and in any number entry, not just
    // the first. Without it the result is -1 and the flag stays 255.
    case 4: {
      bool vendor_text = false, number_24 = false;
      for (int i = 0; i < count; ++i) {
        if (entries[i].kind == kKindOid && IsUnder(entries[i], kVendor11Subtree)) {
          vendor_text = true;
        }
        if (entries[i].kind == kKindNumber && entries[i].number == 24) number_24 = true;
      }
      if (!number_24) return -1;
      *flag = vendor_text ? 3 : 0;
      // The maker's own device behind its loopback interface: its interface-2 MAC carries
      // the maker's prefix, as the status check then finds it.
      if (const MakerAnswerEntry* mac = FirstOfKind(kKindSecondMac, count, entries)) {
        if (StartsWithMakerPrefix(*mac)) *flag = 1;
      }
      return 0;
    }
    default:
      return -1;
  }
}

}  // namespace prefstore
