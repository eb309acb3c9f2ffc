// The command line of dbexport (README.md): options compared exactly, a value in the next
// argument, the last of an option given twice counting; other arguments are ignored.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sqlexport {

inline constexpr char kVersion[] = "1.41";
inline constexpr char kDefaultTemplate[] = "sqltemp.dat";

struct ExportOptions {
  // First pass.
  bool version = false;     // "-ver"
  bool full_mail = false;   // "-d2": server check, then SendMailEx with every login setting
  bool product = false;     // "-p3": the product's log-run names and subjects
  // Second pass.
  std::string template_path = kDefaultTemplate;  // "-f"
  bool table_lines = true;                       // off with "-n"
  bool mail = false;                             // "-m", and a server and a recipient given
  bool option_o = false;
  bool option_z = false;
  std::optional<std::string> server;     // "-s"
  std::optional<std::string> recipient;  // "-a"
  std::optional<std::string> sender;     // "-r"
  int language = 0;                      // "-l"
  int port = 25;                         // "-p"
  int auth_method = 0;                   // "-auth"
  std::optional<std::string> user;       // "-user"
  std::optional<std::string> password;   // "-password" (text, "-" for standard input), "-password_file"
  std::optional<std::string> pop_server; // "-popserv"
  int pop_port = 110;                    // "-popport"
  int timeout = 30;                      // "-timeout": of the server check
  bool apop = false;                     // "-apop"
  std::optional<std::string> ntlm_domain;  // "-domain", which sets the NTLM flag
  bool ntlm = false;
  int smtp_encryption = 0;               // "-s_encryption"
  // The servers' certificates are checked unless the command line turns the check off: a
  // login never goes to a peer nobody vouched for by default.
  bool smtp_certificate_check = true;    // "-s_cert"; off with "-s_nocert"
  int pop_encryption = 0;                // "-p_encryption"
  bool pop_certificate_check = true;     // "-p_cert"; off with "-p_nocert"
  std::vector<std::string> unknown;      // arguments that are no option (ignored)
};

// "-ver", "-d2" and "-p3", looked for in every argument before anything else is done.
ExportOptions ReadModes(const std::vector<std::string>& args);

// The other options into *options. The password comes from the command line, from standard
// input ("-password -": its first line) or from a file only its owner can read
// ("-password_file"). The names of "-f" and "-password_file" are the caller's
// (common::CommandLineFile). Arguments that are no option go to options->unknown.
// false with *error set when a value is longer than its limit or the
// password cannot be had.
bool ReadOptions(const std::vector<std::string>& args, std::FILE* standard_input,
                 ExportOptions* options, std::string* error);

}  // namespace sqlexport
