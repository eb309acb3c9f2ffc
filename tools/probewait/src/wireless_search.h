// The wireless network search: check that the network card can search, start the search,
// wait until it reports how many networks it found, and append each network's columns to
// the output file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "probe_context.h"
#include "probe_options.h"

namespace probewait {

// A device reports at most this many networks, and a search reads at most this many
// columns; more networks are not read, more columns are a bad command line.
inline constexpr int32_t kMaxNetworks = 255;
inline constexpr size_t kMaxColumns = 255;
// A text value of the output is shorter than 34 bytes.
inline constexpr size_t kMaxColumnText = 33;

int RunWirelessSearch(ProbeContext& context, const ProbeOptions& options);

// The column item ids of "-in": numbers separated by "|", negative numbers skipped.
std::vector<int32_t> ParseColumnIds(const std::string& text);

// One output line for a column's answer; empty for types other than INTEGER and text.
std::string ColumnLine(int32_t item_id, int32_t row, const OidMessEntry& answer);

}  // namespace probewait
