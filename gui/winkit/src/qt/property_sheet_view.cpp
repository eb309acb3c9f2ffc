/*
 * Shows a SheetController as a row of tabs, with one view per page made by a factory registered
 * for the page's kind. A click on a tab goes to the controller, which may refuse, and state
 * changes come back to set the tab. The flag switching_ marks tab changes made by the code, so
 * that they are not taken for clicks.
 */
#include "winkit/qt/property_sheet_view.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <map>

#include "winkit/qt/qt_text.h"

namespace winkit::qt {

namespace {

std::map<std::string, PageViewFactory>& PageFactories() {
  static std::map<std::string, PageViewFactory> factories;
  return factories;
}

}  // namespace

void RegisterPageView(const std::string& kind, PageViewFactory factory) {
  PageFactories()[kind] = std::move(factory);
}

void RegisterPropertySheet(const std::string& sheet_kind) {
  RegisterDialogView(sheet_kind, [](DialogController& c, QWidget* parent) {
    // The cast is unchecked: register a sheet kind only for controllers that are SheetControllers.
    return new PropertySheetView(static_cast<SheetController&>(c), parent);
  });
}

PropertySheetView::PropertySheetView(SheetController& sheet, QWidget* parent) : ControllerView(sheet, parent) {
  setWindowTitle(ToQString(sheet.Caption()));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  for (size_t i = 0; i < sheet.PageCount(); ++i) {
    PageController& page = sheet.Page(i);
    auto it = PageFactories().find(page.Kind());
    // An unregistered kind still gets a plain view, which keeps tab and page indexes equal.
    PageView* view = it != PageFactories().end() ? it->second(page, tabs_) : new PageView(page, tabs_);
    pages_.push_back(view);
    tabs_->addTab(view, ToQString(page.Title()));
  }
  layout->addWidget(tabs_);
  layout->addWidget(MakeOkCancel());
  // Connected after the tabs are added, because adding the first one already emits currentChanged.
  OnSignal(tabs_, &QTabWidget::currentChanged, [this](SheetController& sheet, int index) {
    if (switching_) return;
    if (!sheet.SetActivePage(index)) {
      // Qt has switched the tab by now, so a refusal has to put the old one back.
      switching_ = true;
      tabs_->setCurrentIndex(sheet.ActivePage());
      switching_ = false;
    }
  });
}

void PropertySheetView::ShowStateOf(SheetController& sheet) {
  switching_ = true;
  tabs_->setCurrentIndex(sheet.ActivePage());
  switching_ = false;
  for (PageView* page : pages_) page->ShowState();
}

}  // namespace winkit::qt
