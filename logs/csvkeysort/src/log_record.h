// The record and field rules of the CSV logs that csvkeysort reorders.
//
// A record is one line, or several lines joined while a double-quoted part is open. A double
// quote opens a quoted part, which ends at the next double quote that is not immediately
// followed by another one. Fields are split at the commas outside quoted parts; a field keeps
// its quotes and the last field keeps the line end. Fields of 256 characters or more cannot
// be taken.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/csv_quote_scanner.h"

namespace keysort {

inline constexpr size_t kMaxRecordLength = 9999;  // characters of a record, line ends included
inline constexpr size_t kMaxFieldLength = 255;    // longest field that can be taken
// The empty quoted value: a further key field holding it matches any value.
inline constexpr std::string_view kEmptyQuoted = "\"\"";

// 0-based column positions; the first is the main key.
using KeyColumns = std::vector<int>;

// Follows the quote rule one character at a time, across the lines of a record.
using QuoteScanner = common::CsvQuoteScanner;

// The index just past the quoted part that opens at text[open] (a double quote); text.size()
// when the part stays open to the end.
size_t FindQuoteEnd(std::string_view text, size_t open);
// The index of the comma that ends the field beginning at start, or text.size().
size_t FindFieldEnd(std::string_view text, size_t start);
// The field at a 0-based position; none when the record has no such field or the field has
// more than kMaxFieldLength characters.
std::optional<std::string_view> GetField(std::string_view record, int position);

// True when at least one key field can be taken and is not empty.
bool HasKey(std::string_view record, const KeyColumns& keys);

// The further keys (all but the main key) of two records whose main keys are equal: each
// field must be taken on both sides, and the two fields are equal or one of them is the
// empty quoted value.
bool FurtherKeysMatch(std::string_view a, std::string_view b, const KeyColumns& keys);

// The whole key match: equal main keys and FurtherKeysMatch. A record whose main key field
// cannot be taken matches no record.
bool KeysMatch(std::string_view a, std::string_view b, const KeyColumns& keys);

}  // namespace keysort
