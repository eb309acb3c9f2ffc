// A controller's texts into common widgets. A line edit takes its text only when it differs,
// so that a view shown again while the person types keeps the cursor and the selection where
// they are; a button box's OK and Cancel take the dialog's own captions.
#pragma once

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "winkit/qt/qt_text.h"

namespace winkit::qt {

inline void SetEditText(QLineEdit* edit, const std::u16string& text) {
  const QString shown = ToQString(text);
  if (edit->text() != shown) edit->setText(shown);
}

inline void SetButtonTexts(QDialogButtonBox* box, const std::u16string& ok, const std::u16string& cancel) {
  if (QPushButton* b = box->button(QDialogButtonBox::Ok)) b->setText(ToQString(ok));
  if (QPushButton* b = box->button(QDialogButtonBox::Cancel)) b->setText(ToQString(cancel));
}

}  // namespace winkit::qt
