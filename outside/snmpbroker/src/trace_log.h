// Optional request trace (StartLog / EndLog): one line per request with the agent, the
// operation, the number of entries and the result. Communities and keys are never written.
#pragma once

#include <string>

namespace snmpbroker {

bool OpenTrace(const char* path);
void CloseTrace();
void TraceRequest(const std::string& address, int version, int operation, size_t entries, int result);

}  // namespace snmpbroker
