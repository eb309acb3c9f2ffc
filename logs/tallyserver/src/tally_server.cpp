#include "tally_server.h"

#include <cstdio>
#include <string>

#include "common/locks.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "server_commands.h"
#include "server_context.h"
#include "server_settings.h"

namespace tally {

namespace {

// Holds the single-instance lock for the run.
class SingleInstance {
 public:
  SingleInstance() { TryCreateMutex(&handle_, kSingleInstanceLockName, &busy_); }
  ~SingleInstance() { Release(); }
  bool first() const { return handle_ != nullptr && !busy_; }
  void Release() { Release_GlobalMutex(&handle_); }

 private:
  LockHandle handle_ = nullptr;
  bool busy_ = false;
};

}  // namespace

int RunTallyServer(const std::string& command_line) {
  return RunTallyServer(command_line, &SystemNameService());
}

int RunTallyServer(const std::string& text, NameService* names) {
  const CommandLine line(text);
  if (line.Has("-ver")) {
    std::printf("%s", kServerVersion);
    std::fflush(stdout);
    return 0;
  }
  SingleInstance instance;
  if (!instance.first()) return 0;

  ServerContext ctx(line.Has("-b3") ? PathMode::kUserFolder : PathMode::kPlain);
  ctx.names = names;
  // Without its folder the run can keep nothing: said once, the run goes on as the design has it.
  bool failure_told = false;
  auto tell_failure = [&failure_told](const std::string& what) {
    if (failure_told) return;
    failure_told = true;
    std::fprintf(stderr, "tallyserver: %s\n", what.c_str());
  };
  if (!ctx.paths.FolderMade()) {
    tell_failure("the tally folder " + plat::NativePath(ctx.paths.folder()) + " cannot be made");
  }
  ctx.ini.WriteString(kIniVersion, kServerVersion);
  // The file carries the enciphered SMTP credentials: owner and group only, also when an
  // older program made it open to everyone.
  plat::SetOwnerGroupAccess(plat::NativePath(ctx.ini.path()));
  ctx.settings = PrepareServerSettings(&ctx.ini, ctx.paths.Path(kServerLogName), ctx.paths, &ctx.trace);

  if (!line.Has("-c")) {
    ctx.trace.Write("tallyserver Service End.");
    return 0;
  }
  LoadAgentList(ctx.paths, &ctx.trace, &ctx.agents);
  ctx.progress_mode = line.Has("-cm");
  ctx.trace.Write("Command Line: [%s]", text.c_str());

  const CommandOutcome outcome = PerformCommand(&ctx, line);
  ctx.progress.Close();
  if (outcome == CommandOutcome::kSaveList && !SaveAgentList(ctx.paths, &ctx.trace, &ctx.agents)) {
    tell_failure(plat::NativePath(ctx.paths.Path(kAgentListName)) + " could not be written");
  }
  instance.Release();
  ctx.trace.Write("tallyserver Service End.");
  return outcome == CommandOutcome::kAddressSent ? 1 : 0;
}

}  // namespace tally
