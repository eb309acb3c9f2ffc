// systemd in place of the service control manager and the event log.
#include "platform/service_manager.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "internal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/replace_file.h"

namespace plat {
namespace {

// Drives systemd through two channels: the systemctl command for managing units, and datagrams to
// Unix sockets for readiness messages and journal entries. Creating, linking and deleting a unit
// change the unit folder first and then run daemon-reload, since systemd works from its loaded
// copy of the units. The state queries read the first line that systemctl prints, while the
// changing calls judge by its exit code and turn failures into error text. Environment variables
// can redirect the command, the unit folder and the journal socket.
constexpr char kDefaultUnitFolder[] = "/etc/systemd/system/";
constexpr char kSystemJournalSocket[] = "/run/systemd/journal/socket";

// A datagram to a Unix socket path; a leading '@' names an abstract socket.
bool SendDatagram(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that fills the whole array is refused too, so the zeroed address keeps a terminating
  // zero after the longest accepted path.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  // The length decides which bytes belong to the name. With the path at offset 2, "@abc" gives 2 +
  // 4 = 6 and its first byte becomes zero below; "/run/x" gives 2 + 6 + 1 = 9. Trailing zeros
  // counted into an abstract name would make it a different name.
  socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
  if (path[0] == '@') {
    address.sun_path[0] = '\0';
  } else {
    ++length;  // the terminating zero of a file path
  }
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const ssize_t sent = ::sendto(fd, data.data(), data.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), length);
  ::close(fd);
  return sent == ssize_t(data.size());
}

// One field of the journal's native protocol: "KEY=value\n", or the binary form (key, line
// end, 64-bit little-endian length, value, line end) for a value with a line end in it.
void AppendJournalField(std::string* datagram, const char* key, const std::string& value) {
  if (value.find('\n') == std::string::npos) {
    *datagram += std::string(key) + "=" + value + "\n";
    return;
  }
  *datagram += std::string(key) + "\n";
  uint64_t size = value.size();
  // Shifting puts the lowest byte first whatever the host's byte order: a size of 300 becomes
  // 0x2C, 0x01 and six zero bytes.
  for (int i = 0; i < 8; ++i) datagram->push_back(char((size >> (8 * i)) & 0xFF));
  *datagram += value + "\n";
}

std::string Systemctl() {
  const std::string forced = detail::EnvOrEmpty("PELORIN_SYSTEMCTL");
  return forced.empty() ? "systemctl" : forced;
}

// systemctl with the arguments; its first output line in *answer.
bool RunSystemctl(const std::vector<std::string>& arguments, std::string* answer, int* code) {
  std::vector<std::string> args = {Systemctl()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::string output;
  if (RunForOutput(args, &output, code) != 0) return false;
  // Without a line end, find gives npos and the whole output is the answer.
  if (answer != nullptr) *answer = output.substr(0, output.find('\n'));
  return true;
}

// Separates a systemctl that could not be run, reported as ENOENT, from one that ran and exited
// with a nonzero code, reported with the verb and that code, such as "systemctl start failed
// (0x5)".
bool SystemctlSucceeds(const std::vector<std::string>& arguments, std::string* error) {
  int code = 0;
  if (!RunSystemctl(arguments, nullptr, &code)) {
    if (error != nullptr) *error = SystemErrorText(ENOENT);
    return false;
  }
  if (code == 0) return true;
  if (error != nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, " (0x%x)", unsigned(code) & 0xFF);
    *error = "systemctl " + arguments.front() + " failed" + text;
  }
  return false;
}

std::string UnitFileName(const std::string& name) { return name + ".service"; }
std::string UnitPath(const std::string& name) { return ServiceUnitFolder() + UnitFileName(name); }

// A value of a unit file: '%' starts a specifier and '\' an escape, so both are doubled.
std::string UnitValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '\\') out += c;
    out += c;
  }
  return out;
}

// ExecStart's program, quoted so that blanks in the path stay in it.
std::string UnitCommand(const std::string& path) {
  std::string out = "\"";
  // The doubling comes before the quoting. The other way round, the backslash put before a quote
  // would itself be doubled, and the quote would end the program path early.
  for (char c : UnitValue(path)) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Unit files are read line by line, so a line break inside a value would begin a new directive.
// UnitText relies on this check having passed, also for the raw text in its comment lines.
bool HasLineBreak(const ServiceDefinition& d) {
  for (const std::string* text :
       {&d.name, &d.display_name, &d.description, &d.program_path, &d.working_folder, &d.user}) {
    if (text->find_first_of("\r\n") != std::string::npos) return true;
  }
  return false;
}

// With Type=notify, systemd counts the service as started only after its main process has sent
// "READY=1", which NotifyServiceManager can deliver.
std::string UnitText(const ServiceDefinition& d) {
  return "# " + d.display_name + " (" + d.name +
         ")\n"
         "# " +
         d.description +
         "\n"
         "[Unit]\n"
         "Description=" +
         UnitValue(d.display_name) +
         "\n"
         "After=network-online.target\n"
         "\n"
         "[Service]\n"
         "Type=notify\n"
         "NotifyAccess=main\n"
         "ExecStart=" +
         UnitCommand(d.program_path) +
         "\n"
         "WorkingDirectory=" +
         UnitValue(d.working_folder) +
         "\n"
         "User=" +
         UnitValue(d.user) +
         "\n"
         "SyslogIdentifier=" +
         UnitValue(d.name) +
         "\n"
         "\n"
         "[Install]\n"
         "WantedBy=multi-user.target\n";
}

}  // namespace

bool StartedByServiceManager() { return !detail::EnvOrEmpty("NOTIFY_SOCKET").empty(); }

