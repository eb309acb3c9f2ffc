// Windows services as systemd units (docs/platform.md, "Services").
//
// A service is a unit "<name>.service" of Type=notify in the unit folder; the service control
// manager is systemctl; the service's status reports are sd_notify messages; the event log
// is the journal. Where systemd does not run, nothing is installed or controlled and the
// callers say so.
#pragma once
#include <string>

namespace plat {

// ---- Inside the service -----------------------------------------------------------------

// True when the service manager started this process and waits for its status reports
// ($NOTIFY_SOCKET is set).
bool StartedByServiceManager();
// Sends a status report ("READY=1", "STATUS=...", "STOPPING=1", "EXTEND_TIMEOUT_USEC=...",
// several joined by '\n') to the service manager. false when none listens or it fails.
bool NotifyServiceManager(const std::string& state);

// Writes one entry to the journal ($PELORIN_JOURNAL_SOCKET, else the system's journal
// socket) under the identifier. false when the journal cannot be reached.
inline constexpr int kJournalError = 3;
inline constexpr int kJournalInfo = 6;
bool WriteJournal(const std::string& identifier, int priority, const std::string& message);

// ---- Installing and controlling ---------------------------------------------------------

struct ServiceDefinition {
  std::string name;            // the unit is <name>.service
  std::string display_name;    // Description=
  std::string description;     // the long description, written as the unit's head comment
  std::string program_path;    // ExecStart=
  std::string working_folder;  // WorkingDirectory=
  std::string user;            // User=
};

// The folder of unit files: $PELORIN_SYSTEMD_UNIT_DIR, else /etc/systemd/system/.
std::string ServiceUnitFolder();
// True when systemd runs as the service manager: "systemctl is-system-running" answers
// anything but "offline" ($PELORIN_SYSTEMCTL names another systemctl).
bool ServiceManagerRuns();
bool ServiceUnitExists(const std::string& name);
// The unit file systemd loads for <name>.service wherever it lies ("systemctl show
// --property=FragmentPath"), empty when it knows none.
std::string ServiceUnitFile(const std::string& name);

// Writes the unit file (refused when it exists) and makes systemd read it. false with the
// reason ("text (0xcode)") in *error.
bool CreateServiceUnit(const ServiceDefinition& definition, std::string* error);
// Links a unit file that lies elsewhere into the unit folder as <name>.service (as
// "systemctl link" does; refused when the name exists) and makes systemd read it.
bool LinkServiceUnit(const std::string& name, const std::string& unit_file, std::string* error);
// Disables the service, removes its unit file and makes systemd forget it.
bool DeleteServiceUnit(const std::string& name, std::string* error);

// "enable", "start", "stop" (returns at once; the stop goes on) and "disable".
bool ControlService(const std::string& verb, const std::string& name, std::string* error);

enum class ServiceState { kStopped, kStartPending, kRunning, kStopPending, kUnknown };
ServiceState QueryServiceState(const std::string& name);

// The text of a system error number in the form "text (0xcode)".
std::string SystemErrorText(int error_number);

}  // namespace plat
