#include "fleetdesk/filters/views/filter_views.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "fleetdesk/filters/column_entrance.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

void SetButtonText(QAbstractButton* button, const SearchDialogTexts& texts, int id) {
  const QString text = ToQString(texts.Get(id));
  if (!text.isEmpty()) button->setText(text);
}

// ---- the column-set list (209) ----

class ColumnEntranceView : public winkit::qt::DialogView {
 public:
  ColumnEntranceView(CColumnEntrance& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QHBoxLayout(this);
    list_ = new winkit::qt::ListControl(c_.state.list, this);
    layout->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    add_ = new QPushButton(tr("Add"), this);
    edit_ = new QPushButton(tr("Edit"), this);
    delete_ = new QPushButton(tr("Delete"), this);
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    for (QPushButton* b : {add_, edit_, delete_}) side->addWidget(b);
    side->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) side->addWidget(b);
    layout->addLayout(side);
    list_->SetChangeHandler([this] { c_.OnSelectionChanged(); });
    connect(add_, &QPushButton::clicked, [this] { c_.OnAdd(); });
    connect(edit_, &QPushButton::clicked, [this] { c_.OnEdit(); });
    connect(delete_, &QPushButton::clicked, [this] { c_.OnDelete(); });
    connect(ok_, &QPushButton::clicked, this, &ColumnEntranceView::accept);
    connect(cancel_, &QPushButton::clicked, this, &ColumnEntranceView::reject);
    resize(360, 260);
  }
  void ShowState() override {
    const auto& s = c_.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    list_->ShowState();
    SetButtonText(add_, s.texts, 2123);
    SetButtonText(edit_, s.texts, 2126);
    SetButtonText(delete_, s.texts, 2124);
    SetButtonText(ok_, s.texts, 1);
    SetButtonText(cancel_, s.texts, 2);
    SetButtonText(help_, s.texts, 57670);
    edit_->setEnabled(s.edit_enabled);
    delete_->setEnabled(s.delete_enabled);
  }

 private:
  CColumnEntrance& c_;
  winkit::qt::ListControl* list_;
  QPushButton *add_, *edit_, *delete_, *ok_, *cancel_, *help_;
};

template <class View, class Controller>
void Register(const char* kind) {
  winkit::qt::RegisterDialogView(kind, [](winkit::DialogController& c, QWidget* parent) {
    return new View(static_cast<Controller&>(c), parent);
  });
}

}  // namespace

void RegisterFilterViews() { Register<ColumnEntranceView, CColumnEntrance>("column-entrance"); }

}  // namespace fleetdesk::views
