// Work done by another local account: a forked child of the test that drops to an
// unprivileged account (by default "nobody", 65534, with its group "nogroup") and runs a
// piece of the test's code there. Only root can change accounts, so tests that use it skip
// when they run as another user (CanActAsOtherAccount).
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

inline constexpr uid_t kOtherAccount = 65534;
inline constexpr gid_t kOtherGroup = 65534;

inline bool CanActAsOtherAccount() { return geteuid() == 0; }

// Runs `work` in a child as uid/gid (gid its only group); true when the child could change
// accounts and `work` returned true.
inline bool RunAsAccount(const std::function<bool()>& work, uid_t uid = kOtherAccount,
                         gid_t gid = kOtherGroup) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const gid_t groups[] = {gid};
    if (setgroups(1, groups) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    _exit(work() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
