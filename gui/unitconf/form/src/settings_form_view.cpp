/*
 * Turns document hints and user actions into changes of one state struct. After the first read the
 * tabs are filled, then the page tree, then the first page is selected and its items become rows;
 * selecting a row builds an editor pane, whose commits come back through LoadControls. Reads are
 * finished later: a tab or page without values records a pending mode, asks the frame to read, and
 * the hint that ends the read completes the work by that mode. The current page, current tab and
 * root live in the document's fields, so most methods fetch them anew and must cope with a null
 * page.
 */
#include "unitconf/form/settings_form_view.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/text.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/check_marks.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/main_frame_controller.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "unitconf/values/item_output_mode.h"
#include "winkit/help_topics.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr int kHelpControl = 1072;
constexpr int kRefreshControl = 1073;
constexpr int32_t kGuardCarrierPage = 22;
constexpr int16_t kRepeatedTableGuiType = 70;
// Items of this type are listed even while their `readOk` is 0; other unread items are skipped.
constexpr int16_t kAlwaysListedGuiType = 33;
constexpr int16_t kHiddenGuiType = 16;
constexpr uint32_t kMinimumPasswordLengthItem = 625;
constexpr uint32_t kStoredPageNameItem = 192;
constexpr int32_t kSummaryPaneKind = 2;

// Matches 71 and 89 to 94 inclusive. FillItemList skips these leaves on their own, because
// AddRepeatedRows lists them once per repetition of their table.
bool ListedOnlyAsRepeatedRow(int16_t gui_type) { return gui_type == 71 || (gui_type >= 89 && gui_type <= 94); }

// Items whose new value is compared upper-cased (hexadecimal texts).
bool ComparedUpperCased(const LeafTreeNode* leaf, const InterTreeNode* page) {
  return page->categoryId == kDeviceCategory && (leaf->ItemId() == 268 || leaf->ItemId() == 269);
}

std::u16string Decimal(int64_t value) { return plat::ToUtf16(std::to_string(value)); }

// Raises the letters a to z and leaves all other characters alone, so the result does not depend
// on a locale.
std::u16string UpperCased(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

// Each CR LF pair becomes one blank, so "a\r\n\r\nb" turns into "a", two blanks and "b". A lone CR
// or LF stays.
std::u16string LineBreaksAsBlanks(std::u16string text) {
  for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) {
    text.replace(at, 2, u" ");
  }
  return text;
}

// The search resumes behind the inserted index, so inserted text is never scanned again and the
// loop must end. "Item %d" with index "3" becomes "Item 3".
std::u16string ReplaceCountMark(std::u16string title, const std::u16string& index) {
  for (size_t at = title.find(u"%d"); at != std::u16string::npos; at = title.find(u"%d", at + index.size())) {
    title.replace(at, 2, index);
  }
  return title;
}

// The count a device reports for a repeated table, bounded: a device's answer never sizes the
// list beyond kMostRepeatedRows.
int32_t RepeatCount(const LeafTreeNode* leaf) {
  // The count is the table's read value under key "0". A missing value or a text without a leading
  // number gives 0 rows, "-5" is raised to 0 and "5000" is cut to 1000.
  const auto it = leaf->readValues.find(u"0");
  if (it == leaf->readValues.end()) return 0;
  const long long count = std::atoll(plat::FromUtf16(it->second).c_str());
  return static_cast<int32_t>(std::clamp<long long>(count, 0, kMostRepeatedRows));
}

// Without an installed model every item counts as editable and ValueText gives empty texts, so the
// form still lists its rows.
int32_t EditState(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key) {
  SettingModel* model = Seam<SettingModel>();
  return model != nullptr ? model->GetItemEditState(leaf, page, key) : kEditable;
}

std::u16string ValueText(LeafTreeNode* leaf, InterTreeNode* page, bool read, const std::u16string& key) {
  SettingModel* model = Seam<SettingModel>();
  return model != nullptr ? model->FormatItemValue(leaf, page, read ? 1 : 0, key) : std::u16string();
}

// Device pages are checked against one table of hidden items, and network, private MIB and
// wireless pages against another. Pages of other categories hide nothing here.
bool Listed(const SettingItemTables& tables, const InterTreeNode* page, uint32_t item) {
  if (page->categoryId == kDeviceCategory) return tables.HiddenDeviceItems.count(item) == 0;
  if (page->categoryId == kNetworkCategory || page->categoryId == kPrivateMibCategory ||
      page->categoryId == kWirelessCategory) {
    return tables.HiddenNicItems.count(item) == 0;
  }
  return true;
}

// Looks at direct children only; a category that holds nothing but leaves has no pages and gets no
// tab.
bool HasPages(const InterTreeNode* category) {
  for (const auto& child : category->children) {
    if (child->AsInner() != nullptr) return true;
  }
  return false;
}

