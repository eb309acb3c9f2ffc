// The four pages of the discovery settings sheet.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "fleetdesk/discovery/agent_page.h"
#include "fleetdesk/discovery/broadcast_page.h"
#include "fleetdesk/discovery/methods_page.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "view_factories.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/property_sheet_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::ToQString;

// What the page views share: widgets by control id, the Add/Edit/Delete column, Ctrl+A, and
// handlers that run after the toolkit's own signal has returned (a handler rebuilds lists).
class SettingsPageView : public winkit::qt::PageView {
 public:
  SettingsPageView(SettingsPage& page, QWidget* parent) : PageView(parent), page_(page) {}

  void ShowState() override {
    for (auto& [id, widget] : widgets_) ApplyControlState(widget, page_.controls.At(id));
  }

 protected:
  template <class W>
  W* Add(int id, QWidget* parent = nullptr) {
    auto* widget = new W(parent != nullptr ? parent : this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    return widget;
  }
  QVBoxLayout* Buttons(std::function<void()> add, std::function<void()> edit, std::function<void()> remove) {
    auto* column = new QVBoxLayout;
    for (auto [id, handler] : {std::pair{int(kPageAdd), add}, std::pair{int(kPageEdit), edit},
                               std::pair{int(kPageDelete), remove}}) {
      auto* button = Add<QPushButton>(id);
      connect(button, &QPushButton::clicked, [this, handler] { Later(handler); });
      column->addWidget(button);
    }
    column->addStretch();
    return column;
  }
  void SelectAllKey(std::function<void()> handler) {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, [this, handler] { Later(handler); });
  }
  void Later(std::function<void()> work) { QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection); }

  SettingsPage& page_;
  std::map<int, QWidget*> widgets_;
};

