/*
 * Mirrors the state of a CunitconfSettingFormView in Qt widgets and passes the user's input back
 * to it. A widget signal goes through Handle to a method of the form; ShowState then rewrites
 * tabs, tree, list and pane from form.state, and Place applies rectangles, visibility and
 * enabling. While filling_ is set, the signals caused by that rewriting are not taken for user
 * input. handlers_ counts nested handlers, so the redraw waits until the outermost one has
 * returned. The form and the pane can end before this widget, so both are reached through guarded
 * references that are tested for null.
 */
#include "unitconf/form/settings_form_widget.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/owner_drawn.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

namespace {

using winkit::qt::ToQString;

// Tree and list items keep their index into state.tree or state.rows here, which is how a signal's
// item is traced back to its entry.
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kTabBarHeight = 24;

QRect ToQRect(const FormRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Qt draws a check box as long as CheckStateRole holds a value, so removing the flag is not
// enough: the empty QVariant takes the box away. An image other than kNoCheckBox and kChecked
// shows as an unchecked box.
void SetCheckImage(QTreeWidgetItem* item, int image) {
  if (image == kNoCheckBox) {
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    item->setData(0, Qt::CheckStateRole, QVariant());
  } else {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, image == kChecked ? Qt::Checked : Qt::Unchecked);
  }
}

}  // namespace

SettingsFormWidget::SettingsFormWidget(CunitconfSettingFormView& form, QWidget* parent)
    : QWidget(parent), form_(form) {
  setObjectName("settings-form-view");
  tabArea_ = new QFrame(this);
  tabArea_->setFrameShape(QFrame::StyledPanel);
  tabs_ = new QTabBar(this);
  tabs_->setDrawBase(false);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setItemsExpandable(true);
  tree_->setRootIsDecorated(true);
  // A page's name is never cut short: its column is as wide as the widest name, and a tree
  // narrower than that scrolls.
  tree_->setTextElideMode(Qt::ElideNone);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAllColumnsShowFocus(true);
  send_ = new QPushButton(this);
  ok_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  help_ = new PictureButton(kHelpButtonBitmaps, this);
  refresh_ = new PictureButton(kRefreshTabButtonBitmaps, this);
  wait_ = new PlsWaitBox(this);
  wait_->hide();

  // The bar's index is also the position in state.tabs, because ShowTabs adds them in order. When
  // OnTabChanging refuses, the redraw at the end of Handle puts the bar back on state.currentTab.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (filling_) return;
    Handle([index](CunitconfSettingFormView& form) {
      if (form.OnTabChanging()) form.OnTabChanged(index);
    });
  });
  // A null item means that nothing is current any more; the form is not told, unlike for the list
  // below, where it becomes row -1.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (filling_ || item == nullptr) return;
    Handle([item](CunitconfSettingFormView& form) {
      if (form.OnPageChanging()) form.OnPageChanged(item->data(0, kIndexRole).toInt());
    });
  });
  // Qt sends itemChanged for text as well as for check marks, so without the filling_ test each
  // label written by ShowTree would reach the form as a check change.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (filling_) return;
    Handle([item](CunitconfSettingFormView& form) {
      form.OnPageCheckChanged(item->data(0, kIndexRole).toInt(), item->checkState(0) == Qt::Checked);
    });
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (filling_) return;
    Handle([item](CunitconfSettingFormView& form) {
      if (form.OnRowChanging()) form.OnRowChanged(item != nullptr ? item->data(0, kIndexRole).toInt() : -1);
    });
  });
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (filling_) return;
    Handle([item](CunitconfSettingFormView& form) {
      form.OnItemCheckChanged(item->data(0, kIndexRole).toInt(), item->checkState(0) == Qt::Checked);
    });
  });
  connect(send_, &QPushButton::clicked, this, [this] { Handle([](CunitconfSettingFormView& form) { form.OnSendSettings(); }); });
  connect(ok_, &QPushButton::clicked, this, [this] { Handle([](CunitconfSettingFormView& form) { form.OnOk(); }); });
  connect(cancel_, &QPushButton::clicked, this, [this] { Handle([](CunitconfSettingFormView& form) { form.OnCancel(); }); });
  connect(help_, &QAbstractButton::clicked, this, [this] { Handle([](CunitconfSettingFormView& form) { form.OnHelp(); }); });
  connect(refresh_, &QAbstractButton::clicked, this, [this] { Handle([](CunitconfSettingFormView& form) { form.OnRefresh(); }); });
  // A change outside any handler is drawn at once; inside one, Handle draws when the outermost
  // handler ends.
  form.SetChangedHandler([this] {
    if (handlers_ == 0) ShowState();
  });
  // Clearing shownPane_ together with the view makes ShowPane treat whatever pane the form has
  // next as a new one.
  form.SetPaneClosingHandler([this] {
    delete paneView_;
    paneView_ = nullptr;
    shownPane_ = {};
  });

  // Runs before the titles, widths and captions below are read, so that what it puts into the
  // state is picked up. Those are copied here once; ShowState does not refresh them.
  form.OnInitialUpdate();
  const SettingsFormState& s = form.state;
  list_->setHeaderLabels({ToQString(s.columnTitles.at(0)), ToQString(s.columnTitles.at(1)),
                          ToQString(s.columnTitles.at(2))});
  for (int i = 0; i < 3; ++i) list_->setColumnWidth(i, s.columnWidths.at(static_cast<size_t>(i)));
  send_->setText(ToQString(s.sendText));
  ok_->setText(ToQString(s.okText));
  cancel_->setText(ToQString(s.cancelText));
  help_->setToolTip(ToQString(form.ToolTipText(1072)));
  refresh_->setToolTip(ToQString(form.ToolTipText(1073)));
  ShowState();
}

