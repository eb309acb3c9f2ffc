// The thin Qt view of the settings form view (form/settings_form_view.h): the tab bar over
// its framed area, the page tree and the item list with check boxes, the Help and Refresh
// picture buttons, Send, OK and Cancel, the please-wait box, and the selected row's editor
// pane: the Qt view registered for the pane's Kind() (winkit::qt::RegisterDialogView),
// embedded to the right of the list. Every control sits where the controller's layout puts
// it. The widget reaches the controller and its pane only while they live.
#pragma once

#include <QWidget>
#include <vector>

#include "unitconf/form/settings_form_view.h"

class QFrame;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace winkit::qt {
class DialogView;
}

namespace unitconf::views {

class PictureButton;
class PlsWaitBox;

class SettingsFormWidget : public QWidget {
 public:
  SettingsFormWidget(CunitconfSettingFormView& form, QWidget* parent = nullptr);
  ~SettingsFormWidget() override;

  // A document hint: the controller's handling, then the state shown (unless a handler of
  // this view is running, which shows it when it ends).
  void OnHint(int32_t hint);
  void ShowState();

  QTabBar* Tabs() { return tabs_; }
  QTreeWidget* Tree() { return tree_; }
  QTreeWidget* List() { return list_; }
  QPushButton* SendButton() { return send_; }
  QPushButton* OkButton() { return ok_; }
  QPushButton* CancelButton() { return cancel_; }
  PictureButton* HelpButton() { return help_; }
  PictureButton* RefreshButton() { return refresh_; }
  PlsWaitBox* WaitBox() { return wait_; }
  // The Qt view of the current pane, or null.
  winkit::qt::DialogView* PaneView() { return paneView_; }

  // What a person's click does: the tree item of that page of the current tab made current
  // (its page, or null when the tab has none), and the row of that item (its pane's view, or
  // null when the list has no such row or the row opens no pane).
  InterTreeNode* ChoosePage(int32_t category, int32_t page_id);
  winkit::qt::DialogView* ChooseRow(uint32_t item);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs handler(controller) while it lives and shows the state once at the end.
  template <class Handler>
  void Handle(Handler handler);
  void ShowTabs(const SettingsFormState& s);
  void ShowTree(CunitconfSettingFormView& form);
  void ShowList(const SettingsFormState& s);
  void ShowPane(CunitconfSettingFormView& form);
  void Place(const SettingsFormState& s);

  winkit::Guarded<CunitconfSettingFormView> form_;
  QFrame* tabArea_;
  QTabBar* tabs_;
  QTreeWidget* tree_;
  QTreeWidget* list_;
  QPushButton* send_;
  QPushButton* ok_;
  QPushButton* cancel_;
  PictureButton* help_;
  PictureButton* refresh_;
  PlsWaitBox* wait_;
  winkit::qt::DialogView* paneView_ = nullptr;
  winkit::Guarded<CSettingItemDlg> shownPane_;
  std::vector<const void*> shownTree_;   // page pointers and parents of the shown tree
  std::vector<const void*> shownRows_;   // leaves of the shown rows
  std::vector<std::u16string> shownKeys_;
  int handlers_ = 0;
  bool filling_ = false;
};

}  // namespace unitconf::views
