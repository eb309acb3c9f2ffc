// The ".not" file of an administrator in the notification folder: header, name, filter
// name, mail address, the option line with the ignored-error patterns, one line per status
// kind, then the remembered state of every watched device.
#pragma once

#include <string>

#include "notification_admin.h"

namespace alertcore {

inline constexpr char kAdminFileExtension[] = ".not";

// Writes the file's text. drum_once: the registry's drum-once option (version "1.3" and the
// drums' pending counts).
std::string FormatAdminFile(const NotificationAdmin& admin, bool drum_once);

// Reads a file's text into an administrator that holds the defaults; false when the file
// does not follow the format (the administrator is then not usable). The filter and address
// checks that switch SendMailMode off are the caller's.
bool ParseAdminFile(const std::string& text, bool drum_once, NotificationAdmin* admin);

// The administrator's file name in the notification folder, made from its name: '%', path
// separators, control characters, a leading '.' and every '.' next to another are
// written as %XX, so that the file always lies inside the folder. A name whose file name
// would be too long for the file system keeps its beginning and gets a hash of the whole.
std::string AdminFileName(const std::string& name);

}  // namespace alertcore
