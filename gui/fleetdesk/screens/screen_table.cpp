// Every console window and dialog built so far, by the name of its picture: the main window
// and the splash, then every dialog of the console's dialog table (the table the message-id
// viewer opens its dialogs from).
#include "screens.h"

#include "fleetdesk/viewer/console_dialogs.h"
#include "fleetdesk/views/splash_window.h"
#include "winkit/qt/dialog_view.h"

namespace fleetdesk::screens {

namespace {

// A dialog's view over a controller the view keeps alive.
std::unique_ptr<QWidget> DialogScreen(std::unique_ptr<winkit::DialogController> controller, QWidget* parent) {
  if (controller == nullptr) return nullptr;
  winkit::qt::DialogView* view = winkit::qt::MakeDialogView(*controller, parent);
  if (view == nullptr) return nullptr;
  view->Initialize();
  // The controller lives as long as its view.
  auto* owned = controller.release();
  QObject::connect(view, &QObject::destroyed, [owned] { delete owned; });
  return std::unique_ptr<QWidget>(view);
}

std::vector<Screen> MakeScreens() {
  std::vector<Screen> screens = {
      {"main-window",
       [](ScreenContext& c, QWidget** borrowed) {
         *borrowed = &c.main_window;
         return std::unique_ptr<QWidget>();
       }},
      {"splash",
       [](ScreenContext& c, QWidget**) {
         auto splash = std::make_unique<views::SplashWindow>(c.app, nullptr);
         return std::unique_ptr<QWidget>(splash.release());
       }},
  };
  for (const ConsoleDialog& dialog : ConsoleDialogs()) {
    if (dialog.screen == nullptr || !dialog.make) continue;
    screens.push_back({dialog.screen, [make = dialog.make](ScreenContext& c, QWidget**) {
                         return DialogScreen(make(c.app), &c.main_window);
                       }});
  }
  return screens;
}

}  // namespace

const std::vector<Screen>& ScreenTable() {
  static const std::vector<Screen> table = MakeScreens();
  return table;
}

}  // namespace fleetdesk::screens
