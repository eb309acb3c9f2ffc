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
// handlers that run after the toolkit's own signal has returned (a handler rebuilds lists),
// while the page lives.
template <class P>
class SettingsPageView : public winkit::qt::PageViewOf<P> {
 public:
  using winkit::qt::PageViewOf<P>::PageViewOf;

 protected:
  using Handler = std::function<void(P&)>;

  // Applies the page's stored control states to the widgets entered in widgets_. A widget that was
  // created without Add, and not entered by hand, is passed over.
  void ShowControls(P& page) {
    for (auto& [id, widget] : widgets_) ApplyControlState(widget, page.controls.At(id));
  }
  // Creates a widget, names it after its control id and enters it in widgets_, which is what makes
  // ShowControls reach it. Without a parent argument the page itself owns it. Adding an id twice
  // would replace the first entry, leaving that widget without further updates.
  template <class W>
  W* Add(int id, QWidget* parent = nullptr) {
    auto* widget = new W(parent != nullptr ? parent : this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    return widget;
  }
  // Returns a layout without an owner, which the caller must add to another layout. The buttons
  // start as children of the page and move to the group box when its row takes the column in.
  QVBoxLayout* Buttons(Handler add, Handler edit, Handler remove) {
    auto* column = new QVBoxLayout;
    // The casts to int give the three pairs one type, which the braced list needs.
    for (auto [id, handler] : {std::pair{int(kPageAdd), add}, std::pair{int(kPageEdit), edit},
                               std::pair{int(kPageDelete), remove}}) {
      auto* button = Add<QPushButton>(id);
      // The handler is captured by value, since the loop variable is gone long before a click
      // arrives.
      QObject::connect(button, &QPushButton::clicked, this, [this, handler] { this->Later(handler); });
      column->addWidget(button);
    }
    column->addStretch();
    return column;
  }
  void SelectAllKey(Handler handler) {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    // Limits the key to when the page or one of its children has the focus, so Ctrl+A elsewhere in
    // the window does not select this page's entries.
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, this, [this, handler] { this->Later(handler); });
  }

  // Points to widgets by control id without owning them; Qt's parent chain deletes them.
  std::map<int, QWidget*> widgets_;
};