// Halves are cut to whole pixels: a box 280 wide in an area 400 wide starts 60 from its left edge.
// A box larger than the area gets a negative offset and overhangs it.
FormRect Centred(const FormRect& area, int width, int height) {
  FormRect box;
  box.left = area.left + (area.Width() - width) / 2;
  box.top = area.top + (area.Height() - height) / 2;
  box.right = box.left + width;
  box.bottom = box.top + height;
  return box;
}

}  // namespace

std::string HelpTopicOf(int32_t category, int32_t page) {
  struct Topic {
    std::initializer_list<int32_t> pages;
    const char* path;
  };
  static const Topic kNetworkTopics[] = {
      {{1}, "html\\Configuring_General_parameters.htm"},
      {{2, 19}, "html\\Configuring_Netware_parameters.htm"},
      {{3, 17}, "html\\Configuring_TCP_IP_parameters.htm"},
      {{4}, "html\\Configuring_LAT_parameters.htm"},
      {{5}, "html\\Configuring_Banyan_parameters.htm"},
      {{7, 21}, "html\\Configuring_AppleTalk_parameters.htm"},
      {{8, 34, 47, 48}, "html\\Configuring_Internet_Printing_parameters.htm"},
      {{9, 18, 28}, "html\\Configuring_NetBIOS_parameters.htm"},
      {{12, 22, 23, 44, 45, 49, 50, 51, 52}, "html\\Configuring_Notification_parameters.htm"},
      {{13}, "html\\Configuring_Ethernet_Parameters.htm"},
      {{14, 26, 39, 53}, "html\\Configuring_Password_Parameters.htm"},
      {{20, 29}, "html\\Configuring_Netware_Control_Options.htm"},
      {{27, 54}, "html\\Configuring_Control_Parameters.htm"},
      {{30}, "html\\Configuring_Netware_Settings.htm"},
      {{32, 33}, "html\\Configuring_Protocol_Parameters.htm"},
      {{35}, "html\\IP_Filtering.htm"},
      {{36, 38}, "html\\Configure_IPv6.htm"},
      {{37}, "html\\LDAP.htm"},
      {{40}, "html\\SNMP.htm"},
      {{41}, "html\\SNTP.htm"},
      {{42}, "html\\Configuring_Wired802.1x_parameters.htm"},
      {{46}, "html\\Proxy.htm"},
  };
  static const Topic kWirelessTopics[] = {
      {{2, 5}, "html\\Configuring_a_wireless_printserver.htm"},
      {{3}, "html\\Configuring_TCP_IP_parameters.htm"},
      {{4}, "html\\interface.htm"},
  };
  // The first entry that contains the page wins, and a page in no entry falls back to the
  // category's general topic. Network page 19 gives the Netware parameters, while network page 6
  // is not listed and gives NetworkConfiguration.htm.
  auto find = [page](const auto& topics, const char* otherwise) -> std::string {
    for (const Topic& topic : topics) {
      if (std::find(topic.pages.begin(), topic.pages.end(), page) != topic.pages.end()) return topic.path;
    }
    return otherwise;
  };
  switch (category) {
    case kDeviceCategory: return "html\\PrinterSettings.htm";
    case kNetworkCategory: return find(kNetworkTopics, "html\\NetworkConfiguration.htm");
    case kPrivateMibCategory: return "html\\NetworkServices.htm";
    case kWirelessCategory: return find(kWirelessTopics, "html\\WirelessSettings.htm");
    // An empty topic makes OnHelp do nothing.
    default: return "";
  }
}

std::string HelpTopicOfPage(const InterTreeNode& page) {
  if (page.helpName.empty()) return HelpTopicOf(page.categoryId, page.pageId);
  constexpr std::string_view kPageEnd = ".htm";
  const std::string_view name = page.helpName;
  // The ending is added only where it is missing: "LDAP" and "LDAP.htm" both give "html\LDAP.htm".
  // The comparison is case-sensitive, and a name that is nothing but ".htm" does not count as
  // having the ending.
  const bool has_end = name.size() > kPageEnd.size() && name.substr(name.size() - kPageEnd.size()) == kPageEnd;
  return "html\\" + page.helpName + (has_end ? "" : std::string(kPageEnd));
}

CunitconfSettingFormView::CunitconfSettingFormView(ConfiguratorDocument& doc, MainFrameRequests& frame)
    : doc_(doc), frame_(frame) {}

// The closing handler runs here too if a pane is still open, so whatever that handler captured
// must still be alive when the form is destroyed.
CunitconfSettingFormView::~CunitconfSettingFormView() { DestroyPane(); }

InterTreeNode* CunitconfSettingFormView::CurrentPage() const { return doc_.Fields().currentPage; }

void CunitconfSettingFormView::OnInitialUpdate() {
  state.helpTip = GetCatalogString("CTL000100004");
  state.refreshTip = GetCatalogString("CTL000100305");
  state.columnTitles = {GetCatalogString("PRO000100008"), GetCatalogString("PRO000100009"),
                        GetCatalogString("PRO000100010")};
  state.columnWidths = {150, 100, 100};
  state.sendText = GetCatalogString("PRO000100301");
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  if (doc_.Fields().severalDevices != 0) {
    state.okShown = false;
    state.okEnabled = false;
  }
  // Help and Refresh stay hidden and disabled until the first read has ended, because there is no
  // page yet for them to act on.
  state.helpShown = state.refreshShown = false;
  state.helpEnabled = state.refreshEnabled = false;
}

