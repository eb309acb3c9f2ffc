// A dialog's window whose controller a caller ended first, used by a person: for the Qt
// tests of the window programs' views (winkit/qt/dialog_view.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/ended_first.h"
#include "testsupport/every_control.h"
#include "winkit/message_box.h"
#include "winkit/qt/dialog_view.h"

namespace testsupport {

// Makes the controller's registered view, shows it, ends the controller, then uses every
// control of the view, calls ShowState through the base and presses OK: nothing reaches the
// ended controller (its bytes stay as its end left them), the view keeps what it showed, OK
// closes it with IDOK, and the view's own end touches nothing.
template <class C>
void ExpectViewOutlivesItsController(EndedFirst<C>& controller) {
  SCOPED_TRACE(controller->Kind());
  std::unique_ptr<winkit::qt::DialogView> view(winkit::qt::MakeDialogView(*controller, nullptr));
  ASSERT_NE(view, nullptr);
  view->Initialize();
  controller.End();
  ASSERT_FALSE(view->HasController());
  UseEveryControl(view.get());
  const std::vector<QString> shown = ShownTexts(view.get());
  view->ShowState();
  view->repaint();
  EXPECT_EQ(ShownTexts(view.get()), shown);
  view->accept();
  EXPECT_EQ(view->result(), winkit::IDOK);
  EXPECT_FALSE(view->isVisible());
  view.reset();
  EXPECT_TRUE(controller.Untouched());
}

}  // namespace testsupport
