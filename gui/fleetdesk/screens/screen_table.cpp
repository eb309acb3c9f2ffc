// Every console window and dialog built so far, by the name of its picture.
#include "screens.h"

#include "fleetdesk/stand_ins.h"
#include "fleetdesk/views/splash_window.h"
#include "winkit/qt/dialog_view.h"

namespace fleetdesk::screens {

namespace {

// A dialog's view over a controller the view keeps alive.
template <class Controller>
std::unique_ptr<QWidget> DialogScreen(std::unique_ptr<Controller> controller, QWidget* parent) {
  winkit::qt::DialogView* view = winkit::qt::MakeDialogView(*controller, parent);
  if (view == nullptr) return nullptr;
  view->Initialize();
  // The controller lives as long as its view.
  auto* owned = controller.release();
  QObject::connect(view, &QObject::destroyed, [owned] { delete owned; });
  return std::unique_ptr<QWidget>(view);
}

}  // namespace

const std::vector<Screen>& ScreenTable() {
  static const std::vector<Screen> table = {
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
      {"about",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CAboutDlg>(c.app), &c.main_window);
       }},
      {"old-log-notice",
       [](ScreenContext& c, QWidget**) {
         auto notice = std::make_unique<CNoticeDeleteOldLogDlg>();
         notice->backup = 1;
         return DialogScreen(std::move(notice), &c.main_window);
       }},
  };
  return table;
}

}  // namespace fleetdesk::screens
