// The MIB resource file "idmib.dat" of the installation folder: how the coded values of
// GUI type 25 (a hex text of type-length-value entries that a device hands out as one
// object) are shown as readable lines: one line per entry, its label, its value as a number
// in a chosen format or as a text of a value table, and its unit.
//
// Layout (text, read again on every call):
//   two lines of comment, then groups: a line "<OID>", the group line
//   "<group id = item id>,<1: the entries carry a valid byte>,<name>", and item lines up to
//   a line starting with "<", an empty line or the end:
//   "<type, hex>,<label id>,<unit id>,<lookup item>,<lookup type or format, hex>,<n>,
//    <value>,<text id> (n pairs)".
// Format 1: tenths with one decimal (a number of 0 or 1 is first replaced by the type-0x41
// number of item 20022 in the same result file); 2: "high.low" of a two-byte value;
// 3: hundredths ("%d.%02d"); any other: decimal.
#pragma once

#include <cstdint>
#include <string>

namespace unitconf {

inline constexpr char kMibResourceFileName[] = "idmib.dat";
// The formatted text is cut at this length.
inline constexpr size_t kLongestMibText = 2048;

// The readable text of the coded value `coded` of item `item_id`; lookups of other items'
// numbers read the page's result file `result_file` (user folder). Empty when the file has
// no group of the item or the value is empty; " \r\n" when no entry gave a line. 0.
int FormatMibData(const std::string& result_file, int32_t item_id, const std::string& coded,
                  std::string* output);

}  // namespace unitconf
