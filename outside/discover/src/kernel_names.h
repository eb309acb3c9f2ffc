// Names of the kernel objects and files that discover shares with the console, the scheduler,
// pollstat, relaysend and opsbridge, all from common/shared_names.h. "-pro" selects the
// product's names; without it the web edition's names are used, as pollstat and relaysend do.
#pragma once

#include "common/shared_names.h"

namespace discover {

struct KernelNames {
  const char* progress_block;       // DiscoverProgress (with -map)
  const char* progress_lock;        // writers of the progress block
  const char* add_lock;             // the whole device adding
  const char* status_check_lock;    // pollstat's single-instance lock
};

const KernelNames& NamesFor(bool product);

// Held for the whole run, in both editions: opsbridge's run monitor looks for it.
using names::kDiscoveryRunLock;
// Guards "alldiscover.dat".
using names::kDiscoverInfoLock;
using names::kDiscoverInfoFile;
inline constexpr const char* kErrorReportFile = names::kDiscoverErrorReportFile;

}  // namespace discover