// All enabling of OK after a read goes through here, so that with several devices the button stays
// disabled whatever the hint asks for.
void CunitconfSettingFormView::SetOkEnabled(bool enabled) {
  state.okEnabled = enabled && doc_.Fields().severalDevices == 0;
}

void CunitconfSettingFormView::OnUpdate(int32_t hint) {
  switch (hint) {
    case kHintSetUp:
      state.waitText = GetCatalogString("PRO000100019") + u"\n" + GetCatalogString("PRO000100020");
      // No read mode is pending during set-up, so the box is centred in the whole tab area.
      ShowWaitBox(kNoPendingRead);
      SetOkEnabled(false);
      state.refreshEnabled = false;
      state.sendEnabled = false;
      break;
    case kHintCurrentPage:
      // The layout comes first because it decides whether the page shows a list or a whole-page
      // summary pane. The check images come last because they are computed for the rows just
      // filled.
      LayoutForPage();
      FillItemList();
      RefreshCheckBoxes();
      break;
    case kHintReadEnded:
      SetOkEnabled(true);
      state.sendEnabled = state.refreshEnabled = state.paneEnabled = true;
      FillItemList();
      // A group check that had to wait for values is applied once the read has ended. The flag is
      // cleared first so it is applied once, and the images are refreshed afterwards to show the
      // resulting marks.
      if (groupCheckPending) {
        groupCheckPending = false;
        ApplyPendingGroupCheck(doc_.Fields().root);
      }
      RefreshCheckBoxes();
      // Refilling the list does not rebuild an open pane, so the pane must reload its own values
      // from the tree.
      if (pane_) pane_->RefreshFromTree();
      break;
    case kHintChecksChanged:
    case kHintValuesChanged:
      LoadControls();
      break;
    case kHintFirstReadEnded:
      SetOkEnabled(true);
      state.sendEnabled = state.paneEnabled = true;
      state.waitBoxShown = false;
      FillTabs();
      FillPageTree();
      state.helpShown = state.refreshShown = true;
      state.helpEnabled = state.refreshEnabled = true;
      SelectFirstPage();
      // With no pages SelectFirstPage changes nothing, and FillTabs has left the first category as
      // the current page. Running the page hint here brings layout, list and check images up to
      // date in that case too.
      OnUpdate(kHintCurrentPage);
      break;
    case kHintWorkerStarts:
      // Besides greying the buttons, a disabled Send makes the tab, page and row "changing"
      // methods refuse, which keeps the user on the current page while the worker runs.
      state.okEnabled = state.sendEnabled = state.refreshEnabled = state.paneEnabled = false;
      break;
    case kHintCurrentDevice:
      DestroyPane();
      break;
    case kHintTabTexts:
      // Top-level pages of the private MIB tab take their label from a value read from the device.
      // It is looked up in item 192 under the page's own number, so page 3 uses key "3"; without
      // such a value the old label stays.
      if (!state.tree.empty() && state.tree.front().page->categoryId == kPrivateMibCategory) {
        for (FormTreeItem& item : state.tree) {
          if (item.parent != -1) continue;
          for (auto& child : item.page->children) {
            LeafTreeNode* leaf = child->AsLeaf();
            if (leaf == nullptr || leaf->ItemId() != kStoredPageNameItem) continue;
            const auto value = leaf->readValues.find(Decimal(item.page->pageId));
            if (value != leaf->readValues.end()) item.text = value->second;
            break;
          }
        }
      }
      break;
    case kHintTabReadStarts:
      if (pendingReadMode == kPendingTabRead || pendingReadMode == kPendingPageRead) ShowWaitBox(pendingReadMode);
      Layout();
      break;
    case kHintTabReadEnded:
      if (pendingReadMode == kPendingTabRead) {
        // The mode is cleared before the tree is filled and the page selected, because Layout
        // hides the tree, list and pane for as long as a tab read is pending.
        pendingReadMode = kNoPendingRead;
        state.waitBoxShown = false;
        FillPageTree();
        SelectFirstPage();
        RefreshCheckBoxes();
      } else if (pendingReadMode == kPendingPageRead) {
        state.waitBoxShown = false;
        pendingReadMode = kNoPendingRead;
        LayoutForPage();
        FillItemList();
        RefreshCheckBoxes();
      } else if (pendingReadMode == kPendingCheckRead) {
        pendingReadMode = kNoPendingRead;
        // The check clicked in OnPageCheckChanged is completed here, now that the page it waited
        // for has been read. Clearing `pendingPage` keeps a later read from applying it again.
        if (pendingPage != nullptr) {
          ApplyPageCheck(pendingPage);
          RefreshCheckBoxes();
          pendingPage = nullptr;
        }
      }
      Layout();
      break;
    default:
      break;
  }
}

