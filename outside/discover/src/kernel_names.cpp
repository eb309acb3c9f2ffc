#include "kernel_names.h"

#include "common/shared_names.h"

namespace discover {

const KernelNames& NamesFor(bool product) {
  static const KernelNames kProduct = {
      names::kDiscoverProgressBlock,
      names::kDiscoverProgressLock,
      names::kAddDeviceRecordLock,
      names::kStatusCheckRunLock,
  };
  static const KernelNames kWeb = {
      names::kWebDiscoverProgressBlock,
      names::kWebDiscoverProgressLock,
      names::kWebAddDeviceRecordLock,
      "Global\\Web_Pel_Orin_pollstat_Mutex_Object",
  };
  return product ? kProduct : kWeb;
}

}  // namespace discover
