// CunitconfSettingFormView: the toolkit-free half of the configurator's settings form view.
// It shows the document's setting tree as tabs (one per category with pages), a page tree
// and an item list with read and new values, hosts the editor pane of the selected row and
// carries Send Settings, OK, Cancel, Help and Refresh. It owns no setting data: it reads the
// tree, writes only the check marks, and asks the document and the main frame to read or
// send. The document's update hints come in through OnUpdate; the Qt view hands clicks,
// selections and sizes to it and shows `state`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "unitconf/panes/check_marks.h"
#include "unitconf/panes/setting_item_dlg.h"
#include "winkit/lifetime.h"

namespace unitconf {

class ConfiguratorDocument;
class InterTreeNode;
class LeafTreeNode;
class MainFrameRequests;

// AddRepeatedRows lists a table at most this many times, whatever count the device reports.
inline constexpr int32_t kMostRepeatedRows = 1000;

// Pending read modes.
inline constexpr int32_t kNoPendingRead = 0;
inline constexpr int32_t kPendingTabRead = 2;
inline constexpr int32_t kPendingPageRead = 3;
inline constexpr int32_t kPendingCheckRead = 4;

// Sizes of the please-wait box the view centres.
inline constexpr int kWaitBoxWidth = 280;
inline constexpr int kWaitBoxHeight = 140;

struct FormRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const FormRect&) const = default;
};

struct FormTab {
  InterTreeNode* category = nullptr;
  std::u16string text;
};

// One page of the page tree; `parent` is the index of the item it hangs below, or -1.
struct FormTreeItem {
  InterTreeNode* page = nullptr;
  std::u16string text;
  int parent = -1;
  int checkImage = 0;
};

// One row of the item list and the value key its value lives under.
struct FormRow {
  LeafTreeNode* leaf = nullptr;
  std::u16string valueKey;
  std::u16string title;
  std::u16string readText;
  std::u16string newText;   // empty unless it differs from the read text
  int checkImage = 0;
};

// The client sizes of the buttons whose places depend on them.
struct FormButtonSizes {
  int sendWidth = 100, sendHeight = 24;
  int okWidth = 75, okHeight = 24;
  int cancelWidth = 75, cancelHeight = 24;
  // What the page tree needs to show its widest label whole (check box, indentation and
  // frame included); 0 while unknown. The tree grows to it as far as the pane keeps
  // kNarrowestPane; beyond that the tree scrolls.
  int treeLabelsWidth = 0;
};
inline constexpr int kNarrowestPane = 240;

struct SettingsFormState {
  std::vector<std::u16string> columnTitles;   // title, read value, new value
  std::vector<int> columnWidths;
  std::u16string sendText, okText, cancelText, helpTip, refreshTip;

  std::vector<FormTab> tabs;
  int currentTab = -1;
  std::vector<FormTreeItem> tree;
  int currentTreeItem = -1;
  std::vector<FormRow> rows;
  int selectedRow = -1;
  bool listEnabled = false;

  bool treeShown = false, listShown = false, sendShown = false, paneShown = false;
  bool helpShown = false, refreshShown = false, okShown = true;
  bool okEnabled = true, sendEnabled = true, refreshEnabled = true, helpEnabled = true;
  bool paneEnabled = true;

  bool waitBoxShown = false;
  std::u16string waitText;
  FormRect waitBox;

  FormRect client, tab, treeRect, listRect, paneRect, sendRect, okRect, cancelRect, helpRect, refreshRect;
};

// The help topic of a page by its category and number ("html\..."), for a page whose
// catalog names no help; empty when the page has none.
std::string HelpTopicOf(int32_t category, int32_t page);
// The help topic of a page: the page the catalog names for it ("html\<name>.htm"), else
// HelpTopicOf its category and number.
std::string HelpTopicOfPage(const InterTreeNode& page);

// Its window may outlive it (winkit/lifetime.h).
class CunitconfSettingFormView : public winkit::Lifetime {
 public:
  // Asks the device whether the wireless tab may be shown (see AskWirelessTabSwitch).
  using WirelessQuestion = std::function<bool()>;

  CunitconfSettingFormView(ConfiguratorDocument& doc, MainFrameRequests& frame);
  ~CunitconfSettingFormView();
  CunitconfSettingFormView(const CunitconfSettingFormView&) = delete;
  CunitconfSettingFormView& operator=(const CunitconfSettingFormView&) = delete;

  void OnInitialUpdate();
  void OnUpdate(int32_t hint);
  void OnSize(const FormRect& client, const FormButtonSizes& sizes);
  // The view's measure of the page tree's widest label (FormButtonSizes::treeLabelsWidth),
  // taken when the tree's pages change; the layout follows it.
  void OnTreeLabelsMeasured(int width);
  // Loading the controls from the tree: changed items checked, new values, check images.
  void LoadControls();

  // Tabs: changing is refused while Send is disabled.
  bool OnTabChanging();
  void OnTabChanged(int tab);
  // Pages.
  bool OnPageChanging() const { return state.sendEnabled; }
  void OnPageChanged(int tree_item);
  // Rows: the pane of the selected row (-1: no row).
  bool OnRowChanging() const { return state.sendEnabled; }
  void OnRowChanged(int row);
  // Check boxes toggled by a click or the space bar.
  void OnPageCheckChanged(int tree_item, bool checked);
  void OnItemCheckChanged(int row, bool checked);

  void OnSendSettings();
  void OnOk();
  void OnCancel();
  void OnHelp();
  void OnRefresh();
  // The tool tip of Help (1072) or Refresh (1073).
  std::u16string ToolTipText(int control) const;

  // Operations.
  void FillTabs();
  void FillPageTree();
  void LayoutForPage();
  void FillItemList();
  void RefreshNewValueColumn();
  void RefreshCheckBoxes();
  void DestroyPane();

  CSettingItemDlg* Pane() { return pane_.get(); }
  void SetWirelessQuestion(WirelessQuestion ask) { askWireless_ = std::move(ask); }
  // Called after a pane's commit changed the state (the view shows it again).
  void SetChangedHandler(std::function<void()> changed) { changed_ = std::move(changed); }
  // Called just before the current pane is destroyed (its view goes first).
  void SetPaneClosingHandler(std::function<void()> closing) { paneClosing_ = std::move(closing); }

  SettingsFormState state;
  int32_t pendingReadMode = kNoPendingRead;
  InterTreeNode* pendingPage = nullptr;
  bool groupCheckPending = false;
  int32_t minimumPasswordLength = 0;
  int savedTab = -1;
  bool listVisible = true;
  bool controlsShown = false;
  bool treeRebuilding = false;

 private:
  InterTreeNode* CurrentPage() const;
  void AddRow(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key, std::u16string title,
              int check_image, bool upper_new_text);
  void AddRepeatedRows(LeafTreeNode* leaf, InterTreeNode* page);
  void Layout();
  int TreeWidening(int tree_width, int pane_width) const;
  void PlacePane();
  void ShowWaitBox(int32_t read_mode);
  void PlaceWaitBox();
  void SelectFirstPage();
  void SetOkEnabled(bool enabled);
  void MakePane(const FormRow& row);

  ConfiguratorDocument& doc_;
  MainFrameRequests& frame_;
  std::unique_ptr<CSettingItemDlg> pane_;
  FormButtonSizes sizes_;
  WirelessQuestion askWireless_;
  std::function<void()> changed_;
  std::function<void()> paneClosing_;
  int32_t waitBoxMode_ = kNoPendingRead;
};

}  // namespace unitconf
