/*
 * Switches the auto refresh of prefstore.dll on when mails are on and it reads as off; a missing
 * function or a zero reply changes nothing.
 */
#include "common/scoped_library.h"
#include "export_frame.h"

namespace alertcore {

void ApplyAutoRefreshRule(bool mails_on) {
  if (!mails_on) return;
  const ScopedLibrary store("prefstore.dll");
  using GetFn = int (*)(unsigned char*);
  using SetFn = int (*)(int32_t);
  const auto get = store.Get<GetFn>("GetAutoRefreshOnOff");
  const auto set = store.Get<SetFn>("SetAutoRefreshOnOff");
  unsigned char on = 0;
  if (get != nullptr && set != nullptr && get(&on) != 0 && on == 0) set(1);
}

}  // namespace alertcore
