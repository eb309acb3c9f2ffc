// Helper servers of the tests (a TFTP server, an HTTP server) run in a process group of
// their own, so that a test ends them together with every process they forked.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// Starts the program (args[0], looked up on PATH) as the leader of a new process group with
// this process's environment. Its process id, or 0 when it could not be started.
inline pid_t SpawnInOwnGroup(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? pid : 0;
}

// Ends the group the leader started and reaps the leader.
inline void EndProcessGroup(pid_t leader) {
  if (leader <= 0) return;
  ::kill(-leader, SIGTERM);
  ::waitpid(leader, nullptr, 0);
}

}  // namespace testsupport
