// The row colours of the configurator's device views, kept as six-digit hexadecimal texts
// ("rrggbb") in its profile section "unitconf Settings".
#pragma once

#include <cstdint>

namespace unitconf {

// The configurator's profile: the current user's registry key and the section (a subkey of
// it) that holds its settings.
inline constexpr char kProfileKey[] = "Software\\Quenmar\\unitconf";
inline constexpr char kProfileSection[] = "unitconf Settings";

// Row-colour indexes (GetStatusColorIndex gives them for a device).
enum RowColour : int {
  kRowDefault = 0,
  kRowNoConnect = 1,
  kRowReady = 2,
  kRowWarning = 3,
  kRowError = 4,
  kRowUnconfigured = 5,
};

// The colour of a row-colour index as red + green * 256 + blue * 65536, from the profile or
// its default; 0 for an index outside 0 to 5. The first two characters of the text are red,
// the next two green and the last two blue; a character that is not hexadecimal ends its
// number early ("zzzzzz" is black).
uint32_t GetColumnColor(int index);

}  // namespace unitconf
