// The older combined layout of "foldlist.dat", which kept the log settings in its first lines:
// line 1 a comma-separated settings line (its field 6 the refresh time), line 2
// "FILE_FORMATV3" in the third version, lines 3 to 16 further settings, then the five groups
// of the current layout. The first load converts it into "foldlist.dat" and "LogSetting.ini".
#pragma once

#include <string>
#include <vector>

#include "log_device_list.h"
#include "log_settings.h"

namespace jobledger {

struct OldLayoutContent {
  LogSettings settings;  // the three credentials still in their stored (encrypted) form
  LogDeviceList list;
};

// The settings and the list of a file in the older layout (lines without their line ends).
OldLayoutContent ReadOldLayout(const std::vector<std::string>& lines);

}  // namespace jobledger
