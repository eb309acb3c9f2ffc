// The settings of one run, from "server.ini". At every start the server writes back its own
// default for every key that is missing (texts: missing or empty; numbers: missing, not a
// number, 0 where 0 is not allowed, or out of range), then uses the values.
#pragma once

#include <string>

#include "serverini/server_ini.h"
#include "server_trace.h"

namespace tally {

inline constexpr char kServerVersion[] = "3.15";

// Two addresses of the discovery that are settings of the installation, read from [SERVER]
// and never written: where the discovery broadcast goes and the local address its reply
// socket binds (also the source of the broadcast, so that agents answer where we listen).
inline constexpr char kBroadcastAddressKey[] = "Discovery Broadcast Address";
inline constexpr char kBindAddressKey[] = "Discovery Bind Address";
inline constexpr char kDefaultBroadcastAddress[] = "255.255.255.255";
inline constexpr char kDefaultBindAddress[] = "0.0.0.0";

struct ServerSettings {
  bool name_resolution = true;
  int thread_limit = 15;
  int broadcast_timeout = 5;
  int connection_timeout = 3;
  int discovery_port = 11563;
  std::string broadcast_address = kDefaultBroadcastAddress;
  std::string bind_address = kDefaultBindAddress;
};

// Writes "Version", switches tracing on as "Get Log" says (writing "Get Log" and "Log File"
// when "Get Log" is missing), and reads and defaults every key of the server's table in its
// order. default_trace_path: "server.log" of the tally folder.
ServerSettings PrepareServerSettings(CServerIni* ini, const std::string& default_trace_path,
                                     const TallyPaths& paths, ServerTrace* trace);

// "Port Number", read again for every agent: 11562 when missing or not a port.
int ReadAgentPort(CServerIni* ini);

// The value of a number key as its text is stored, or the default (written back) when the
// stored text is missing, not a number, 0 while 0 is outside the range, or out of range.
int ReadCheckedNumber(CServerIni* ini, int key, int entry, int default_value, int lowest,
                      int highest);
// The value of a text (or ON/OFF) key, or the default (written back) when missing or empty.
std::string ReadCheckedText(CServerIni* ini, int key, int entry, const std::string& default_text,
                            bool* was_missing = nullptr);

}  // namespace tally
