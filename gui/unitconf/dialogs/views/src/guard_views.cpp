/*
 * Gathers five registration functions behind one public call, so that callers need not include
 * guard_widgets.h.
 */
#include "unitconf/dialogs/guard_views.h"

#include "guard_widgets.h"

namespace unitconf::views {

void RegisterGuardViews() {
  RegisterGuardWarningViews();
  RegisterPcPermissionViews();
  RegisterUserFuncGuardViews();
  RegisterUserFuncGuardV3Views();
  RegisterOneButtonPaneView();
}

}  // namespace unitconf::views