void CunitconfSettingFormView::ShowWaitBox(int32_t read_mode) {
  // The mode is remembered because Layout places the box again after a resize and needs to know
  // which area it belongs to.
  waitBoxMode_ = read_mode;
  state.waitBoxShown = true;
  PlaceWaitBox();
}

// The first read's box is centred in the tab control; a tab's read's between the tree's left
// edge and the tab's right edge, a page's between the list's left edge and the tab's right.
void CunitconfSettingFormView::PlaceWaitBox() {
  FormRect area = state.tab;
  if (waitBoxMode_ == kPendingTabRead) area.left = state.treeRect.left;
  if (waitBoxMode_ == kPendingPageRead) area.left = state.listRect.left;
  state.waitBox = Centred(area, kWaitBoxWidth, kWaitBoxHeight);
}

void CunitconfSettingFormView::LoadControls() {
  // The order matters: marks are set in the tree first, then the new texts are recomputed, and the
  // images are read from the marks last.
  CheckChangedItems(CurrentPage());
  RefreshNewValueColumn();
  RefreshCheckBoxes();
}

// ---- layout ----

void CunitconfSettingFormView::OnSize(const FormRect& client, const FormButtonSizes& sizes) {
  state.client = client;
  // A resize does not change the tree's labels: their measure stays unless one is given.
  const int labels = sizes_.treeLabelsWidth;
  sizes_ = sizes;
  // Zero means the labels have not been measured, so the earlier measure is put back and the tree
  // keeps its width while the window is resized.
  if (sizes_.treeLabelsWidth == 0) sizes_.treeLabelsWidth = labels;
  Layout();
}

void CunitconfSettingFormView::OnTreeLabelsMeasured(int width) {
  if (width == sizes_.treeLabelsWidth) return;
  sizes_.treeLabelsWidth = width;
  Layout();
}

// How much wider than its third the page tree is made so that its widest label shows whole:
// as much as the pane can give while it keeps kNarrowestPane.
int CunitconfSettingFormView::TreeWidening(int tree_width, int pane_width) const {
  // A tree 250 wide with labels 280 wide wants 30 more. A pane of 290 can give 50, so the tree
  // gets 30; labels 400 wide would want 150 and get 50. A pane already narrower than the minimum
  // gives nothing.
  const int wanted = sizes_.treeLabelsWidth - tree_width;
  const int room = pane_width - kNarrowestPane;
  return std::max(0, std::min(wanted, room));
}

void CunitconfSettingFormView::Layout() {
  const FormRect& c = state.client;
  FormRect& tab = state.tab;
  tab = {c.left + 5, c.top, c.right - 5, c.bottom - 39};
  // A client 1010 wide leaves a tab 1000 wide, and a third is (1000 - 40) / 3 = 320. The tree gets
  // 250, the list 420 and the pane the remaining 290; widening the tree moves the list right and
  // takes the same amount from the pane.
  const int third = static_cast<int>((tab.Width() - 40) / 3.0);
  const int tree_width = third - 70;
  const int list_width = third + 100;
  // The pane's width as the thirds leave it: from the list's right edge + 10 to the tab's - 10.
  const int pane_width = (tab.right - 10) - (tab.left + 10 + tree_width + 10 + list_width + 10);
  const int widening = TreeWidening(tree_width, pane_width);
  state.treeRect = {tab.left + 10, tab.top + 50, tab.left + 10 + tree_width + widening, tab.bottom - 5};
  // Help is aligned with the tree's right edge and Refresh stands 4 to its left, so both follow
  // when the tree is widened.
  state.helpRect = {state.treeRect.right - 22, tab.top + 25, state.treeRect.right, tab.top + 47};
  state.refreshRect = {state.helpRect.left - 26, tab.top + 25, state.helpRect.left - 4, tab.top + 47};
  state.listRect = {state.treeRect.right + 10, tab.top + 25, state.treeRect.right + 10 + list_width, tab.bottom - 5};
  state.treeShown = controlsShown;
  state.listShown = controlsShown && listVisible;
  // The wait box and the pane are placed from the tree and list rectangles, so both must come
  // after these are set.
  if (state.waitBoxShown) PlaceWaitBox();
  PlacePane();
  state.okShown = doc_.Fields().severalDevices == 0;
  state.cancelRect = {c.right - sizes_.cancelWidth - 10, c.bottom - sizes_.cancelHeight - 5, c.right - 10, c.bottom - 5};
  state.okRect = {state.cancelRect.left - sizes_.okWidth - 10, c.bottom - sizes_.okHeight - 5,
                  state.cancelRect.left - 10, c.bottom - 5};
  // This must follow PlacePane, which turns the pane and Send on by its own rules. A pending tab
  // read hides everything inside the tab, while a pending page read keeps the tree and its
  // buttons.
  if (pendingReadMode == kPendingTabRead) {
    state.treeShown = state.helpShown = state.refreshShown = false;
    state.listShown = state.sendShown = state.paneShown = false;
  } else if (pendingReadMode == kPendingPageRead) {
    state.listShown = state.sendShown = state.paneShown = false;
  } else if (controlsShown) {
    state.helpShown = state.refreshShown = true;
  }
}

