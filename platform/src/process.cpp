// Starting programs without a shell, waiting for them, reading their exit codes.
#include "platform/process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "internal.h"
#include "platform/folders.h"

extern char** environ;

namespace plat {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string WithoutExe(const std::string& name) {
  return detail::EndsWithNoCase(name, ".exe") ? name.substr(0, name.size() - 4) : name;
}

std::string SearchPath(const std::string& name) {
  std::string path = detail::EnvOrEmpty("PATH");
  if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty()) {
      std::string candidate = detail::WithTrailingSlash(dir) + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

int DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return static_cast<int8_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return kExitKilledBase - WTERMSIG(status);
  return kExitKilledBase;  // not reached for a reaped child
}

// Reaps the child when it has ended; true when reaped (now or before).
bool TryReap(ProcessHandle* p, bool block) {
  if (p->reaped) return true;
  int status = 0;
  for (;;) {
    pid_t r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
    if (r == p->pid) {
      p->reaped = true;
      p->exit_code = DecodeWaitStatus(status);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) errno = 0;  // still running; callers look at errno for ECHILD
    return false;
  }
}

// Waits for the child to end without reaping it, through a process descriptor.
enum class EndWait { Ended, TimedOut, Unsupported };

EndWait WaitForEnd(pid_t pid, int timeout_ms) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return EndWait::Unsupported;
  struct pollfd pfd = {pidfd, POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int r;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    r = poll(&pfd, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (r < 0 && errno == EINTR) continue;
    break;
  }
  close(pidfd);
  return r > 0 ? EndWait::Ended : (r == 0 ? EndWait::TimedOut : EndWait::Unsupported);
}

}  // namespace

std::string ResolveProgram(const std::string& name) {
  if (name.empty()) return {};
  std::string path = NativePath(name);
  bool bare = path.find('/') == std::string::npos;
  while (path.rfind("./", 0) == 0) path = path.substr(2);
  // Relative names are taken from the program folder, never from the caller's current
  // folder (as library names are).
  if (!bare && !path.empty() && path[0] != '/') path = ProgramFolder() + path;
  if (!bare) {
    if (IsExecutableFile(path)) return path;
    if (IsExecutableFile(WithoutExe(path))) return WithoutExe(path);
  }
  size_t slash = path.rfind('/');
  std::string base = WithoutExe(slash == std::string::npos ? path : path.substr(slash + 1));
  if (base.empty()) return {};
  std::string in_program_folder = ProgramFolder() + base;
  if (IsExecutableFile(in_program_folder)) return in_program_folder;
  // A bare name that is not ours (an opener, a system tool) is looked up on the PATH,
  // as the system's own program search does.
  if (bare) return SearchPath(base);
  return {};
}

namespace {

// Starts the program; input_fd and output_fd, when not negative, become the child's
// standard input and output (else stdin is /dev/null and stdout the caller's).
int SpawnProgram(const std::vector<std::string>& args, ProcessHandle* out, bool quiet,
                 int output_fd, int input_fd = -1) {
  if (out == nullptr || args.empty()) return -1;
  *out = ProcessHandle{};
  std::string program = ResolveProgram(args[0]);
  if (program.empty()) return -1;

  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (input_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input_fd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (output_fd >= 0) posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
  // The child starts with default signal handling and nothing blocked, whatever the
  // caller ignores or blocks (SIGPIPE, for one).
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  // glibc reports a failed exec as the result of posix_spawn (the child never runs
  // anything else), so a started process is really the program.
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;
  out->pid = pid;
  return 0;
}

// A pipe holds at least this much without a reader (POSIX guarantees 4096 bytes).
constexpr size_t kPipeCapacity = 4096;

}  // namespace

int StartProcess(const std::vector<std::string>& args, ProcessHandle* out, bool quiet) {
  return SpawnProgram(args, out, quiet, -1);
}

int StartProcessWithInput(const std::vector<std::string>& args, const std::string& input,
                          ProcessHandle* out, bool quiet) {
  if (input.size() > kPipeCapacity) return -1;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The text goes into the pipe before the child exists: nothing blocks, and a child that
  // never reads cannot make the write fail.
  const ssize_t written = ::write(fds[1], input.data(), input.size());
  ::close(fds[1]);
  if (written != static_cast<ssize_t>(input.size())) {
    ::close(fds[0]);
    return -1;
  }
  const int started = SpawnProgram(args, out, quiet, -1, fds[0]);
  ::close(fds[0]);
  return started;
}

int RunForOutput(const std::vector<std::string>& args, std::string* output, int* exit_code,
                 size_t max_output) {
  if (output == nullptr) return -1;
  output->clear();
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  ProcessHandle process;
  const int started = SpawnProgram(args, &process, false, pipe_fds[1]);
  ::close(pipe_fds[1]);
  if (started != 0) {
    ::close(pipe_fds[0]);
    return -1;
  }
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const size_t room = max_output - std::min(max_output, output->size());
    output->append(buffer, std::min(room, size_t(got)));
  }
  ::close(pipe_fds[0]);
  int code = 0;
  if (WaitProcess(&process, -1, &code) != 0) return -1;
  if (exit_code != nullptr) *exit_code = code;
  return 0;
}

