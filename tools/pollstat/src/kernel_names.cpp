/*
 * Hands out one of two fixed sets of names, picked by a single flag; both sets are function-local
 * statics, so the returned reference stays valid for the rest of the program.
 */
#include "kernel_names.h"

namespace pollstat {

const KernelNames& NamesFor(bool product) {
  static const KernelNames kProduct = {
      names::kProductNames.status_check_run_lock,
      names::kProductNames.status_check_progress_block,
      names::kProductNames.status_check_info_lock,
      names::kProductNames.add_device_record_lock,
      "alertcore.dll",
  };
  static const KernelNames kWebEdition = {
      names::kWebNames.status_check_run_lock,
      names::kWebNames.status_check_progress_block,
      names::kWebNames.status_check_info_lock,
      names::kWebNames.add_device_record_lock,
      "alertweb.dll",
  };
  return product ? kProduct : kWebEdition;
}

}  // namespace pollstat