void CunitconfSettingFormView::PlacePane() {
  const FormRect& tab = state.tab;
  FormRect& pane = state.paneRect;
  pane = {state.listRect.right + 10, tab.top + 25, tab.right - 10, tab.bottom - sizes_.sendHeight - 15};
  // On a summary page the list is hidden, so the pane starts at the list's left edge and takes
  // over its width. Its top moves down to the level of the tree's top.
  if (CurrentPage() != nullptr && !listVisible) {
    pane.top = tab.top + 50;
    pane.left = state.listRect.left;
  }
  state.paneShown = pane_ != nullptr;
  // Send is centred below the pane: a pane 260 wide and a button 100 wide leave 160, so the button
  // starts 80 in. A button wider than the pane starts at the pane's left edge.
  const int spare = pane.Width() - sizes_.sendWidth;
  const int send_left = spare > 0 ? pane.left + static_cast<int>(spare / 2.0) : pane.left;
  state.sendRect = {send_left, pane.bottom + 5, send_left + sizes_.sendWidth, pane.bottom + 5 + sizes_.sendHeight};
  state.sendShown = controlsShown;
}

void CunitconfSettingFormView::LayoutForPage() {
  InterTreeNode* page = CurrentPage();
  // Pages in this table show one summary pane instead of a list, built for the page itself and
  // therefore with a null leaf. For other pages only the list returns; the old pane was dropped by
  // OnPageChanged or FillPageTree.
  if (page != nullptr && SettingTables().WholePageSummaryPages.count({page->categoryId, page->pageId}) != 0) {
    listVisible = false;
    DestroyPane();
    // Values of a private MIB page are kept under the page number, those of other pages under "0".
    const std::u16string key = page->categoryId == kPrivateMibCategory ? Decimal(page->pageId) : u"0";
    pane_ = PaneMakerInUse().MakePane(kSummaryPaneKind, nullptr, page, key, PanePartners{});
    if (pane_) {
      // The state is refreshed before `changed_` runs, so the view never shows it half updated.
      // The handler captures this form, which owns the pane.
      pane_->SetCommitHandler([this] { LoadControls(); if (changed_) changed_(); });
      pane_->OnInitDialog();
    }
  } else {
    listVisible = true;
  }
  Layout();
}

// ---- tabs, tree, list ----

void CunitconfSettingFormView::FillTabs() {
  controlsShown = true;
  state.tabs.clear();
  InterTreeNode* root = doc_.Fields().root;
  if (root == nullptr) return;
  InterTreeNode* first = nullptr;
  for (auto& child : root->children) {
    InterTreeNode* category = child->AsInner();
    if (category == nullptr) continue;
    // The first category becomes the current page even when it has no pages and so no tab. The
    // current page can therefore be a category node until SelectFirstPage runs.
    if (first == nullptr) first = category;
    if (HasPages(category)) state.tabs.push_back({category, category->name});
  }
  state.currentTab = state.tabs.empty() ? -1 : 0;
  if (first != nullptr) doc_.SetCurrentPage(first);
  Layout();
}

void CunitconfSettingFormView::FillPageTree() {
  DestroyPane();
  // While this is set, OnPageChanged drops the pane and ignores the selection, so an event caused
  // by clearing the tree cannot pick an item that is gone.
  treeRebuilding = true;
  state.tree.clear();
  state.currentTreeItem = -1;
  treeRebuilding = false;
  if (state.currentTab < 0) return;
  // An index beyond the tabs leaves no current page, so the list is filled with nothing.
  if (state.currentTab >= static_cast<int>(state.tabs.size())) {
    doc_.Fields().currentPage = nullptr;
    return;
  }
  InterTreeNode* category = state.tabs[static_cast<size_t>(state.currentTab)].category;
  doc_.Fields().currentTab = category;
  const SettingItemTables& tables = SettingTables();
  int carrier = -1;          // the item of page 22 of the device settings
  bool after_carrier = false;
  for (auto& child : category->children) {
    InterTreeNode* page = child->AsInner();
    if (page == nullptr) continue;
    const bool under_carrier = tables.PagesUnderPage22.count({page->categoryId, page->pageId}) != 0;
    FormTreeItem item{page, page->name, -1, PageCheckImage(page)};
    // Pages from the table hang below page 22 as long as they follow it directly. With the order
    // 22, A, B, where both are in the table, A and B get the index of 22 as parent; any page
    // outside the table ends the run, and table pages before 22 stay at the top level.
    if (under_carrier && after_carrier) item.parent = carrier;
    state.tree.push_back(item);
    if (!under_carrier) {
      after_carrier = page->categoryId == kDeviceCategory && page->pageId == kGuardCarrierPage;
      if (after_carrier) carrier = static_cast<int>(state.tree.size()) - 1;
    }
  }
}

void CunitconfSettingFormView::SelectFirstPage() {
  if (state.tree.empty()) return;
  state.currentTreeItem = 0;
  doc_.SetCurrentPage(state.tree.front().page);
}

