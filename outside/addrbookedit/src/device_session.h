// The device's web interface as addrbookedit uses it: one settings session as "admin", the
// speed-dial address book read or written in it, and the session deleted afterwards.
#pragma once

#include <string>

namespace addrbook {

// Outcome of a request sequence.
enum class WebResult { kDone, kPasswordRefused, kNoAnswer, kRefused };

// Reads the speed-dial address book (the device's XML as it is).
WebResult ReadSpeedDials(const std::string& address, const std::string& password, std::string* xml);
// Replaces the speed-dial address book with the XML.
WebResult WriteSpeedDials(const std::string& address, const std::string& password, const std::string& xml);

}  // namespace addrbook
