/*
 * Picks the kernel object names of one edition; the returned reference stays valid because both
 * sets are static.
 */
#include "kernel_names.h"

namespace discover {

namespace {

KernelNames FromEdition(const names::EditionNames& edition) {
  // Filled by position, so the order must match the fields of KernelNames.
  return {edition.discover_progress_block, edition.discover_progress_lock,
          edition.add_device_record_lock, edition.status_check_run_lock};
}

}  // namespace

const KernelNames& NamesFor(bool product) {
  static const KernelNames kProduct = FromEdition(names::kProductNames);
  static const KernelNames kWeb = FromEdition(names::kWebNames);
  return product ? kProduct : kWeb;
}

}  // namespace discover
