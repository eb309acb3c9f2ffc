#include "export_frame.h"
#include "platform/library.h"

namespace alertcore {

void ApplyAutoRefreshRule(bool mails_on) {
  if (!mails_on) return;
  void* store = plat::LoadLibraryByName("prefstore.dll");
  if (store == nullptr) return;
  using GetFn = int (*)(unsigned char*);
  using SetFn = int (*)(int32_t);
  auto get = reinterpret_cast<GetFn>(plat::GetLibraryExport(store, "GetAutoRefreshOnOff"));
  auto set = reinterpret_cast<SetFn>(plat::GetLibraryExport(store, "SetAutoRefreshOnOff"));
  unsigned char on = 0;
  if (get != nullptr && set != nullptr && get(&on) != 0 && on == 0) set(1);
  plat::FreeLibraryModule(store);
}

}  // namespace alertcore
