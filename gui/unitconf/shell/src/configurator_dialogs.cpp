/*
 * Keeps one table of the configurator's dialogs, each row pairing a name with a function that
 * makes the dialog on demand. ViewerDialogs picks the rows that carry a viewer class, and
 * RunConfiguratorDialog opens whichever row it is given. Rows either construct a dialog directly
 * or ask the guard and network sample functions for one by name.
 */
#include "unitconf/shell/configurator_dialogs.h"

#include "unitconf/dialogs/guard_samples.h"
#include "unitconf/dialogs/network_samples.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/shell/about_dlg.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/show_resource_dlg.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace unitconf {

namespace {

using Made = std::unique_ptr<winkit::DialogController>;

// Returns a maker that keeps its own copies of the arguments and builds a new dialog at each call.
// Nothing is constructed while the table is being filled, so the table can list CShowResourceDlg,
// which itself works with these entries.
template <class Dialog, class... Args>
std::function<Made()> Plain(Args... args) {
  return [args...]() -> Made { return std::make_unique<Dialog>(args...); };
}

// Dialog 184 with the sample line, as the capacity check shows it.
Made UserNumWarning() {
  auto warning = std::make_unique<CUFGuardUserNumWarnDlg>();
  warning->text = UserNumWarningSample();
  return warning;
}

}  // namespace

// The arguments must keep the order and types of the format's placeholders: two texts, two
// numbers, a text, a number. The result reads "DeviceName : ", the first catalog text, "0-0. ( ",
// the second catalog text and " 0. )" with a line break.
std::u16string UserNumWarningSample() {
  return winkit::FormatText(u"%s : %s%d-%d. ( %s %d. )\r\n",
                            {u"DeviceName", GetCatalogString("PRO000100059"), 0, 0,
                             GetCatalogString("PRO000100060"), 0});
}

const std::vector<ConfiguratorDialog>& ConfiguratorDialogs() {
  // Built at the first call and kept until the program ends, which is what lets callers hold
  // pointers to its rows. In the sample rows the name appears twice, as the row's own and as the
  // lookup argument; change both together, or the row opens another sample or none.
  static const std::vector<ConfiguratorDialog> table = {
      {"unitconf-user-num-warning", "CUFGuardUserNumWarnDlg", UserNumWarning, nullptr},
      {"unitconf-preferences", nullptr, Plain<CPreferenceDlg>(false), nullptr},
      {"unitconf-preferences-several", nullptr, Plain<CPreferenceDlg>(true), nullptr},
      {"unitconf-password", nullptr, Plain<CConfirmPasswordDlg>(false, false), nullptr},
      {"unitconf-password-several", nullptr, Plain<CConfirmPasswordDlg>(false, true), nullptr},
      {"unitconf-about", nullptr, Plain<CAboutDlg>(), nullptr},
      {"unitconf-show-resources", nullptr, Plain<CShowResourceDlg>(), nullptr},
      {"unitconf-user-func-guard", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard"); }, nullptr},
      {"unitconf-user-func-guard-user", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard-user"); }, nullptr},
      {"unitconf-user-func-guard-v2", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard-v2"); }, nullptr},
      {"unitconf-user-func-guard-v2-user", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard-v2-user"); }, nullptr},
      {"unitconf-guard-user-num-warning", nullptr, [] { return GuardDialogSample("unitconf-guard-user-num-warning"); }, nullptr},
      {"unitconf-auto-counter-reset", nullptr, [] { return GuardDialogSample("unitconf-auto-counter-reset"); }, nullptr},
      {"unitconf-pc-user-permission", nullptr, [] { return GuardDialogSample("unitconf-pc-user-permission"); }, nullptr},
      {"unitconf-pc-user-permission-entry", nullptr, [] { return GuardDialogSample("unitconf-pc-user-permission-entry"); }, nullptr},
      {"unitconf-user-func-guard-v3", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard-v3"); }, nullptr},
      {"unitconf-user-func-guard-v3-scan", nullptr, [] { return GuardDialogSample("unitconf-user-func-guard-v3-scan"); }, nullptr},
      {"unitconf-guard-v3-restricted-functions", nullptr, [] { return GuardDialogSample("unitconf-guard-v3-restricted-functions"); }, nullptr},
      {"unitconf-guard-v3-destinations", nullptr, [] { return GuardDialogSample("unitconf-guard-v3-destinations"); }, nullptr},
      {"unitconf-guard-v3-user", nullptr, [] { return GuardDialogSample("unitconf-guard-v3-user"); }, nullptr},
      {"unitconf-mail-test", nullptr, [] { return NetworkDialogSample("unitconf-mail-test"); }, nullptr},
      {"unitconf-wired-8021x", nullptr, [] { return NetworkDialogSample("unitconf-wired-8021x"); }, nullptr},
      {"unitconf-wireless-general", nullptr, [] { return NetworkDialogSample("unitconf-wireless-general"); }, nullptr},
      {"unitconf-wireless-search", nullptr, [] { return NetworkDialogSample("unitconf-wireless-search"); }, nullptr},
  };
  return table;
}

std::vector<const ConfiguratorDialog*> ViewerDialogs() {
  std::vector<const ConfiguratorDialog*> listed;
  // Must stay a reference: the address of a loop copy would dangle after each pass. With the
  // present table only the first row is listed.
  for (const ConfiguratorDialog& dialog : ConfiguratorDialogs()) {
    if (dialog.viewerClass != nullptr) listed.push_back(&dialog);
  }
  return listed;
}

void RunConfiguratorDialog(const ConfiguratorDialog& dialog) {
  // A row's run function takes precedence, and make is then not called. The present rows leave run
  // null and go through make.
  if (dialog.run) {
    dialog.run();
    return;
  }
  if (!dialog.make) return;
  // A maker may return null, and then nothing opens. Otherwise the dialog is destroyed as soon as
  // RunModal returns.
  if (Made made = dialog.make()) winkit::RunModal(*made);
}

}  // namespace unitconf
