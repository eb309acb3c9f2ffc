// The store's record of what it had to do on its own: a damaged settings file kept aside
// and what took its place. One line per event in "settings_events.log" in the user folder,
// so that an administrator can see why settings changed without anyone asking for it.
#pragma once
#include <string>

namespace prefstore {

inline constexpr char kStoreEventsFileName[] = "settings_events.log";

// Appends "<local date and time> <text>" to the record (its last lines are kept; the file
// never grows without bound). Best effort: a record that cannot be written is not an error
// of the operation that reported it.
void RecordStoreEvent(const std::string& text);

// Gives a damaged file a name of its own beside it ("<stem>_damaged_<time>[_n]<extension>"),
// leaving its bytes untouched, and returns that name; empty when it could not be moved.
std::string KeepDamagedFileAside(const std::string& name);

}  // namespace prefstore
