#include "kernel_names.h"

namespace discover {

const KernelNames& NamesFor(bool product) {
  static const KernelNames kProduct = {
      "Qm_Discover_Progress_Info_Pro",
      "Global\\PLN-Accessing-Shared_Memory",
      "Global\\PLN-Add-DeviceRecord",
      "Global\\Web_Pel_Orin_pollstat_Mutex_Object_Pro",
  };
  static const KernelNames kWeb = {
      "Qm_Discover_Progress_Info",
      "Global\\OVP-Accessing-Shared_Memory",
      "Global\\OVP-Add-DeviceRecord",
      "Global\\Web_Pel_Orin_pollstat_Mutex_Object",
  };
  return product ? kProduct : kWeb;
}

}  // namespace discover
