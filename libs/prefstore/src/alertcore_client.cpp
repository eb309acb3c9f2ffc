/*
 * Loads alertcore for a single question and frees it again; the answer passes through a local
 * flag, so *enabled stays untouched unless the call returned 0.
 */
#include "alertcore_client.h"

#include "common/library_utils.h"

namespace prefstore {

int QueryNotificationEnable(bool* enabled) {
  LibraryModule module = Load_Library("alertcore.dll");
  if (module == nullptr) return -1;
  using GetEnable = int (*)(char*);
  auto get_enable = Get_LibraryFunction<GetEnable>(module, "Get_NotificationEnable");
  int result = -1;
  if (get_enable != nullptr) {
    char flag = 0;
    if (get_enable(&flag) == 0) {
      *enabled = flag != 0;
      result = 0;
    }
  }
  Free_Library(module);
  return result;
}

}  // namespace prefstore