int StartCommandLine(const std::string& command_line, ProcessHandle* out, bool quiet) {
  return StartProcess(SplitCommandLine(command_line), out, quiet);
}

int WaitProcess(ProcessHandle* p, int timeout_ms, int* exit_code) {
  if (p == nullptr || p->pid <= 0) return kWaitFailed;
  if (!p->reaped) {
    if (timeout_ms < 0) {
      if (!TryReap(p, true)) return kWaitFailed;
    } else if (!TryReap(p, false)) {
      if (errno == ECHILD) return kWaitFailed;
      EndWait w = WaitForEnd(p->pid, timeout_ms);
      if (w == EndWait::TimedOut) return kWaitTimeout;
      if (w == EndWait::Ended) {
        if (!TryReap(p, true)) return kWaitFailed;
      } else {
        // No process descriptors here: poll.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!TryReap(p, false)) {
          if (errno == ECHILD) return kWaitFailed;
          if (std::chrono::steady_clock::now() >= deadline) return kWaitTimeout;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    }
  }
  if (exit_code) *exit_code = p->exit_code;
  return 0;
}

void ReleaseProcess(ProcessHandle* p) {
  if (p == nullptr) return;
  if (p->pid > 0 && !p->reaped && !TryReap(p, false) && errno != ECHILD) {
    const pid_t pid = p->pid;
    try {
      std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
      // No thread to wait with: the process is reaped by whoever waits for all children.
    }
  }
  *p = ProcessHandle{};
}

bool ProcessRunning(ProcessHandle* p) {
  if (p == nullptr || p->pid <= 0 || p->reaped) return false;
  if (TryReap(p, false)) return false;
  if (errno == ECHILD) return kill(p->pid, 0) == 0;  // not our child: ask the system
  return true;
}

std::vector<int> FindProcessesByName(const std::string& name) {
  std::vector<int> pids;
  std::string wanted = WithoutExe(NativePath(name));
  if (wanted.rfind('/') != std::string::npos) wanted = wanted.substr(wanted.rfind('/') + 1);
  if (wanted.empty()) return pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (struct dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string dir = std::string("/proc/") + e->d_name;
    char buf[4096];
    ssize_t n = readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    bool match = false;
    if (n > 0) {
      std::string exe(buf, static_cast<size_t>(n));
      const std::string deleted = " (deleted)";
      if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0) {
        exe.resize(exe.size() - deleted.size());
      }
      match = detail::EqualsNoCase(WithoutExe(exe.substr(exe.rfind('/') + 1)), wanted);
    } else {
      // Another user's process: only its command name (cut to 15 bytes) can be read.
      int fd = open((dir + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t m = read(fd, buf, sizeof buf - 1);
      close(fd);
      if (m <= 0) continue;
      std::string comm(buf, static_cast<size_t>(m));
      while (!comm.empty() && comm.back() == '\n') comm.pop_back();
      match = detail::EqualsNoCase(WithoutExe(comm), wanted.substr(0, 15)) ||
              detail::EqualsNoCase(comm, wanted);
    }
    if (match) pids.push_back(static_cast<int>(pid));
  }
  closedir(proc);
  return pids;
}

int CurrentProcessId() { return static_cast<int>(getpid()); }

}  // namespace plat