void CunitconfSettingFormView::AddRow(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                                      std::u16string title, int check_image, bool upper_new_text) {
  FormRow row;
  row.leaf = leaf;
  row.valueKey = key;
  row.title = std::move(title);
  row.readText = LineBreaksAsBlanks(ValueText(leaf, page, true, key));
  std::u16string new_text = LineBreaksAsBlanks(ValueText(leaf, page, false, key));
  if (upper_new_text) new_text = UpperCased(new_text);
  // An equal text leaves the new-value column empty, so a filled column means the value would
  // change what was read.
  if (new_text != row.readText) row.newText = new_text;
  row.checkImage = check_image;
  state.rows.push_back(std::move(row));
}

void CunitconfSettingFormView::FillItemList() {
  const FormRow* selected = state.selectedRow >= 0 && state.selectedRow < static_cast<int>(state.rows.size())
                                ? &state.rows[static_cast<size_t>(state.selectedRow)]
                                : nullptr;
  // The selection is remembered by leaf and key because the row's index may change when the list
  // is refilled. Both are copied now, since clearing the rows destroys the one `selected` points
  // to.
  const LeafTreeNode* selected_leaf = selected != nullptr ? selected->leaf : nullptr;
  const std::u16string selected_key = selected != nullptr ? selected->valueKey : std::u16string();
  state.rows.clear();
  state.selectedRow = -1;
  state.listEnabled = false;
  InterTreeNode* page = CurrentPage();
  if (page == nullptr || page->hasLeaves == 0) return;
  const SettingItemTables& tables = SettingTables();
  bool any_item = false;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    const int16_t gui = leaf->GuiType();
    if (gui == kHiddenGuiType) {
      // This item never gets a row, but its read value is kept as the minimum password length that
      // MakePane passes to the editor panes. It becomes 0 when the value was not read.
      if (page->categoryId == kNetworkCategory && leaf->ItemId() == kMinimumPasswordLengthItem) {
        const auto value = leaf->readValues.find(u"0");
        minimumPasswordLength = value == leaf->readValues.end() ? 0 : std::atoi(plat::FromUtf16(value->second).c_str());
      }
      continue;
    }
    if (leaf->readOk == 0 && gui != kAlwaysListedGuiType) continue;
    if (!Listed(tables, page, leaf->ItemId())) continue;
    if (gui == kRepeatedTableGuiType) {
      // The table leaf itself is not shown, only its repetitions. Comparing the row count tells
      // whether it produced any, which decides whether the list is enabled.
      const size_t before = state.rows.size();
      AddRepeatedRows(leaf, page);
      any_item = any_item || state.rows.size() != before;
      continue;
    }
    if (ListedOnlyAsRepeatedRow(gui)) continue;
    const std::u16string key = EditStateKey(leaf, page);
    const int32_t edit = EditState(leaf, page, key);
    if (edit == kHiddenItem) continue;
    // Network items 76 and 369 share one catalog title in place of the titles from their
    // descriptors.
    std::u16string title = page->categoryId == kNetworkCategory && (leaf->ItemId() == 76 || leaf->ItemId() == 369)
                               ? GetCatalogString("NIC000760000")
                               : GetItemTitle(*leaf);
    // Read-only items, items that are not sent and members of a group get no check box, and
    // OnItemCheckChanged later ignores clicks on such rows.
    const int image = edit == kReadOnly || edit == kNotSent || leaf->groupRole == kGroupMember
                          ? kNoCheckBox
                          : (leaf->checked == 1 ? kChecked : kUnchecked);
    AddRow(leaf, page, key, std::move(title), image, false);
    any_item = true;
  }
  // An empty page shows a single message row tied to the document's placeholder leaf. The list
  // stays disabled, and other methods recognise the row by that leaf and skip it, as it has no
  // value and no pane.
  if (state.rows.empty() && doc_.Fields().placeholder != nullptr) {
    FormRow row;
    row.leaf = doc_.Fields().placeholder;
    row.valueKey = u"0";
    row.title = GetCatalogString("MES000000117");
    state.rows.push_back(std::move(row));
  }
  state.listEnabled = any_item;
  // A repeated item has the same leaf in several rows, so the value key is needed as well to find
  // the row again. If the item is no longer listed, the selection stays at -1.
  for (size_t i = 0; i < state.rows.size() && selected_leaf != nullptr; ++i) {
    if (state.rows[i].leaf == selected_leaf && state.rows[i].valueKey == selected_key) {
      state.selectedRow = static_cast<int>(i);
    }
  }
}

