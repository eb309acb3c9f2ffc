// Property sheets: a dialog of pages, each page a controller of its own. OK asks the active
// page to leave (it may refuse, keeping the sheet open), then applies every page that was
// shown; Cancel applies nothing. The view (winkit/qt/property_sheet_view.h) shows the pages
// as tabs and registers each page's view under the page's Kind().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace winkit {

// A page view may outlive its page (lifetime.h).
class PageController : public Lifetime {
 public:
  virtual ~PageController() = default;
  virtual std::string Kind() const = 0;   // the page view's key
  virtual std::u16string Title() const = 0;
  // The page becomes the visible one.
  virtual void OnSetActive() {}
  // The page is left (another tab, or OK): false keeps it (a field is wrong).
  virtual bool OnKillActive() { return true; }
  // OK: store what the page holds.
  virtual void OnApply() {}

  bool WasShown() const { return shown_; }
  void MarkShown() { shown_ = true; }

 private:
  bool shown_ = false;
};

class SheetController : public DialogController {
 public:
  // kind: the sheet's key (RegisterPropertySheet gives it the standard sheet view).
  SheetController(std::string kind, std::u16string caption, int first_page = 0)
      : kind_(std::move(kind)), caption_(std::move(caption)), active_(first_page) {}

  std::string Kind() const override { return kind_; }

  void AddPage(std::unique_ptr<PageController> page) { pages_.push_back(std::move(page)); }
  size_t PageCount() const { return pages_.size(); }
  PageController& Page(size_t i) { return *pages_[i]; }
  int ActivePage() const { return active_; }
  const std::u16string& Caption() const { return caption_; }

  // Switches to page i when the active page lets go; false when it did not.
  bool SetActivePage(int i);

  void OnInitDialog() override;
  bool OnOk() override;

 private:
  std::string kind_;
  std::u16string caption_;
  std::vector<std::unique_ptr<PageController>> pages_;
  int active_ = 0;
};

}  // namespace winkit
