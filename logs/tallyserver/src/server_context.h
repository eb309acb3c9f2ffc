// The state of one run of the tally server: the path mode and its folder, the trace, the
// settings, the progress block, the agent list and the name service. One command is
// performed on it; the workers of an agent command share it under the list lock.
#pragma once

#include <memory>
#include <string>

#include "agent_list.h"
#include "common/user_folder.h"
#include "name_service.h"
#include "progress_block.h"
#include "server_settings.h"
#include "server_trace.h"
#include "serverini/server_ini.h"
#include "tally_paths.h"

namespace tally {

struct ServerContext {
  explicit ServerContext(PathMode mode) : paths(mode, &user_folder), ini(paths.Path(kServerIniName)) {}
  ServerContext(const ServerContext&) = delete;
  ServerContext& operator=(const ServerContext&) = delete;

  UserFolder user_folder;
  TallyPaths paths;
  CServerIni ini;
  ServerTrace trace;
  ServerSettings settings;
  bool progress_mode = false;  // "-cm": a progress block for a discovery, a collection, " -no"
  ProgressReporter progress;
  AgentList agents;
  std::string host_name = LocalHostName();
  NameService* names = &SystemNameService();
};

}  // namespace tally
