// The agent programs the store starts after it changed an agent setting: `relaysend` and
// the web edition's `webagent` and `agentrecv` (from the web edition's "cgi-bin" folder).
// Every program gets its arguments as arguments, never through a shell, and is waited for.
#pragma once
#include <string>
#include <vector>

namespace prefstore {

// The web edition's folder ("Install Dir" of its key); false when it is not installed or
// the value is empty, in which case nothing is started.
bool WebEditionFolder(std::string* folder);

// Runs a program of the web edition's "cgi-bin" folder with its arguments and waits for it.
// 0 when it ran and ended, -1 when the program is missing, could not be started or the
// wait failed.
int RunWebProgram(const std::string& web_folder, const char* program,
                  const std::vector<std::string>& arguments);
// The same for a program of the store's own program folder.
int RunLocalProgram(const char* program, const std::vector<std::string>& arguments);

// A dotted IPv4 text of at most 15 characters with four numbers of at most 255.
bool IsDottedIPv4(const char* text);

}  // namespace prefstore