void CunitconfSettingFormView::AddRepeatedRows(LeafTreeNode* leaf, InterTreeNode* page) {
  const auto* table = DescriptorAs<IndexOidRepeat_ItemGUIData>(leaf->guiData.get());
  if (table == nullptr) return;
  const int32_t count = RepeatCount(leaf);
  // Rows run by repetition first and member second: a count of 2 with members 9001 and 9002 gives
  // 9001, 9002 for index 1 and then the same pair for index 2. The bound therefore limits
  // repetitions, not rows. Members missing from the page or hidden are left out.
  for (int32_t i = 1; i <= count; ++i) {
    const std::u16string index = Decimal(i);
    for (int32_t id : table->repeatedItemIds) {
      LeafTreeNode* member = nullptr;
      for (auto& child : page->children) {
        LeafTreeNode* candidate = child->AsLeaf();
        if (candidate != nullptr && static_cast<int64_t>(candidate->ItemId()) == id) {
          member = candidate;
          break;
        }
      }
      if (member == nullptr || EditState(member, page, index) == kHiddenItem) continue;
      // The check mark belongs to the leaf, which all repetitions share, so only the first
      // repetition carries a box.
      const int image = i > 1 ? kNoCheckBox : (member->checked == 1 ? kChecked : kUnchecked);
      AddRow(member, page, index, ReplaceCountMark(GetItemTitle(*member), index), image,
             ComparedUpperCased(member, page));
    }
  }
}

void CunitconfSettingFormView::RefreshNewValueColumn() {
  InterTreeNode* page = CurrentPage();
  if (page == nullptr) return;
  for (FormRow& row : state.rows) {
    if (row.leaf == doc_.Fields().placeholder) continue;
    // New texts are recomputed in place, so the rows, the selection and the shown read texts stay
    // as they are. This makes it fit to run from a pane's commit, where the list must not be
    // rebuilt.
    const std::u16string read = ValueText(row.leaf, page, true, row.valueKey);
    std::u16string fresh = ValueText(row.leaf, page, false, row.valueKey);
    if (ComparedUpperCased(row.leaf, page)) fresh = UpperCased(fresh);
    row.newText = fresh != read ? fresh : std::u16string();
  }
}

void CunitconfSettingFormView::RefreshCheckBoxes() {
  InterTreeNode* page = CurrentPage();
  if (page == nullptr) return;
  bool any_checked = false;
  for (FormRow& row : state.rows) {
    if (row.leaf == doc_.Fields().placeholder) {
      row.checkImage = kNoCheckBox;
      continue;
    }
    row.checkImage = RowCheckImage(row.leaf, page, row.valueKey);
    any_checked = any_checked || row.checkImage == kChecked;
  }
  // The page's own mark is settled from its rows before the tree images are computed; the other
  // way round the tree would show the page's old mark.
  UncheckPageWithoutCheckedRows(page, any_checked);
  for (FormTreeItem& item : state.tree) item.checkImage = PageCheckImage(item.page);
}

// ---- the pane ----

void CunitconfSettingFormView::DestroyPane() {
  // The handler runs while the pane still exists, because the view built on it has to be removed
  // before the pane it refers to.
  if (pane_ && paneClosing_) paneClosing_();
  pane_.reset();
  state.paneShown = false;
}

void CunitconfSettingFormView::MakePane(const FormRow& row) {
  // The factory may return no pane, in which case the row stays selected with nothing to edit. The
  // commit handler is installed before the pane is initialised, so it is in place for any commit
  // from then on.
  pane_ = MakeItemPane(row.leaf, CurrentPage(), row.valueKey, minimumPasswordLength);
  if (!pane_) return;
  pane_->SetCommitHandler([this] {
    LoadControls();
    if (changed_) changed_();
  });
  pane_->OnInitDialog();
}

void CunitconfSettingFormView::OnRowChanged(int row) {
  // The old pane goes before the selection moves. Row -1, an index out of range or the placeholder
  // row leaves no pane, and PlacePane then marks it as not shown.
  DestroyPane();
  state.selectedRow = row;
  if (row >= 0 && row < static_cast<int>(state.rows.size()) && state.rows[static_cast<size_t>(row)].leaf !=
                                                                     doc_.Fields().placeholder) {
    MakePane(state.rows[static_cast<size_t>(row)]);
  }
  PlacePane();
}

// ---- tab and page changes ----

bool CunitconfSettingFormView::OnTabChanging() {
  if (!state.sendEnabled) return false;
  // Kept so that OnTabChanged can go back to this tab when the user declines the wireless tab;
  // OnTabChanging must therefore run first.
  savedTab = state.currentTab;
  return true;
}

void CunitconfSettingFormView::OnTabChanged(int tab) {
  if (tab < 0 || tab >= static_cast<int>(state.tabs.size())) return;
  InterTreeNode* category = state.tabs[static_cast<size_t>(tab)].category;
  // The conditions are tested in this order so that the device is asked only for the wireless tab
  // and only when a question is installed. The message appears when the answer is yes, and any
  // reply but OK restores the saved tab.
  if (category->categoryId == kWirelessCategory && askWireless_ && askWireless_() &&
      ShowCatalogMessage("PRO000100069", winkit::MB_OKCANCEL) != winkit::IDOK) {
    state.currentTab = savedTab;
    return;
  }
  state.currentTab = tab;
  // A tab whose values are already read is shown at once. Otherwise the tree is filled later, when
  // the hint for the ended tab read arrives.
  if (category->valuesRead == 1) {
    FillPageTree();
    SelectFirstPage();
    RefreshCheckBoxes();
    return;
  }
  DestroyPane();
  doc_.Fields().currentTab = category;
  // The mode is set before the request, so a hint raised while ReadTab runs already finds it.
  pendingReadMode = kPendingTabRead;
  frame_.ReadTab();
}

