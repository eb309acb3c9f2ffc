// The local address and the shell's "open" verb.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>
#include <vector>

#include "internal.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"

extern char** environ;

namespace plat {

bool GetLocalIPv4(uint32_t* address) {
  if (address == nullptr) return false;
  std::string forced = detail::EnvOrEmpty("PELORIN_LOCAL_IPV4");
  in_addr a;
  if (!forced.empty()) {
    if (inet_pton(AF_INET, forced.c_str(), &a) != 1) return false;
    *address = ntohl(a.s_addr);
    return true;
  }
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (struct ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    *address = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    found = true;
  }
  freeifaddrs(list);
  if (!found) *address = INADDR_LOOPBACK;  // a host without a network still has itself
  return true;
}

namespace {

// The opener's arguments with the target last, its program resolved; empty when there is
// nothing to run.
std::vector<std::string> OpenerArguments(const std::string& target) {
  if (target.empty()) return {};
  std::string opener = detail::EnvOrEmpty("PELORIN_OPENER");
  std::vector<std::string> args = SplitCommandLine(opener.empty() ? "xdg-open" : opener);
  if (args.empty()) return {};
  args[0] = ResolveProgram(args[0]);
  if (args[0].empty()) return {};
  args.push_back(target);
  return args;
}

}  // namespace

// Runs the opener with the target as its last argument and does not wait for it. The
// opener is started from an intermediate child that ends at once, so it never becomes a
// zombie of the caller; a pipe closed on exec tells whether it really started.
bool ShellOpen(const std::string& target) {
  std::vector<std::string> args = OpenerArguments(target);
  if (args.empty()) return false;
  const std::string program = args[0];
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t middle = fork();
  if (middle < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (middle == 0) {  // only async-signal-safe calls from here on
    pid_t opener_pid = fork();
    if (opener_pid == 0) {
      int null_fd = open("/dev/null", O_RDONLY);
      if (null_fd >= 0) dup2(null_fd, 0);
      setsid();
      execve(program.c_str(), argv.data(), environ);
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    _exit(opener_pid < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

// The opener stays a child of the caller here: a thread of its own waits for it, however
// long it runs (an opener may wait for the browser it started).
bool ShellOpenWatched(const std::string& target, std::function<void(int exit_code)> ended) {
  const std::vector<std::string> args = OpenerArguments(target);
  ProcessHandle opener;
  if (args.empty() || StartProcess(args, &opener) != 0) return false;
  std::thread([opener, ended = std::move(ended)]() mutable {
    int exit_code = 0;
    if (WaitProcess(&opener, -1, &exit_code) == 0 && ended) ended(exit_code);
  }).detach();
  return true;
}

bool OpenHelpTopic(const std::string& help_file, const std::string& topic) {
  if (help_file.empty()) return false;
  std::string path = NativePath(help_file);
  if (path[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) path = detail::WithTrailingSlash(cwd) + path;
  }
  return ShellOpen(topic.empty() ? path : path + "#" + topic);
}

}  // namespace plat
