/*
 * Turns the command line into an ExportOptions and fetches the password from a file or standard
 * input when asked. ReadModes picks out three mode flags; ReadOptions accepts the same three
 * without acting on them and matches the other arguments against tables that point at the fields
 * to fill. Values that depend on several options, and the password, are settled after the last
 * argument, so the order of the options does not matter to them.
 */
#include "export_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/program_start.h"
#include "common/user_folder.h"

namespace sqlexport {

namespace {

constexpr size_t kTemplatePathLimit = 512;
constexpr size_t kMailTextLimit = 511;     // server, recipient, sender
constexpr size_t kLoginTextLimit = 255;    // user, password, POP server, domain
constexpr size_t kNumberChars = 31;
constexpr char kPasswordFromInput[] = "-";

// The leading decimal number of at most kNumberChars characters; 0 without one.
int ReadNumber(const std::string& text) {
  // strtol stops at the first character that is not part of the number, so "25x" gives 25. Values
  // beyond int are clamped: "99999999999" gives INT_MAX.
  std::string digits = text.substr(0, kNumberChars);
  long value = std::strtol(digits.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The first line of the stream, without its line end. false when nothing can be read or the
// line is longer than the password limit.
bool ReadSecretLine(std::FILE* stream, std::string* secret) {
  // Room for 255 characters, CR, LF and the terminating null, so the longest password fits with
  // either line end.
  char line[kLoginTextLimit + 3] = {};
  if (stream == nullptr || std::fgets(line, sizeof line, stream) == nullptr) return false;
  size_t length = std::strcspn(line, "\r\n");
  // The line is whole if a line end was found or the stream ended; otherwise fgets stopped at a
  // full buffer. This must be worked out before the wipe below clears the buffer.
  const bool complete = line[length] != '\0' || std::feof(stream);
  secret->assign(line, length);
  // A plain memset just before the buffer goes out of use may be optimized away; this call is not.
  explicit_bzero(line, sizeof line);
  return complete && length <= kLoginTextLimit;
}

// The password file must belong to this user and be closed to everyone else.
bool ReadPasswordFile(const std::string& name, std::string* secret, std::string* error) {
  const std::string path = common::UserFolderPathOf(name);
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_CLOEXEC keeps the
  // descriptor from programs started later.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *error = "the password file " + path + " cannot be opened";
    return false;
  }
  struct stat st;
  // Checks the open descriptor rather than the path, so the file checked is the one that is read.
  // The mask 077 covers the group and other bits: mode 0600 passes, while 0640 leaves 040 and is
  // refused.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    close(fd);
    *error = "the password file " + path + " must be a file of this user that no one else can read";
    return false;
  }
  // On success the stream takes over the descriptor and fclose closes both; on failure it must
  // still be closed by hand.
  std::FILE* file = fdopen(fd, "r");
  if (file == nullptr) {
    close(fd);
    *error = "the password file " + path + " cannot be read";
    return false;
  }
  const bool read = ReadSecretLine(file, secret);
  std::fclose(file);
  if (!read) *error = "the password file " + path + " holds no password of at most 255 characters";
  return read;
}

}  // namespace

// Compares every argument wherever it stands, even one that follows an option as its value.
ExportOptions ReadModes(const std::vector<std::string>& args) {
  ExportOptions options;
  for (const std::string& arg : args) {
    if (arg == "-ver") options.version = true;
    if (arg == "-d2") options.full_mail = true;
    if (arg == "-p3") options.product = true;
  }
  return options;
}

// Fills *options in place, so a field whose option is not given keeps the caller's value. On false
// *error holds the reason and *options may be partly filled.
bool ReadOptions(const std::vector<std::string>& args, std::FILE* standard_input,
                 ExportOptions* options, std::string* error) {
  struct TextOption {
    const char* name;
    std::optional<std::string>* value;
    size_t limit;
  };
  // These two are not options of the result as they stand: they are resolved to a file after the
  // loop.
  std::optional<std::string> template_path, password_file;
  const TextOption texts[] = {
      {"-f", &template_path, kTemplatePathLimit},
      {"-s", &options->server, kMailTextLimit},
      {"-a", &options->recipient, kMailTextLimit},
      {"-r", &options->sender, kMailTextLimit},
      {"-user", &options->user, kLoginTextLimit},
      {"-password", &options->password, kLoginTextLimit},
      {"-password_file", &password_file, kTemplatePathLimit},
      {"-popserv", &options->pop_server, kLoginTextLimit},
      {"-domain", &options->ntlm_domain, kLoginTextLimit},
  };
  struct NumberOption {
    const char* name;
    int* value;
  };
  const NumberOption numbers[] = {
      {"-l", &options->language},        {"-p", &options->port},
      {"-auth", &options->auth_method},  {"-popport", &options->pop_port},
      {"-timeout", &options->timeout},   {"-s_encryption", &options->smtp_encryption},
      {"-p_encryption", &options->pop_encryption},
  };
  struct FlagOption {
    const char* name;
    bool* value;
    bool given = true;  // what the option sets; of "-s_cert" and "-s_nocert" the last counts
  };
  bool mail_asked = false, no_table_lines = false;
  const FlagOption flags[] = {
      {"-n", &no_table_lines},  {"-m", &mail_asked},
      {"-o", &options->option_o}, {"-z", &options->option_z},
      {"-apop", &options->apop},
      {"-s_cert", &options->smtp_certificate_check}, {"-s_nocert", &options->smtp_certificate_check, false},
      {"-p_cert", &options->pop_certificate_check}, {"-p_nocert", &options->pop_certificate_check, false},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but comes last counts as known and changes nothing.
    const bool has_value = i + 1 < args.size();
    bool known = arg == "-ver" || arg == "-d2" || arg == "-p3";
    for (const FlagOption& flag : flags) {
      if (arg == flag.name) {
        *flag.value = flag.given;
        known = true;
      }
    }
    for (const NumberOption& number : numbers) {
      if (arg != number.name) continue;
      known = true;
      // Stepping i consumes the value, so in "-p 25 -n" the next round starts at "-n". arg still
      // refers to the option's name, so the value is not matched against the tables.
      if (has_value) *number.value = ReadNumber(args[++i]);
    }
    for (const TextOption& text : texts) {
      if (arg != text.name) continue;
      known = true;
      if (!has_value) continue;
      const std::string& value = args[++i];
      // A text over its limit ends the reading at once instead of being cut short.
      if (value.size() > text.limit) {
        *error = std::string("the value of ") + text.name + " is longer than " +
                 std::to_string(text.limit) + " characters";
        return false;
      }
      *text.value = value;
    }
    // An unknown argument is collected, not refused; the one after it is examined as an option in
    // its own right.
    if (!known) options->unknown.push_back(arg);
  }

  if (template_path) options->template_path = common::CommandLineFile(*template_path);
  options->table_lines = !no_table_lines;
  // "-m" alone does not turn mail on: a server and a recipient must be there too.
  options->mail = mail_asked && options->server && options->recipient;
  if (options->ntlm_domain) options->ntlm = true;
  // The password file comes first: when it is given, "-password" is overwritten, and standard
  // input is not read even for "-".
  if (password_file) {
    std::string secret;
    if (!ReadPasswordFile(common::CommandLineFile(*password_file), &secret, error)) return false;
    options->password = std::move(secret);
  } else if (options->password && *options->password == kPasswordFromInput) {
    std::string secret;
    if (!ReadSecretLine(standard_input, &secret)) {
      *error = "no password of at most 255 characters on standard input";
      return false;
    }
    options->password = std::move(secret);
  }
  return true;
}

}  // namespace sqlexport
