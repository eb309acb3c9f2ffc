/*
 * Keeps a process-wide registry of named installers, filled by InstallConsoleArea and run in name
 * order by InstallConsoleAreas; registering a name again replaces its installer.
 */
#include "fleetdesk/console_parts.h"

#include <map>
#include <mutex>

namespace fleetdesk {

namespace {

struct AreaRegistry {
  std::mutex mutex;
  std::map<std::string, ConsoleAreaInstaller> installers;
};

AreaRegistry& Areas() {
  static AreaRegistry registry;
  return registry;
}

}  // namespace

void InstallConsoleArea(const std::string& name, ConsoleAreaInstaller installer) {
  std::lock_guard<std::mutex> hold(Areas().mutex);
  Areas().installers[name] = std::move(installer);
}

void InstallConsoleAreas(CfleetdeskApp& app, ConsoleParts& parts) {
  std::map<std::string, ConsoleAreaInstaller> installers;
  {
    std::lock_guard<std::mutex> hold(Areas().mutex);
    // Copied so that installers run without the lock: one that registers another area would
    // otherwise deadlock.
    installers = Areas().installers;
  }
  for (auto& [name, install] : installers) {
    if (install) install(app, parts);
  }
}

}  // namespace fleetdesk
