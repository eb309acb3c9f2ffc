// A person at a window, offscreen: every control it shows used once with the mouse and the
// keyboard, and what it shows read back. For the Qt tests of the window programs.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <vector>

namespace testsupport {

namespace every_control_detail {

// What a person can reach: shown with the window and enabled, not part of a drop-down's own
// list, and none of the window's standard OK, Cancel and Help (the test presses those).
inline bool Reachable(QWidget* window, QWidget* widget) {
  if (!widget->isVisibleTo(window) || !widget->isEnabled()) return false;
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
    if (qobject_cast<QComboBox*>(up) != nullptr || qobject_cast<QDialogButtonBox*>(up) != nullptr) return false;
  }
  return true;
}

inline void UseItemView(QAbstractItemView* view) {
  if (auto* table = qobject_cast<QTableView*>(view); table != nullptr && table->horizontalHeader()->count() > 0) {
    QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 2, 2));
  }
  if (auto* tree = qobject_cast<QTreeView*>(view); tree != nullptr && tree->header()->count() > 0 && !tree->isHeaderHidden()) {
    QHeaderView* header = tree->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 2, 2));
  }
  QAbstractItemModel* model = view->model();
  if (model == nullptr || model->rowCount() == 0 || model->columnCount() == 0) return;
  const QRect row = view->visualRect(model->index(0, 0));
  if (row.isEmpty()) return;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
  QTest::keyClick(view, Qt::Key_Space);   // the check mark of a list with check boxes
  QTest::keyClick(view, Qt::Key_Down);
}

}  // namespace every_control_detail

// Shows the window and uses each control a person can reach once: a key typed into every
// edit, every drop-down and spin box stepped, every list's header and first row clicked
// (and its check mark toggled), every tab bar's last tab and every button clicked. Work
// queued by the window runs too.
inline void UseEveryControl(QWidget* window) {
  using every_control_detail::Reachable;
  window->show();
  window->activateWindow();
  (void)QTest::qWaitForWindowExposed(window);
  const auto use = [window](QWidget* widget, auto&& action) {
    if (!Reachable(window, widget)) return;
    widget->setFocus(Qt::OtherFocusReason);
    action();
    QApplication::processEvents();
  };
  for (QLineEdit* edit : window->findChildren<QLineEdit*>())
    use(edit, [edit] { QTest::keyClicks(edit, "1"); });
  for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>())
    use(edit, [edit] { QTest::keyClicks(edit, "1"); });
  for (QComboBox* box : window->findChildren<QComboBox*>())
    use(box, [box] { QTest::keyClick(box, Qt::Key_Down); });
  for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>())
    use(spin, [spin] { QTest::keyClick(spin, Qt::Key_Up); });
  for (QAbstractSlider* slider : window->findChildren<QAbstractSlider*>())
    use(slider, [slider] { QTest::keyClick(slider, Qt::Key_Right); });
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QHeaderView*>(view) != nullptr) continue;
    use(view, [view] { every_control_detail::UseItemView(view); });
  }
  for (QTabBar* tabs : window->findChildren<QTabBar*>())
    use(tabs, [tabs] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->count() - 1).center()); });
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // A check box or radio button is clicked on its mark, which its row may be far wider than.
    const bool marked = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
    const QPoint at = marked ? QPoint(6, button->height() / 2) : button->rect().center();
    use(button, [button, at] { QTest::mouseClick(button, Qt::LeftButton, {}, at); });
  }
}

// What the window shows a person: its title and, control by control, each text, mark, value
// and row.
inline std::vector<QString> ShownTexts(QWidget* window) {
  std::vector<QString> shown{window->windowTitle()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text() + (button->isChecked() ? "+" : "-");
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) text = plain->toPlainText();
    else if (auto* box = qobject_cast<QComboBox*>(w)) text = box->currentText() + "/" + QString::number(box->count());
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) text = spin->text();
    else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) text = QString::number(slider->value());
    else if (auto* bar = qobject_cast<QProgressBar*>(w)) text = QString("%1/%2").arg(bar->value()).arg(bar->maximum());
    else if (auto* view = qobject_cast<QAbstractItemView*>(w); view != nullptr && view->model() != nullptr) {
      for (int r = 0; r < view->model()->rowCount(); ++r) text += view->model()->index(r, 0).data().toString() + ";";
    } else {
      continue;
    }
    shown.push_back(QString(w->metaObject()->className()) + ":" + text + (w->isEnabled() ? "" : " (off)"));
  }
  return shown;
}

}  // namespace testsupport
