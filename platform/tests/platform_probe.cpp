// A tiny run-time loaded library for the library tests.
#include <cstdio>

#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "platform/registry.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT int Probe_Answer() { return 42; }
PROBE_EXPORT const char* Probe_Name() { return "platform_probe"; }

// Not exported: binding it must fail.
extern "C" int Probe_Hidden() { return 7; }

// What a library of the installation does on its first use: a value in the machine hive and a
// named lock in the runtime folder. The program folder and the runtime folder it used go into
// text, one a line; 0 when both were written.
PROBE_EXPORT int Probe_UseTheInstallation(char* text, int size) {
  const bool written = plat::RegSetString(plat::Hive::LocalMachine, "Software\\Probe", "Written", "yes") ==
                       plat::kRegOk;
  bool existed = false;
  plat::MutexHandle* lock = plat::CreateNamedMutex("probe-lock", false, &existed);
  std::snprintf(text, static_cast<size_t>(size), "%s\n%s\n", plat::ProgramFolder().c_str(),
                plat::RuntimeFolder().c_str());
  const bool locked = lock != nullptr;
  plat::CloseMutex(lock);
  return written && locked ? 0 : 1;
}