// Three check boxes choose the search methods and a list holds the schedules. The boxes write
// straight to flags of the page, while list changes and buttons go through its deferred handlers.
class MethodsPageView : public SettingsPageView<CDiscoverGeneralPage> {
 public:
  MethodsPageView(CDiscoverGeneralPage& page, QWidget* parent) : SettingsPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* methods = Add<QGroupBox>(kMethodsMethodGroup);
    auto* boxes = new QVBoxLayout(methods);
    using Flag = bool CDiscoverGeneralPage::*;
    // Each control id travels with a pointer to the page member it controls, so one handler serves
    // all three boxes. The Flag casts give the pairs a common type.
    for (auto [id, flag] : {std::pair{int(kMethodCheckIpBroadcast), Flag(&CDiscoverGeneralPage::ip_broadcast)},
                            std::pair{int(kMethodCheckIpUnicast), Flag(&CDiscoverGeneralPage::ip_unicast)},
                            std::pair{int(kMethodCheckAgentBroadcast), Flag(&CDiscoverGeneralPage::agent_broadcast)}}) {
      auto* box = Add<QCheckBox>(id, methods);
      // toggled is emitted for setChecked as well as for a click, unlike textEdited. The showing_
      // test keeps a refresh from being taken for input and written back to the page.
      OnSignal(box, &QCheckBox::toggled, [this, flag](CDiscoverGeneralPage& p, bool on) {
        if (!showing_) p.*flag = on;
      });
      boxes->addWidget(box);
      // A second map with the exact type, because widgets_ holds plain QWidget pointers that have
      // no setChecked.
      boxes_[id] = box;
    }
    layout->addWidget(methods);
    auto* schedules = Add<QGroupBox>(kMethodsScheduleGroup);
    auto* row = new QHBoxLayout(schedules);
    list_ = new winkit::qt::ListControl(Guard(page.schedules), schedules);
    list_->setObjectName(ControlName(kMethodsScheduleList));
    list_->SetChangeHandler([this] { Later([](CDiscoverGeneralPage& p) { p.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([](CDiscoverGeneralPage& p) { p.OnAdd(); }, [](CDiscoverGeneralPage& p) { p.OnEdit(); },
                           [](CDiscoverGeneralPage& p) { p.OnDelete(); }));
    layout->addWidget(schedules, 1);
    SelectAllKey([](CDiscoverGeneralPage& p) { p.OnSelectAll(); });
  }
  void ShowStateOf(CDiscoverGeneralPage& p) override {
    // Must be set before the first widget changes and cleared after the last. If it stayed true,
    // later clicks on the boxes would no longer reach the page.
    showing_ = true;
    ShowControls(p);
    boxes_[kMethodCheckIpBroadcast]->setChecked(p.ip_broadcast);
    boxes_[kMethodCheckIpUnicast]->setChecked(p.ip_unicast);
    boxes_[kMethodCheckAgentBroadcast]->setChecked(p.agent_broadcast);
    list_->ShowState();
    showing_ = false;
  }

 private:
  std::map<int, QCheckBox*> boxes_;
  winkit::qt::ListControl* list_;
  bool showing_ = false;
};

// One list of entries with its buttons, plus a single check box that writes to the page's all_ones
// flag under the same showing_ guard as the methods page.
class BroadcastPageView : public SettingsPageView<CDiscoverIpPage> {
 public:
  BroadcastPageView(CDiscoverIpPage& page, QWidget* parent) : SettingsPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kBroadcastGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(Guard(page.list), group);
    list_->setObjectName(ControlName(kBroadcastList));
    // ListControl needs its list state when constructed, so it cannot be made by Add. Entering it
    // here by hand lets ShowControls set its state as well.
    widgets_[kBroadcastList] = list_;
    list_->SetChangeHandler([this] { Later([](CDiscoverIpPage& p) { p.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([](CDiscoverIpPage& p) { p.OnAdd(); }, [](CDiscoverIpPage& p) { p.OnEdit(); },
                           [](CDiscoverIpPage& p) { p.OnDelete(); }));
    layout->addWidget(group, 1);
    all_ones_ = Add<QCheckBox>(kBroadcastAllOnes);
    OnSignal(all_ones_, &QCheckBox::toggled, [this](CDiscoverIpPage& p, bool on) {
      if (!showing_) p.all_ones = on;
    });
    layout->addWidget(all_ones_);
    SelectAllKey([](CDiscoverIpPage& p) { p.OnSelectAll(); });
  }
  void ShowStateOf(CDiscoverIpPage& p) override {
    showing_ = true;
    ShowControls(p);
    all_ones_->setChecked(p.all_ones);
    list_->ShowState();
    showing_ = false;
  }

 private:
  winkit::qt::ListControl* list_;
  QCheckBox* all_ones_;
  bool showing_ = false;
};

// The plainest of the four pages: a list and its buttons. With no check box to refresh it needs no
// showing_ flag.
class UnicastPageView : public SettingsPageView<CDiscoverUnicastPage> {
 public:
  UnicastPageView(CDiscoverUnicastPage& page, QWidget* parent) : SettingsPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kUnicastGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(Guard(page.list), group);
    list_->setObjectName(ControlName(kUnicastList));
    list_->SetChangeHandler([this] { Later([](CDiscoverUnicastPage& p) { p.OnSelectionChanged(); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([](CDiscoverUnicastPage& p) { p.OnAdd(); }, [](CDiscoverUnicastPage& p) { p.OnEdit(); },
                           [](CDiscoverUnicastPage& p) { p.OnDelete(); }));
    layout->addWidget(group, 1);
    SelectAllKey([](CDiscoverUnicastPage& p) { p.OnSelectAll(); });
  }
  void ShowStateOf(CDiscoverUnicastPage& p) override {
    ShowControls(p);
    list_->ShowState();
  }

 private:
  winkit::qt::ListControl* list_;
};

// A list whose entries carry check marks, with a port field below. Beyond what the other pages do,
// it reports focus changes of the list to the page and tells a changed check mark from a mere
// click.
class AgentPageView : public SettingsPageView<CDiscoverAgentPage> {
 public:
  AgentPageView(CDiscoverAgentPage& page, QWidget* parent) : SettingsPageView(page, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* group = Add<QGroupBox>(kAgentGroup);
    auto* row = new QHBoxLayout(group);
    list_ = new winkit::qt::ListControl(Guard(page.list), group);
    list_->setObjectName(ControlName(kAgentList));
    widgets_[kAgentList] = list_;
    // Focus changes reach the list, not the page, so the page has to filter the list's events to
    // see them.
    list_->installEventFilter(this);
    list_->SetChangeHandler([this] { Later([](CDiscoverAgentPage& p) { ListChanged(p); }); });
    row->addWidget(list_, 1);
    row->addLayout(Buttons([](CDiscoverAgentPage& p) { p.OnAdd(); }, [](CDiscoverAgentPage& p) { p.OnEdit(); },
                           [](CDiscoverAgentPage& p) { p.OnDelete(); }));
    layout->addWidget(group, 1);
    auto* port_row = new QHBoxLayout;
    port_row->addWidget(Add<QLabel>(kAgentPortLabel));
    port_ = Add<QLineEdit>(kAgentPort);
    // Five digits are enough for the highest port number, 65535.
    port_->setMaxLength(5);
    // Stores the raw text at once, without parsing or checking it here.
    OnSignal(port_, &QLineEdit::textEdited,
             [](CDiscoverAgentPage& p, const QString& text) { p.port_text = FromQString(text); });
    port_row->addWidget(port_);
    port_row->addStretch();
    layout->addLayout(port_row);
    SelectAllKey([](CDiscoverAgentPage& p) { p.OnSelectAll(); });
  }
  void ShowStateOf(CDiscoverAgentPage& p) override {
    ShowControls(p);
    port_->setText(ToQString(p.port_text));
    list_->ShowState();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
      // Focus events can still arrive when the controller is gone, so the pointer is tested before
      // use.
      if (CDiscoverAgentPage* p = LiveController()) p->OnListFocus(event->type() == QEvent::FocusIn);
    }
    // The event is only observed. Handing it on lets the list process its own focus change as
    // usual.
    return SettingsPageView::eventFilter(watched, event);
  }

 private:
  // A check mark that changed rebuilds the entries; anything else is a click.
  static void ListChanged(CDiscoverAgentPage& p) {
    // A different number of lines already counts as a change. It also stops the loop below before
    // its first step, so entries is not indexed past its end: with 2 entries and 3 items no
    // comparison takes place.
    bool checks_changed = p.entries.size() != p.list.items.size();
    // Compares line by line up to the first difference. With enabled values 1 and 0 and both items
    // checked, the second line differs and the loop ends there.
    for (size_t i = 0; i < p.list.items.size() && !checks_changed; ++i)
      checks_changed = (p.entries[i].enabled != 0) != p.list.items[i].checked;
    // The check marks are taken over first, so OnListClick, which runs in both cases, follows the
    // rebuilt entries.
    if (checks_changed) p.OnCheckChanged();
    p.OnListClick();
  }

  winkit::qt::ListControl* list_;
  QLineEdit* port_;
};

}  // namespace

// Connects the four page views, unreachable by name from other files, with their page classes.
void RegisterSettingsPageViews() {
  winkit::qt::RegisterPageViewOf<MethodsPageView, CDiscoverGeneralPage>("discovery-methods-page");
  winkit::qt::RegisterPageViewOf<BroadcastPageView, CDiscoverIpPage>("discovery-broadcast-page");
  winkit::qt::RegisterPageViewOf<UnicastPageView, CDiscoverUnicastPage>("discovery-unicast-page");
  winkit::qt::RegisterPageViewOf<AgentPageView, CDiscoverAgentPage>("discovery-agent-page");
}

}  // namespace fleetdesk::views
