#include "service_install.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/service_manager.h"
#include "service_identity.h"

namespace taskclock {
namespace {

constexpr auto kStopPoll = std::chrono::seconds(1);

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The account that owns the installation, which can change the programs the service starts:
// the service runs with that account's rights (never root's for programs another account can
// replace), and as one of the installation's accounts, so what it makes is the installation's.
std::string InstallationAccount(const std::string& folder) {
  struct stat st;
  const uid_t uid = ::stat(folder.c_str(), &st) == 0 ? st.st_uid : ::getuid();
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

// The program a unit starts: its ExecStart's quoted path, as a real path; empty without one.
std::string UnitProgram(const std::string& unit) {
  std::ifstream in(unit);
  constexpr char kStart[] = "ExecStart=\"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kStart, 0) != 0) continue;
    const size_t end = line.find('"', sizeof kStart - 1);
    if (end == std::string::npos) return {};
    char real[PATH_MAX];
    const std::string program = line.substr(sizeof kStart - 1, end - (sizeof kStart - 1));
    return ::realpath(program.c_str(), real) != nullptr ? std::string(real) : std::string();
  }
  return {};
}

// The unit an installation made by `cmake --install` ships beside its program folder
// (<prefix>/lib/systemd/system/ beside <prefix>/lib/pelorin/), when it starts this program;
// empty otherwise. Installed with that unit, the scheduler runs with the installation's
// settings, group and runtime folder, which the desktop programs use too.
std::string ShippedUnit(const std::string& program_folder, const std::string& program) {
  const std::string unit =
      FolderOf(program_folder) + "/systemd/system/" + kServiceName + ".service";
  return UnitProgram(unit) == program ? unit : std::string();
}

// Where systemd does not run there is no service to install or remove; `unchanged` says
// what the administrator's command left alone.
bool ServiceManagerAvailable(const char* unchanged) {
  if (plat::ServiceManagerRuns()) return true;
  std::fprintf(stderr, "%s: systemd does not run on this machine; %s\n", kProgramName, unchanged);
  return false;
}

}  // namespace

int InstallService() {
  const std::string path = plat::ExecutablePath();
  if (path.empty()) {
    std::fprintf(stderr, "Unable to install %s - %s\n", kServiceDisplayName,
                 plat::SystemErrorText(errno).c_str());
    return kUnitNotWritten;
  }
  if (!ServiceManagerAvailable("the service was not installed (taskclock -debug runs the "
                               "scheduler in the foreground)"))
    return kNoServiceManager;
  plat::ServiceDefinition service;
  service.name = kServiceName;
  service.display_name = kServiceDisplayName;
  service.description = kServiceDescription;
  service.program_path = path;
  service.working_folder = FolderOf(path);
  service.user = InstallationAccount(service.working_folder);
  std::string error;
  const std::string shipped = ShippedUnit(service.working_folder, path);
  // A unit of the name that systemd has elsewhere (a package's) is the one to enable; a
  // second one in the unit folder would take its place.
  const std::string known = shipped.empty() ? plat::ServiceUnitFile(kServiceName) : std::string();
  if (!known.empty() && known != plat::ServiceUnitFolder() + kServiceName + ".service") {
    std::fprintf(stderr, "CreateService failed - %s.service is installed already: %s\n",
                 kServiceName, known.c_str());
    return kUnitNotWritten;
  }
  const bool written = shipped.empty() ? plat::CreateServiceUnit(service, &error)
                                       : plat::LinkServiceUnit(kServiceName, shipped, &error);
  if (!written) {
    std::fprintf(stderr, "CreateService failed - %s\n", error.c_str());
    return kUnitNotWritten;
  }
  std::printf("%s installed.\n", kServiceDisplayName);
  std::fflush(stdout);
  int result = kInstallDone;
  if (!plat::ControlService("enable", kServiceName, &error)) {
    std::fprintf(stderr, "ChangeServiceConfig failed - %s\n", error.c_str());
    result = kServiceRefused;
  }
  if (!plat::ControlService("start", kServiceName, &error)) {
    std::fprintf(stderr, "StartService failed - %s\n", error.c_str());
    result = kServiceRefused;
  }
  return result;
}

int RemoveService() {
  if (!ServiceManagerAvailable("nothing was removed")) return kNoServiceManager;
  if (!plat::ServiceUnitExists(kServiceName)) {
    std::fprintf(stderr, "OpenService failed - %s\n", plat::SystemErrorText(ENOENT).c_str());
    return kNoUnit;
  }
  int result = kInstallDone;
  const plat::ServiceState state = plat::QueryServiceState(kServiceName);
  const bool active =
      state == plat::ServiceState::kRunning || state == plat::ServiceState::kStartPending;
  if (active && plat::ControlService("stop", kServiceName, nullptr)) {
    std::printf("Stopping %s.", kServiceDisplayName);
    std::fflush(stdout);
    std::this_thread::sleep_for(kStopPoll);
    while (plat::QueryServiceState(kServiceName) == plat::ServiceState::kStopPending) {
      std::printf(".");
      std::fflush(stdout);
      std::this_thread::sleep_for(kStopPoll);
    }
    if (plat::QueryServiceState(kServiceName) == plat::ServiceState::kStopped) {
      std::printf("\n%s stopped.\n", kServiceDisplayName);
    } else {
      std::printf("\n");
      std::fflush(stdout);
      std::fprintf(stderr, "%s failed to stop.\n", kServiceDisplayName);
      result = kRemoveFailed;
    }
  }
  std::string error;
  if (plat::DeleteServiceUnit(kServiceName, &error)) {
    std::printf("%s removed.\n", kServiceDisplayName);
  } else {
    std::fprintf(stderr, "DeleteService failed - %s\n", error.c_str());
    result = kRemoveFailed;
  }
  return result;
}

}  // namespace taskclock
