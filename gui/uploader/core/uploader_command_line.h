// The update program's command line. Each switch is one argument that begins with "/" or "-"
// and the switch name (case-blind); an argument with blanks comes enclosed in double quotes
// (the command-line split takes them off):
//
//   /URL:<address>  /UN:<user name>  /PW:  /PXS:<proxy server>  /PXP:<proxy port>  /NEW
//
// "/PW:" has no value: the password follows on standard input (UTF-16LE, to its end).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uploader {

inline constexpr size_t kLongestAddress = 1500;
inline constexpr size_t kLongestUserName = 64;
inline constexpr size_t kLongestPassword = 64;
inline constexpr size_t kLongestProxyServer = 255;

struct UploaderCommandLine {
  std::string url;
  std::string user;
  std::string password;
  bool password_on_input = false;   // "/PW:" was given
  std::string proxy_server;         // kept, not passed on: httpkit takes the settings' proxy
  int32_t proxy_port = 0;
  bool use_proxy = false;           // set when a proxy server was given
  bool no_credentials = false;      // "/NEW": download without credentials
};

// The switches of the arguments (the program name excluded). Arguments that are no switch
// of this program are left to the window framework. false, with the reason in *error, when
// a value is longer than its limit or the port is not a decimal number.
bool ParseUploaderArguments(const std::vector<std::string>& args, UploaderCommandLine* out,
                            std::string* error);

// The password as the console writes it into standard input: UTF-16LE without terminator,
// read to its end, turned into the ANSI code page. A byte-order mark is skipped and the text
// ends at a zero character. false when it is longer than kLongestPassword characters.
bool DecodeInputPassword(const std::string& utf16le, std::string* password);

}  // namespace uploader