// The form may outlive this widget, and both handlers capture `this`, so they are taken off while
// the form still exists.
SettingsFormWidget::~SettingsFormWidget() {
  if (CunitconfSettingFormView* form = form_.Get()) {
    form->SetChangedHandler(nullptr);
    form->SetPaneClosingHandler(nullptr);
  }
  delete paneView_;
}

// Runs a handler on the form, or does nothing when the form is gone. For example, a click raises
// handlers_ to 1 and a hint sent from within it to 2; the return to 1 draws nothing and the return
// to 0 draws once.
template <class Handler>
void SettingsFormWidget::Handle(Handler handler) {
  CunitconfSettingFormView* form = form_.Get();
  if (form == nullptr) return;
  ++handlers_;
  handler(*form);
  --handlers_;
  if (handlers_ == 0) ShowState();
}

void SettingsFormWidget::OnHint(int32_t hint) {
  // The hint's handling may send further hints (SetCurrentPage): shown once at the end.
  Handle([hint](CunitconfSettingFormView& form) { form.OnUpdate(hint); });
}

void SettingsFormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The widths follow the captions but have a floor: a send button whose hint is 60 wide is given
  // as 100, one of 130 stays 130. The form gets these sizes and the client area, and ShowState
  // then applies the rectangles held in its state.
  FormButtonSizes sizes;
  sizes.sendWidth = std::max(100, send_->sizeHint().width());
  sizes.sendHeight = send_->sizeHint().height();
  sizes.okWidth = std::max(75, ok_->sizeHint().width());
  sizes.okHeight = ok_->sizeHint().height();
  sizes.cancelWidth = std::max(75, cancel_->sizeHint().width());
  sizes.cancelHeight = cancel_->sizeHint().height();
  if (CunitconfSettingFormView* form = form_.Get()) form->OnSize({0, 0, width(), height()}, sizes);
  ShowState();
}

bool SettingsFormWidget::eventFilter(QObject* watched, QEvent* event) {
  // Inside an embedded pane Escape commits like Enter, and F1 is answered with nothing: the
  // pane never closes itself.
  CSettingItemDlg* pane = shownPane_.Get();
  if (watched == paneView_ && event->type() == QEvent::KeyPress && pane != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      // Goes through Handle so that the form's state is drawn again once the pane has committed.
      Handle([pane](CunitconfSettingFormView&) { pane->OnCancel(); });
      return true;
    }
    if (key == Qt::Key_F1) return pane->OnHelp();
  }
  return QWidget::eventFilter(watched, event);
}

// Place comes last: it needs the view that ShowPane may just have made, and the rectangles as they
// stand after ShowTree has reported the label width to the form.
void SettingsFormWidget::ShowState() {
  CunitconfSettingFormView* form = form_.Get();
  if (form == nullptr) return;
  filling_ = true;
  ShowTabs(form->state);
  ShowTree(*form);
  ShowList(form->state);
  ShowPane(*form);
  filling_ = false;
  Place(form->state);
}