class MethodsPageView : public SettingsPageView {
 public:
  MethodsPageView(CDiscoverGeneralPage& page, QWidget* parent) : SettingsPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* methods = Add<QGroupBox>(kMethodsMethodGroup);
    auto* boxes = new QVBoxLayout(methods);
    for (auto [id, flag] : {std::pair{int(kMethodCheckIpBroadcast), &p_.ip_broadcast},
                            std::pair{int(kMethodCheckIpUnicast), &p_.ip_unicast},
                            std::pair{int(kMethodCheckAgentBroadcast), &p_.agent_broadcast}}) {
      auto* box = Add<QCheckBox>(id, methods);
      connect(box, &QCheckBox::toggled, [this, flag](bool on) {
        if (!showing_) *flag = on;
      });
      boxes->addWidget(box);
      boxes_[id] = box;
    }
    layout->addWidget(methods);
    auto* schedules = Add<QGroupBox>(kMethodsScheduleGroup);
    auto* row = new QHBoxLayout(schedules);
    list_ = new winkit::qt::ListControl(p_.schedules, schedules);
    list_->setObjectName(ControlName(kMethodsScheduleList));
    list_->SetChangeHandler([this] { Later([this] { p_.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([this] { p_.OnAdd(); }, [this] { p_.OnEdit(); }, [this] { p_.OnDelete(); }));
    layout->addWidget(schedules, 1);
    SelectAllKey([this] { p_.OnSelectAll(); });
  }
  void ShowState() override {
    showing_ = true;
    SettingsPageView::ShowState();
    boxes_[kMethodCheckIpBroadcast]->setChecked(p_.ip_broadcast);
    boxes_[kMethodCheckIpUnicast]->setChecked(p_.ip_unicast);
    boxes_[kMethodCheckAgentBroadcast]->setChecked(p_.agent_broadcast);
    list_->ShowState();
    showing_ = false;
  }

 private:
  CDiscoverGeneralPage& p_;
  std::map<int, QCheckBox*> boxes_;
  winkit::qt::ListControl* list_;
  bool showing_ = false;
};

class BroadcastPageView : public SettingsPageView {
 public:
  BroadcastPageView(CDiscoverIpPage& page, QWidget* parent) : SettingsPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kBroadcastGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(p_.list, group);
    list_->setObjectName(ControlName(kBroadcastList));
    widgets_[kBroadcastList] = list_;
    list_->SetChangeHandler([this] { Later([this] { p_.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([this] { p_.OnAdd(); }, [this] { p_.OnEdit(); }, [this] { p_.OnDelete(); }));
    layout->addWidget(group, 1);
    all_ones_ = Add<QCheckBox>(kBroadcastAllOnes);
    connect(all_ones_, &QCheckBox::toggled, [this](bool on) {
      if (!showing_) p_.all_ones = on;
    });
    layout->addWidget(all_ones_);
    SelectAllKey([this] { p_.OnSelectAll(); });
  }
  void ShowState() override {
    showing_ = true;
    SettingsPageView::ShowState();
    all_ones_->setChecked(p_.all_ones);
    list_->ShowState();
    showing_ = false;
  }

 private:
  CDiscoverIpPage& p_;
  winkit::qt::ListControl* list_;
  QCheckBox* all_ones_;
  bool showing_ = false;
};

class UnicastPageView : public SettingsPageView {
 public:
  UnicastPageView(CDiscoverUnicastPage& page, QWidget* parent) : SettingsPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kUnicastGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(p_.list, group);
    list_->setObjectName(ControlName(kUnicastList));
    list_->SetChangeHandler([this] { Later([this] { p_.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([this] { p_.OnAdd(); }, [this] { p_.OnEdit(); }, [this] { p_.OnDelete(); }));
    layout->addWidget(group, 1);
    SelectAllKey([this] { p_.OnSelectAll(); });
  }
  void ShowState() override {
    SettingsPageView::ShowState();
    list_->ShowState();
  }

 private:
  CDiscoverUnicastPage& p_;
  winkit::qt::ListControl* list_;
};

class AgentPageView : public SettingsPageView {
 public:
  AgentPageView(CDiscoverAgentPage& page, QWidget* parent) : SettingsPageView(page, parent), p_(page) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kAgentGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(p_.list, group);
    list_->setObjectName(ControlName(kAgentList));
    widgets_[kAgentList] = list_;
    list_->installEventFilter(this);
    list_->SetChangeHandler([this] { Later([this] { ListChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([this] { p_.OnAdd(); }, [this] { p_.OnEdit(); }, [this] { p_.OnDelete(); }));
    layout->addWidget(group, 1);
    auto* port_row = new QHBoxLayout;
    port_row->addWidget(Add<QLabel>(kAgentPortLabel));
    port_ = Add<QLineEdit>(kAgentPort);
    port_->setMaxLength(5);
    connect(port_, &QLineEdit::textEdited, [this](const QString& text) { p_.port_text = FromQString(text); });
    port_row->addWidget(port_);
    port_row->addStretch();
    layout->addLayout(port_row);
    SelectAllKey([this] { p_.OnSelectAll(); });
  }
  void ShowState() override {
    SettingsPageView::ShowState();
    port_->setText(ToQString(p_.port_text));
    list_->ShowState();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
      p_.OnListFocus(event->type() == QEvent::FocusIn);
    return SettingsPageView::eventFilter(watched, event);
  }

 private:
  // A check mark that changed rebuilds the entries; anything else is a click.
  void ListChanged() {
    bool checks_changed = p_.entries.size() != p_.list.items.size();
    for (size_t i = 0; i < p_.list.items.size() && !checks_changed; ++i)
      checks_changed = (p_.entries[i].enabled != 0) != p_.list.items[i].checked;
    if (checks_changed) p_.OnCheckChanged();
    p_.OnListClick();
  }

  CDiscoverAgentPage& p_;
  winkit::qt::ListControl* list_;
  QLineEdit* port_;
};

template <class Page, class View>
void RegisterPage(const char* kind) {
  winkit::qt::RegisterPageView(kind, [](winkit::PageController& page, QWidget* parent) {
    return new View(static_cast<Page&>(page), parent);
  });
}

}  // namespace

void RegisterSettingsPageViews() {
  RegisterPage<CDiscoverGeneralPage, MethodsPageView>("discovery-methods-page");
  RegisterPage<CDiscoverIpPage, BroadcastPageView>("discovery-broadcast-page");
  RegisterPage<CDiscoverUnicastPage, UnicastPageView>("discovery-unicast-page");
  RegisterPage<CDiscoverAgentPage, AgentPageView>("discovery-agent-page");
}

}  // namespace fleetdesk::views