bool NotifyServiceManager(const std::string& state) {
  // Outside a notifying service the variable is empty, SendDatagram refuses the empty path, and
  // the result is false.
  return SendDatagram(detail::EnvOrEmpty("NOTIFY_SOCKET"), state);
}

bool WriteJournal(const std::string& identifier, int priority, const std::string& message) {
  std::string socket = detail::EnvOrEmpty("PELORIN_JOURNAL_SOCKET");
  if (socket.empty()) socket = kSystemJournalSocket;
  std::string datagram;
  AppendJournalField(&datagram, "PRIORITY", std::to_string(priority));
  AppendJournalField(&datagram, "SYSLOG_IDENTIFIER", identifier);
  // A message of several lines takes the binary form here and stays one journal entry.
  AppendJournalField(&datagram, "MESSAGE", message);
  return SendDatagram(socket, datagram);
}

// Both results end in a slash, because UnitPath appends the file name directly.
std::string ServiceUnitFolder() {
  const std::string forced = detail::EnvOrEmpty("PELORIN_SYSTEMD_UNIT_DIR");
  return forced.empty() ? kDefaultUnitFolder : detail::WithTrailingSlash(forced);
}

bool ServiceManagerRuns() {
  std::string answer;
  int code = 0;
  if (!RunSystemctl({"is-system-running"}, &answer, &code)) return false;
  // The exit code is left out of the decision: systemctl also exits nonzero for a running but
  // "degraded" system.
  return !answer.empty() && answer != "offline";
}

bool ServiceUnitExists(const std::string& name) { return FileExists(UnitPath(name)); }

// Asks systemd which file it loaded the unit from, so it also finds units outside
// ServiceUnitFolder, where ServiceUnitExists does not look. Empty when systemctl fails or knows no
// file.
std::string ServiceUnitFile(const std::string& name) {
  std::string answer;
  int code = 0;
  if (!RunSystemctl({"show", "--property=FragmentPath", "--value", UnitFileName(name)}, &answer, &code) ||
      code != 0)
    return {};
  return answer;
}

bool CreateServiceUnit(const ServiceDefinition& definition, std::string* error) {
  if (definition.name.empty() || HasLineBreak(definition)) {
    if (error != nullptr) *error = SystemErrorText(EINVAL);
    return false;
  }
  if (ServiceUnitExists(definition.name)) {
    if (error != nullptr) *error = SystemErrorText(EEXIST);
    return false;
  }
  // Units are read by systemd and by anyone who asks; only the administrator writes them.
  if (ReplaceFileContents(UnitPath(definition.name), UnitText(definition),
                          FileAccess::kPublicRead) != 0) {
    if (error != nullptr) *error = SystemErrorText(errno != 0 ? errno : EIO);
    return false;
  }
  return SystemctlSucceeds({"daemon-reload"}, error);
}

bool LinkServiceUnit(const std::string& name, const std::string& unit_file, std::string* error) {
  // The path must be absolute, since a relative link target would be resolved from the unit folder
  // and not from the caller's working folder.
  if (name.empty() || unit_file.empty() || unit_file[0] != '/') {
    if (error != nullptr) *error = SystemErrorText(EINVAL);
    return false;
  }
  if (ServiceUnitExists(name)) {
    if (error != nullptr) *error = SystemErrorText(EEXIST);
    return false;
  }
  // symlink never replaces an existing name, so a unit that appears after the check above still
  // ends in an error.
  if (::symlink(unit_file.c_str(), UnitPath(name).c_str()) != 0) {
    if (error != nullptr) *error = SystemErrorText(errno);
    return false;
  }
  return SystemctlSucceeds({"daemon-reload"}, error);
}

bool DeleteServiceUnit(const std::string& name, std::string* error) {
  if (!ServiceUnitExists(name)) {
    if (error != nullptr) *error = SystemErrorText(ENOENT);
    return false;
  }
  // Runs while the unit file is still there, so that systemd can drop the links that enabled it. A
  // failure does not stop the deletion.
  SystemctlSucceeds({"disable", UnitFileName(name)}, nullptr);
  // Disabling a linked unit removes its link already.
  if (::unlink(UnitPath(name).c_str()) != 0 && errno != ENOENT) {
    if (error != nullptr) *error = SystemErrorText(errno);
    return false;
  }
  return SystemctlSucceeds({"daemon-reload"}, error);
}

bool ControlService(const std::string& verb, const std::string& name, std::string* error) {
  // With --no-block, true means that the stop was queued, not that the service has ended;
  // QueryServiceState shows kStopPending until it has.
  if (verb == "stop") return SystemctlSucceeds({"stop", "--no-block", UnitFileName(name)}, error);
  return SystemctlSucceeds({verb, UnitFileName(name)}, error);
}

ServiceState QueryServiceState(const std::string& name) {
  std::string answer;
  int code = 0;
  // Only a failure to run systemctl counts here. is-active exits nonzero for a stopped unit, so
  // the printed word decides and the code is ignored.
  if (!RunSystemctl({"is-active", UnitFileName(name)}, &answer, &code))
    return ServiceState::kUnknown;
  if (answer == "active" || answer == "reloading") return ServiceState::kRunning;
  if (answer == "activating") return ServiceState::kStartPending;
  if (answer == "deactivating") return ServiceState::kStopPending;
  if (answer == "inactive" || answer == "failed") return ServiceState::kStopped;
  return ServiceState::kUnknown;
}

// Joins the system's text and the number in hex: EEXIST, 17, gives "File exists (0x11)".
std::string SystemErrorText(int error_number) {
  char text[64];
  std::snprintf(text, sizeof text, " (0x%x)", unsigned(error_number));
  return std::string(std::strerror(error_number)) + text;
}

}  // namespace plat