void SettingsFormWidget::ShowTabs(const SettingsFormState& s) {
  bool same = tabs_->count() == static_cast<int>(s.tabs.size());
  for (int i = 0; same && i < tabs_->count(); ++i) same = tabs_->tabText(i) == ToQString(s.tabs[static_cast<size_t>(i)].text);
  if (!same) {
    while (tabs_->count() > 0) tabs_->removeTab(0);
    for (const FormTab& tab : s.tabs) tabs_->addTab(ToQString(tab.text));
  }
  if (s.currentTab >= 0) tabs_->setCurrentIndex(s.currentTab);
}

void SettingsFormWidget::ShowTree(CunitconfSettingFormView& form) {
  const SettingsFormState& s = form.state;
  // Page pointer and parent index alternate, so the same pages nested differently compare as a
  // different tree. Page A at the root with B below it gives A, -1, B, 0; the indexes are only
  // compared, never followed as pointers.
  std::vector<const void*> shape;
  for (const FormTreeItem& item : s.tree) {
    shape.push_back(item.page);
    shape.push_back(reinterpret_cast<const void*>(static_cast<intptr_t>(item.parent)));
  }
  std::vector<QTreeWidgetItem*> items;
  if (shape != shownTree_) {
    tree_->clear();
    for (size_t i = 0; i < s.tree.size(); ++i) {
      const FormTreeItem& page = s.tree[i];
      // A parent has to stand before its children in s.tree; at() throws for one that has no item
      // yet.
      QTreeWidgetItem* item = page.parent >= 0 ? new QTreeWidgetItem(items.at(static_cast<size_t>(page.parent)))
                                               : new QTreeWidgetItem(tree_);
      item->setData(0, kIndexRole, static_cast<int>(i));
      items.push_back(item);
    }
    // Done only after a rebuild, so branches the user has collapsed stay collapsed while the shape
    // is unchanged.
    tree_->expandAll();
    shownTree_ = shape;
  } else {
    // The iterator walks depth first, which need not be the order of s.tree; the code below
    // therefore finds the entry by kIndexRole and not by position.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) items.push_back(*it);
  }
  for (QTreeWidgetItem* item : items) {
    const FormTreeItem& page = s.tree.at(static_cast<size_t>(item->data(0, kIndexRole).toInt()));
    item->setText(0, ToQString(page.text));
    SetCheckImage(item, page.checkImage);
  }
  QTreeWidgetItem* current = nullptr;
  for (QTreeWidgetItem* item : items) {
    if (item->data(0, kIndexRole).toInt() == s.currentTreeItem) current = item;
  }
  if (current != tree_->currentItem()) tree_->setCurrentItem(current);
  // What the widest name needs, with room for a vertical scroll bar: the layout gives the
  // tree that much where the pane can spare it.
  tree_->resizeColumnToContents(0);
  // A column of 150, a frame of 1 and a scroll bar of 17 give 150 + 2 + 17 = 169.
  const int labels = items.empty() ? 0
                                   : tree_->columnWidth(0) + 2 * tree_->frameWidth() +
                                         tree_->verticalScrollBar()->sizeHint().width();
  form.OnTreeLabelsMeasured(labels);
}

void SettingsFormWidget::ShowList(const SettingsFormState& s) {
  std::vector<const void*> rows;
  std::vector<std::u16string> keys;
  for (const FormRow& row : s.rows) {
    rows.push_back(row.leaf);
    keys.push_back(row.valueKey);
  }
  // Items are made anew only when the leaves or value keys differ, in number or order. Changed
  // texts and check marks are written into the existing items.
  if (rows != shownRows_ || keys != shownKeys_) {
    list_->clear();
    for (size_t i = 0; i < s.rows.size(); ++i) {
      auto* item = new QTreeWidgetItem(list_);
      item->setData(0, kIndexRole, static_cast<int>(i));
    }
    shownRows_ = rows;
    shownKeys_ = keys;
  }
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    const FormRow& row = s.rows.at(static_cast<size_t>(i));
    item->setText(0, ToQString(row.title));
    item->setText(1, ToQString(row.readText));
    item->setText(2, ToQString(row.newText));
    SetCheckImage(item, row.checkImage);
  }
  // A negative selectedRow gives null, which clears the list's current item.
  QTreeWidgetItem* selected = s.selectedRow >= 0 ? list_->topLevelItem(s.selectedRow) : nullptr;
  if (selected != list_->currentItem()) list_->setCurrentItem(selected);
  list_->setEnabled(s.listEnabled);
}

