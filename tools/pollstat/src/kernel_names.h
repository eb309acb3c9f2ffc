// Names of the kernel objects, files and libraries of a run. "-pro" selects the product's
// names; without it the web edition's names are used, so both editions can run side by side.
// The names other programs share come from common/shared_names.h.
#pragma once

#include "common/shared_names.h"

namespace pollstat {

struct KernelNames {
  const char* single_instance_lock;
  const char* progress_block;
  const char* status_file_lock;
  const char* add_lock;
  const char* notification_library;
};

const KernelNames& NamesFor(bool product);

using names::kListFileLock;
using names::kWorkingListFile;
inline constexpr const char* kProgressFile = names::kStatusCheckProgressFile;
inline constexpr char kListBufferNameFormat[] = "POLLSTAT_DevRecBuffer%d";
inline constexpr char kVersionText[] = "1.53";

}  // namespace pollstat
