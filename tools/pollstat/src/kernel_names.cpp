#include "kernel_names.h"

namespace pollstat {

const KernelNames& NamesFor(bool product) {
  static const KernelNames kProduct = {
      "Web_Pel_Orin_pollstat_Mutex_Object_Pro",
      "Qm_Status_Check_Progress_Info_Pro",
      "Web_Pel_Orin_Pollstat_Info_Access_Mutex_Object_Pro",
      "PLN-Add-DeviceRecord",
      "alertcore.dll",
  };
  static const KernelNames kWebEdition = {
      "Web_Pel_Orin_pollstat_Mutex_Object",
      "Qm_Status_Check_Progress_Info",
      "Web_Pel_Orin_Pollstat_Info_Access_Mutex_Object",
      "OVP-Add-DeviceRecord",
      "alertweb.dll",
  };
  return product ? kProduct : kWebEdition;
}

}  // namespace pollstat
