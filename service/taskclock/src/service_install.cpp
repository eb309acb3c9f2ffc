#include "service_install.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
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

// The account that owns the installation: the settings store keeps its secrets owner-only,
// so the service must run as the account whose programs wrote them.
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
  if (!plat::CreateServiceUnit(service, &error)) {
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
