// The text that stands for "no password" in the stored mail server settings of the
// notification manager: it is stored and read like any password while none has been set,
// the console's mail server dialog shows it and takes it back as "no new password entered",
// and the mail library is handed an empty password in its place. Eight characters.
#pragma once

inline constexpr char kMailPasswordPlaceholder[] = "********";
static_assert(sizeof kMailPasswordPlaceholder == 9);
