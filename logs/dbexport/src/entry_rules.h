// Which template entries a run converts, and with which generator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sql_template.h"

namespace sqlexport {

// The output names the maintenance rule looks for (a substring test).
inline constexpr char kMaintenanceLatest[] = "maintenance_latest";
inline constexpr char kMaintenanceAll[] = "maintenance_all";

// Without "-o" or "-z" the "maintenance_all" scripts are left out; "-o" leaves out the
// "maintenance_latest" ones instead; "-z" leaves out both. An entry without an output name
// is left out too.
bool IsEntrySkipped(const std::optional<std::string>& output_name, bool option_o, bool option_z);

enum class Generator { kNone, kPlain, kPartial };

// By the entry's input type and partial flag and the input's first line (up to its line
// feed): entries of type "Single" or "Multi" without partial tables expect the table-data
// marker as their first line, partial ones a line with a comma.
Generator ChooseGenerator(const SqlTemplate& entry, std::string_view first_line);

}  // namespace sqlexport
