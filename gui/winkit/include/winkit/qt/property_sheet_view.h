// A property sheet: the pages of a SheetController as tabs, each page's view registered
// under its Kind(), with OK and Cancel below.
#pragma once

#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "winkit/property_sheet.h"
#include "winkit/qt/dialog_view.h"

namespace winkit::qt {

// The view of one page: a widget showing the page controller's state.
class PageView : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void ShowState() {}
};

using PageViewFactory = std::function<PageView*(PageController&, QWidget* parent)>;
void RegisterPageView(const std::string& kind, PageViewFactory factory);
// Registers the standard sheet view for a sheet controller's kind.
void RegisterPropertySheet(const std::string& sheet_kind);

class PropertySheetView : public DialogView {
 public:
  PropertySheetView(SheetController& sheet, QWidget* parent);
  void ShowState() override;

 private:
  SheetController& sheet_;
  QTabWidget* tabs_ = nullptr;
  std::vector<PageView*> pages_;
  bool switching_ = false;
};

}  // namespace winkit::qt
