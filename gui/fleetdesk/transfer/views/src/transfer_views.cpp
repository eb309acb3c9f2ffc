#include "fleetdesk/transfer/views/transfer_views.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "winkit/qt/dialog_view.h"

namespace fleetdesk::views {

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// A stand-in: its title and what it would work on.
class StandInView : public winkit::qt::DialogView {
 public:
  StandInView(TransferStandInDialog& dialog, QWidget* parent) : DialogView(dialog, parent), dialog_(dialog) {
    auto* layout = new QVBoxLayout(this);
    lines_ = new QLabel(this);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lines_);
    layout->addWidget(MakeOkCancel());
  }
  void ShowState() override {
    setWindowTitle(Q(dialog_.title));
    QStringList lines;
    for (const std::string& line : dialog_.Lines()) lines << QString::fromStdString(line);
    lines_->setText(lines.join('\n'));
  }

 private:
  TransferStandInDialog& dialog_;
  QLabel* lines_;
};

// A password prompt: an explanation (may be empty), a label and a hidden entry.
class PasswordView : public winkit::qt::DialogView {
 public:
  PasswordView(winkit::DialogController& dialog, std::u16string* title, std::u16string* explanation,
               std::u16string* label, std::string* password, int limit, QWidget* parent)
      : DialogView(dialog, parent), title_(title), explanation_(explanation), label_(label) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    auto* form = new QFormLayout;
    caption_ = new QLabel(this);
    auto* edit = new QLineEdit(this);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(limit);
    QObject::connect(edit, &QLineEdit::textEdited,
                     [password](const QString& text) { *password = text.toStdString(); });
    form->addRow(caption_, edit);
    layout->addLayout(form);
    layout->addWidget(MakeOkCancel());
  }
  void ShowState() override {
    setWindowTitle(Q(*title_));
    note_->setText(explanation_ != nullptr ? Q(*explanation_) : QString());
    note_->setVisible(explanation_ != nullptr && !explanation_->empty());
    caption_->setText(Q(*label_));
  }

 private:
  std::u16string* title_;
  std::u16string* explanation_;
  std::u16string* label_;
  QLabel* note_;
  QLabel* caption_;
};

class LicenceView : public winkit::qt::DialogView {
 public:
  LicenceView(CKdxEulaConfirmDlg& dialog, QWidget* parent) : DialogView(dialog, parent), dialog_(dialog) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    layout->addWidget(text_);
    layout->addWidget(MakeOkCancel());
    resize(520, 360);
  }
  void ShowState() override {
    setWindowTitle(Q(dialog_.title));
    text_->setPlainText(Q(dialog_.agreement));
  }

 private:
  CKdxEulaConfirmDlg& dialog_;
  QPlainTextEdit* text_;
};

void RegisterStandIn(const char* kind) {
  winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
    return new StandInView(static_cast<TransferStandInDialog&>(c), parent);
  });
}

}  // namespace

void RegisterTransferViews() {
  for (const char* kind : {"address-book-download", "address-book-upload", "import-export-progress",
                           "control-export", "import-files", "control-import", "kdx-enabling"})
    RegisterStandIn(kind);
  winkit::qt::RegisterDialogView("confirm-password", [](winkit::DialogController& c, QWidget* parent) {
    auto& d = static_cast<CConfirmPasswordDlg&>(c);
    return new PasswordView(d, &d.title, &d.explanation, &d.label, &d.password,
                            static_cast<int>(CConfirmPasswordDlg::kMaxCharacters), parent);
  });
  winkit::qt::RegisterDialogView("import-export-password", [](winkit::DialogController& c, QWidget* parent) {
    auto& d = static_cast<CImportExportPasswordDlg&>(c);
    return new PasswordView(d, &d.title, nullptr, &d.label, &d.password, 32, parent);
  });
  winkit::qt::RegisterDialogView("kdx-password", [](winkit::DialogController& c, QWidget* parent) {
    auto& d = static_cast<CKdxPasswordDlg&>(c);
    return new PasswordView(d, &d.title, nullptr, &d.label, &d.password, 32, parent);
  });
  winkit::qt::RegisterDialogView("kdx-licence", [](winkit::DialogController& c, QWidget* parent) {
    return new LicenceView(static_cast<CKdxEulaConfirmDlg&>(c), parent);
  });
}

}  // namespace fleetdesk::views
