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

// The view of one page: a widget showing the page controller's state. A page view may
// outlive its page; it reaches the page only through the guarded reference of its base
// (PageViewOf).
class PageView : public QWidget {
 public:
  PageView(PageController& page, QWidget* parent) : QWidget(parent), page_(page) {}
  virtual void ShowState() {}
  bool HasPage() const { return page_.Lives(); }

 private:
  Guarded<PageController> page_;
};

// The base of every page view: the view of a page of type P.
template <class P>
class PageViewOf : public GuardedView<P, PageView> {
 public:
  using GuardedView<P, PageView>::GuardedView;
};

using PageViewFactory = std::function<PageView*(PageController&, QWidget* parent)>;
void RegisterPageView(const std::string& kind, PageViewFactory factory);
// Registers View, made as View(Page&, parent), for the pages of that kind.
template <class View, class Page>
void RegisterPageViewOf(const std::string& kind) {
  RegisterPageView(kind, [](PageController& page, QWidget* parent) -> PageView* {
    return new View(static_cast<Page&>(page), parent);
  });
}
// Registers the standard sheet view for a sheet controller's kind.
void RegisterPropertySheet(const std::string& sheet_kind);

class PropertySheetView : public ControllerView<SheetController> {
 public:
  PropertySheetView(SheetController& sheet, QWidget* parent);

 protected:
  void ShowStateOf(SheetController& sheet) override;

 private:
  QTabWidget* tabs_ = nullptr;
  std::vector<PageView*> pages_;
  bool switching_ = false;
};

}  // namespace winkit::qt