void SettingsFormWidget::ShowPane(CunitconfSettingFormView& form) {
  CSettingItemDlg* pane = form.Pane();
  // A pane that ended without closing its view is gone too.
  if (pane != shownPane_.Get() || (pane == nullptr && paneView_ != nullptr)) {
    delete paneView_;
    paneView_ = nullptr;
    shownPane_ = pane != nullptr ? winkit::Guarded<CSettingItemDlg>(*pane) : winkit::Guarded<CSettingItemDlg>();
    if (pane != nullptr) {
      paneView_ = winkit::qt::MakeDialogView(*pane, this);
      if (paneView_ != nullptr) {
        // Makes the view an embedded child instead of a window of its own. Changing the flags
        // hides a widget; Place sets its visibility afterwards.
        paneView_->setWindowFlags(Qt::Widget);
        paneView_->installEventFilter(this);
        paneView_->Initialize();
      } else {
        // A pane for which no view can be made is still initialized, and paneView_ stays null.
        pane->OnInitDialog();
      }
    }
  }
  if (paneView_ != nullptr) {
    paneView_->ShowState();
    paneView_->setEnabled(form.state.paneEnabled);
  }
}

void SettingsFormWidget::Place(const SettingsFormState& s) {
  const QRect tab = ToQRect(s.tab);
  tabs_->setGeometry(tab.left(), tab.top(), tab.width(), kTabBarHeight);
  // The panel reaches 2 pixels under the tab bar and keeps the bottom edge of s.tab. With top 10
  // and height 200 the bar covers 10 to 34, and the panel starts at 32 with height 178, ending at
  // 210. Raising the tabs keeps them above the overlap.
  tabArea_->setGeometry(tab.left(), tab.top() + kTabBarHeight - 2, tab.width(), tab.height() - kTabBarHeight + 2);
  tabs_->raise();
  tree_->setGeometry(ToQRect(s.treeRect));
  tree_->setVisible(s.treeShown);
  list_->setGeometry(ToQRect(s.listRect));
  list_->setVisible(s.listShown);
  help_->move(s.helpRect.left, s.helpRect.top);
  help_->setVisible(s.helpShown);
  help_->setEnabled(s.helpEnabled);
  refresh_->move(s.refreshRect.left, s.refreshRect.top);
  refresh_->setVisible(s.refreshShown);
  refresh_->setEnabled(s.refreshEnabled);
  send_->setGeometry(ToQRect(s.sendRect));
  send_->setVisible(s.sendShown);
  send_->setEnabled(s.sendEnabled);
  ok_->setGeometry(ToQRect(s.okRect));
  ok_->setVisible(s.okShown);
  ok_->setEnabled(s.okEnabled);
  cancel_->setGeometry(ToQRect(s.cancelRect));
  if (paneView_ != nullptr) {
    paneView_->setGeometry(ToQRect(s.paneRect));
    paneView_->setVisible(s.paneShown);
  }
  wait_->SetText(ToQString(s.waitText));
  wait_->setGeometry(ToQRect(s.waitBox));
  wait_->setVisible(s.waitBoxShown);
  // A pane view is created later than the wait box and would otherwise lie over it.
  if (s.waitBoxShown) wait_->raise();
}

// Selects the page as a click would: setCurrentItem sends currentItemChanged, which reaches the
// form before the call returns. Null when no page has both ids or the form is gone.
InterTreeNode* SettingsFormWidget::ChoosePage(int32_t category, int32_t page_id) {
  const CunitconfSettingFormView* form = form_.Get();
  if (form == nullptr) return nullptr;
  const auto& tree = form->state.tree;
  for (size_t i = 0; i < tree.size(); ++i) {
    InterTreeNode* page = tree[i].page;
    if (page == nullptr || page->categoryId != category || page->pageId != page_id) continue;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
      if ((*it)->data(0, kIndexRole).toInt() == static_cast<int>(i)) {
        tree_->setCurrentItem(*it);
        // Returns at once because the handler may have changed the state and rebuilt the tree,
        // leaving the iterator stale.
        return page;
      }
    }
  }
  return nullptr;
}

// Selects the first row whose leaf has this item id; list position and row index agree because
// ShowList adds rows in order.
winkit::qt::DialogView* SettingsFormWidget::ChooseRow(uint32_t item) {
  const CunitconfSettingFormView* form = form_.Get();
  if (form == nullptr) return nullptr;
  const auto& rows = form->state.rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].leaf == nullptr || rows[i].leaf->ItemId() != item) continue;
    list_->setCurrentItem(list_->topLevelItem(static_cast<int>(i)));
    // Read after the selection, so that it is the view ShowPane left for the chosen row; it may be
    // null.
    return paneView_;
  }
  return nullptr;
}

}  // namespace unitconf::views
