// Work done by another local account: a forked child of the test that drops to an account and
// runs a piece of the test's code there. By default the account is "nobody" (65534, with its
// group "nogroup"); tests of an installation shared by a group act as accounts the system
// knows (as every desktop user is): a member of the installation's group, or one outside it.
// Only root can change accounts, so tests that use it skip when they run as another user
// (CanActAsOtherAccount).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// An account of the system's account database.
struct TestAccount {
  uid_t uid = 0;
  gid_t gid = 0;  // its own group
  std::string name;
};

inline TestAccount Root() { return {0, 0, "root"}; }

namespace detail {

inline bool InGroup(const struct passwd& entry, gid_t gid) {
  if (entry.pw_gid == gid) return true;
  int count = 256;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) return true;  // unsure: not "outside"
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<size_t>(i)] == gid) return true;
  return false;
}

inline std::vector<TestAccount> Accounts(const std::function<bool(const struct passwd&)>& take) {
  std::vector<TestAccount> found;
  setpwent();
  while (const struct passwd* entry = getpwent())
    if (entry->pw_uid != 0 && take(*entry)) found.push_back({entry->pw_uid, entry->pw_gid, entry->pw_name});
  endpwent();
  return found;
}

}  // namespace detail

// The accounts whose own group is `gid` (root left out), in the order of the database: the
// desktop users of an installation of that group.
inline std::vector<TestAccount> AccountsOfGroup(gid_t gid) {
  return detail::Accounts([gid](const struct passwd& entry) { return entry.pw_gid == gid; });
}

// An account that is in no way a member of `gid` (neither its own group nor a further one).
inline std::optional<TestAccount> AccountOutsideGroup(gid_t gid) {
  const std::vector<TestAccount> outside =
      detail::Accounts([gid](const struct passwd& entry) { return !detail::InGroup(entry, gid); });
  if (outside.empty()) return std::nullopt;
  return outside.front();
}

// Runs `work` in a child as the account, with every group a login gives it, and hands back
// what `work` says went wrong: empty when it did what it should, a text otherwise (also when
// the child could not become the account or ended without a word).
inline std::string RunAs(const TestAccount& account, const std::function<std::string()>& work) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe to the child";
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return "no child";
  }
  if (child == 0) {
    close(pipe_fds[0]);
    if (account.uid != geteuid() && (initgroups(account.name.c_str(), account.gid) != 0 ||
                                     setgid(account.gid) != 0 || setuid(account.uid) != 0))
      _exit(2);
    const std::string said = work();
    const std::string report = said.empty() ? std::string("ok") : said;
    ssize_t written = write(pipe_fds[1], report.data(), report.size());
    (void)written;
    _exit(said.empty() ? 0 : 1);
  }
  close(pipe_fds[1]);
  std::string report;
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(got));
  close(pipe_fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "the child was lost";
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return "could not act as " + account.name;
  if (WEXITSTATUS(status) == 0 && report == "ok") return std::string();
  return account.name + ": " + (report.empty() ? std::string("ended without a word") : report);
}

}  // namespace testsupport
