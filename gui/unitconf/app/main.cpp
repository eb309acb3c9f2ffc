// unitconf: the device configurator. Started by the console's Configure Device with "-L" and
// an identifier file (or "-d|" parts); see shell/unitconf_app.h for the start-up.
#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <memory>
#include <string>

#include "scripted_run.h"

#include "common/shared_names.h"
#include "unitconf/dialogs/network_feature_dialogs.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/device_seams.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/program_windows.h"
#include "unitconf/shell/shell_views.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "unitconf/values/descriptor_resolution.h"
#include "winkit/qt/qt_interaction.h"
#include "common/program_start.h"
#include "program_usage.h"
#include "winkit/qt/termination.h"

using namespace unitconf;

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  // The catalog, the libraries and the device data are the program folder's, and the
  // programs it starts (paramtool, probewait, pollstat) take their relative file names from
  // there; an identifier file named on the command line stays the caller's.
  common::EnterProgramFolderFromCaller();
  ProcessCatalogTables::Build();
  QApplication qt(argc, argv);
  // Task bars match the window to its desktop entry (data/desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("pelorin-configurator"));
  qt.setQuitOnLastWindowClosed(true);
  winkit::qt::QtInteraction interaction;
  interaction.SetDefaultCaption(names::kProductCaption);
  // A test's scripted person instead of Qt's boxes and dialogs (scripted_run.h).
  ScriptedRun script;
  const char* script_path = std::getenv("PELORIN_UNITCONF_SCRIPT");
  const bool scripted = script_path != nullptr && *script_path != '\0' && script.Load(script_path);
  winkit::ScopedInteraction use_interaction(scripted ? static_cast<winkit::Interaction&>(script)
                                                     : static_cast<winkit::Interaction&>(interaction));
  views::RegisterShellViews();

  views::DeviceSeams seams;
  ParamtoolSettingsEngine engine;
  ScopedSeam<SettingsEngine> use_engine(engine);
  EditorPanes panes;
  ScopedSeam<PaneMaker> use_panes(panes);
  NetworkFeatureDialogs feature_dialogs;
  ScopedSeam<FeatureDialogs> use_feature_dialogs(feature_dialogs);

  // The raw command line: the parts joined by blanks, so that an identifier file's path with
  // blanks comes back whole.
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  // "-L" with a relative identifier file started from a shell: the caller's file.
  if (line.size() > 2 && line.compare(0, 2, "-L") == 0)
    line = "-L" + common::CommandLineFile(line.substr(2));

  int code = 0;
  {
    CunitconfApp app;
    ScopedSeam<ShellServices> use_app(app);
    views::ProgramWindows windows(app, seams.requests);
    if (app.InitInstance(line, windows)) {
      interaction.SetParentWindow(windows.Window());
      // A logout or `kill` closes the window as Exit does: its placement is kept.
      QPointer<QWidget> window = windows.Window();
      winkit::qt::CloseOnTermination([window] { if (window) window->close(); });
      if (scripted) script.Start(*windows.Window(), *windows.Document());
      code = QApplication::exec();
      script.Stop();
      interaction.SetParentWindow(nullptr);
    }
    windows.Destroy();
    app.ExitInstance();
  }
  ProcessCatalogTables::Release();
  if (scripted) script.Finish(code);
  return code;
}
