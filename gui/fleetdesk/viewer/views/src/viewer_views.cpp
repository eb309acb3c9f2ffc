/*
 * Keeps a Qt dialog and its CShowResourceDlg controller in step, in both directions. Handlers
 * bound with OnSignal write what the person picks or types into the controller's fields or call
 * its methods, and ShowStateOf copies the fields back into the widgets. An event filter adds focus
 * as a further input: it tells the controller first, then sets the radios from its mode.
 */
#include "fleetdesk/viewer/views/viewer_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "fleetdesk/viewer/show_resource_dlg.h"
#include "winkit/qt/dialog_view.h"

namespace fleetdesk::views {

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

class ShowResourceView : public winkit::qt::ControllerView<CShowResourceDlg> {
 public:
  ShowResourceView(CShowResourceDlg& dialog, QWidget* parent) : ControllerView(dialog, parent) {
    setWindowTitle("Show resources mode");
    auto* grid = new QGridLayout(this);
    dialogs_radio_ = new QRadioButton("Dialog", this);
    messages_radio_ = new QRadioButton("Message", this);
    dialogs_ = new QComboBox(this);
    ids_ = new QComboBox(this);
    ids_->setEditable(true);
    ids_->lineEdit()->setMaxLength(static_cast<int>(CShowResourceDlg::kMessageIdLength));
    auto* choose = new QPushButton("...", this);
    file_ = new QLabel(this);
    languages_ = new QComboBox(this);
    continuous_ = new QCheckBox("Continuous Representation", this);
    auto* show = new QPushButton("Show Resource", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    grid->addWidget(dialogs_radio_, 0, 0);
    grid->addWidget(dialogs_, 0, 1, 1, 2);
    grid->addWidget(messages_radio_, 1, 0);
    grid->addWidget(ids_, 1, 1);
    grid->addWidget(choose, 1, 2);
    grid->addWidget(file_, 2, 1, 1, 2);
    grid->addWidget(new QLabel("Lang ID", this), 3, 0);
    grid->addWidget(languages_, 3, 1, 1, 2);
    grid->addWidget(continuous_, 4, 0, 1, 3);
    grid->addWidget(show, 5, 0);
    grid->addWidget(buttons, 5, 1, 1, 2);

    dialogs_->installEventFilter(this);
    ids_->installEventFilter(this);
    // eventFilter takes every watched widget other than dialogs_ for the message id side, so the
    // box and its inner line edit count as one field. A filter on a further widget would need its
    // own case there.
    ids_->lineEdit()->installEventFilter(this);
    // clicked, activated and textEdited report the person's actions, not setChecked,
    // setCurrentIndex or setEditText, so ShowStateOf does not set off the handlers bound to them.
    OnSignal(dialogs_radio_, &QRadioButton::clicked, [](CShowResourceDlg& d) { d.mode = 0; });
    OnSignal(messages_radio_, &QRadioButton::clicked, [](CShowResourceDlg& d) { d.mode = 1; });
    OnSignal(dialogs_, &QComboBox::activated, [](CShowResourceDlg& d, int index) { d.dialog_index = index; });
    OnSignal(ids_, &QComboBox::activated, [this](CShowResourceDlg& d, int index) {
      d.message_index = index;
      d.message_id = ids_->itemText(index).toStdString();
    });
    OnSignal(ids_->lineEdit(), &QLineEdit::textEdited, [](CShowResourceDlg& d, const QString& text) {
      // Typed text is tied to no list entry, so the index drops to -1 and message_id alone carries
      // the choice.
      d.message_index = -1;
      d.message_id = text.toStdString();
    });
    // toggled also fires on setChecked, so a refresh that changes the box writes continuous back,
    // as 1 for any nonzero value.
    OnSignal(continuous_, &QCheckBox::toggled, [](CShowResourceDlg& d, bool on) { d.continuous = on ? 1 : 0; });
    OnSignal(languages_, &QComboBox::activated, [](CShowResourceDlg& d, int index) { d.OnLanguageSelected(index); });
    OnSignal(choose, &QPushButton::clicked, [](CShowResourceDlg& d) { d.OnChooseListFile(); });
    OnSignal(show, &QPushButton::clicked, [](CShowResourceDlg& d) { d.OnShow(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }

  void ShowStateOf(CShowResourceDlg& dialog) override {
    Fill(dialogs_, dialog.dialog_names, dialog.dialog_index);
    QStringList ids;
    for (const std::string& id : dialog.message_ids) ids << QString::fromStdString(id);
    // Refilling drops the selection and the edit text, so the list is rebuilt just when its
    // entries or their order differ.
    if (Items(ids_) != ids) {
      ids_->clear();
      ids_->addItems(ids);
    }
    ids_->setCurrentIndex(dialog.message_index);
    // Must follow setCurrentIndex, which puts the entry's text into the edit line, or nothing for
    // -1. After typing, the index is -1, and the other order would blank the typed id.
    ids_->setEditText(QString::fromStdString(dialog.message_id));
    file_->setText(Q(dialog.list_file_name));
    Fill(languages_, dialog.languages, dialog.language_index);
    continuous_->setChecked(dialog.continuous != 0);
    (dialog.mode == 0 ? dialogs_radio_ : messages_radio_)->setChecked(true);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    CShowResourceDlg* dialog = LiveController();
    if (event->type() == QEvent::FocusIn && dialog != nullptr) {
      if (watched == dialogs_) dialog->OnDialogListFocus();
      else dialog->OnMessageIdFocus();
      (dialog->mode == 0 ? dialogs_radio_ : messages_radio_)->setChecked(true);
    }
    return ControllerView::eventFilter(watched, event);
  }

 private:
  static QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  // Qt selects the first entry when an empty combo box is filled, so the index is set after the
  // fill, on every call; -1 leaves nothing selected.
  static void Fill(QComboBox* box, const std::vector<std::u16string>& texts, int index) {
    QStringList items;
    for (const auto& text : texts) items << Q(text);
    if (Items(box) != items) {
      box->clear();
      box->addItems(items);
    }
    box->setCurrentIndex(index);
  }

  QRadioButton* dialogs_radio_;
  QRadioButton* messages_radio_;
  QComboBox* dialogs_;
  QComboBox* ids_;
  QLabel* file_;
  QComboBox* languages_;
  QCheckBox* continuous_;
};

}  // namespace

void RegisterViewerViews() {
  winkit::qt::RegisterViewOf<ShowResourceView, CShowResourceDlg>("show-resources");
}

}  // namespace fleetdesk::views