void CunitconfSettingFormView::OnPageChanged(int tree_item) {
  DestroyPane();
  if (treeRebuilding || tree_item < 0 || tree_item >= static_cast<int>(state.tree.size())) return;
  state.currentTreeItem = tree_item;
  InterTreeNode* page = state.tree[static_cast<size_t>(tree_item)].page;
  doc_.SetCurrentPage(page);
  // An unread guard page is fetched with the same ReadTab request as a whole tab. The pending mode
  // is what makes the end of the read refill just the list instead of rebuilding the tree and
  // jumping to its first page.
  if (IsUserFuncGuardPage(page) && page->valuesRead == 0) {
    pendingReadMode = kPendingPageRead;
    frame_.ReadTab();
  }
}

// ---- check boxes ----

void CunitconfSettingFormView::OnPageCheckChanged(int tree_item, bool checked) {
  if (tree_item < 0 || tree_item >= static_cast<int>(state.tree.size())) return;
  InterTreeNode* node = state.tree[static_cast<size_t>(tree_item)].page;
  // The click may already have changed the box on screen, so the images are recomputed from the
  // tree to undo it.
  if (SettingTables().PagesWithoutCheckBox.count({node->categoryId, node->pageId}) != 0) {
    RefreshCheckBoxes();
    return;
  }
  pendingPage = node;
  InterTreeNode* guard = nullptr;
  bool group_pending = false;
  InterTreeNode* tab = state.currentTab >= 0 ? state.tabs[static_cast<size_t>(state.currentTab)].category : nullptr;
  switch (SetPageCheck(node, tab, checked, &guard, &group_pending)) {
    case PageCheckEnd::kNoGuardPage:
      return;
    case PageCheckEnd::kWaitForRead:
      // The check depends on a guard page that has not been read. That page replaces the clicked
      // one as `pendingPage` and is checked when the tab read ends, while a group check waits for
      // kHintReadEnded. The "or" keeps an earlier waiting group check from being lost.
      groupCheckPending = groupCheckPending || group_pending;
      pendingPage = guard;
      pendingReadMode = kPendingCheckRead;
      frame_.ReadTab();
      return;
    case PageCheckEnd::kUnchanged:
    case PageCheckEnd::kApplied:
      break;
  }
  RefreshCheckBoxes();
}

void CunitconfSettingFormView::OnItemCheckChanged(int row, bool checked) {
  if (row < 0 || row >= static_cast<int>(state.rows.size())) return;
  const FormRow& item = state.rows[static_cast<size_t>(row)];
  if (item.checkImage == kNoCheckBox) return;   // read-only rows and group members: swallowed
  ApplyItemCheck(item.leaf, CurrentPage(), checked);
  RefreshCheckBoxes();
}

// ---- buttons ----

void CunitconfSettingFormView::OnSendSettings() {
  if (state.currentTab < 0 || state.currentTab >= static_cast<int>(state.tabs.size())) return;
  InterTreeNode* category = state.tabs[static_cast<size_t>(state.currentTab)].category;
  DocumentFields& fields = doc_.Fields();
  int32_t unread_guard = 0;
  HasUnreadUserFuncGuardPage(category, &unread_guard);
  // When the tab still contains an unread guard page, the progress mode is reset before the send
  // starts.
  if (unread_guard != 0) fields.progressMode = 0;
  fields.closeAfterSend = 0;
  // Sends just the category of the current tab and leaves the window open, whereas OnOk sends from
  // the root.
  doc_.SendSettings(category);
}

void CunitconfSettingFormView::OnOk() {
  DocumentFields& fields = doc_.Fields();
  if (fields.severalDevices != 0) return;
  fields.closeAfterSend = 1;
  // The window is closed here only when the send returns 0. With any other result it stays open
  // and `closeAfterSend` remains 1.
  if (doc_.SendSettings(fields.root) == 0) frame_.PostClose();
}

void CunitconfSettingFormView::OnCancel() { frame_.PostClose(); }

void CunitconfSettingFormView::OnHelp() {
  InterTreeNode* page = CurrentPage();
  if (page == nullptr) return;
  const std::string topic = HelpTopicOfPage(*page);
  if (topic.empty()) return;
  // The topic is appended to the help file's name, for example "unitconf.chm::html\LDAP.htm".
  winkit::ShowHelpTopic(std::string("unitconf.chm::") + topic);
}

void CunitconfSettingFormView::OnRefresh() { frame_.RefreshTabValues(); }

std::u16string CunitconfSettingFormView::ToolTipText(int control) const {
  if (control == kHelpControl) return state.helpTip;
  if (control == kRefreshControl) return state.refreshTip;
  return std::u16string();
}

}  // namespace unitconf
