// The parameter file of "-set": exactly one NotificationParamsRecord that the console wrote
// into a temporary file. It is read whole and deleted, also when it is too short.
#pragma once

#include <string>

#include "alertcore/notification_params_record.h"

namespace alertrun {

// true when the file held a whole record; the file is gone afterwards in any case once it
// could be opened.
bool ReadParameterFile(const std::string& path, NotificationParamsRecord* record);

}  // namespace alertrun
