// CfleetdeskView: the device-list view's logic. It builds the columns from the document's
// column set (widths from the profile), lists the rows that pass the status filter, sorts
// them by any column (unconfigured rows first) with keys computed once per sort, keeps the
// selection, and saves widths and sort when it goes. A Qt view (views/device_list_widget.h)
// shows Items() as a model and reports header clicks, width changes and selections back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fleetdesk/commands.h"
#include "fleetdesk/document.h"
#include "winkit/lifetime.h"

namespace fleetdesk {

// Status icons.
enum StatusImage : int { kImageDevice = 0, kImageNoAnswer = 1, kImageUnconfigured = 2, kImageError = 3 };

struct ViewColumn {
  std::u16string title;
  int width = 0;                  // 0: hidden, its index kept
  // The column shows its default width and the window widens it to its contents until the
  // administrator sets a width of their own; such a column is stored as 0 (the default).
  bool fits_contents = false;
  uint16_t column_item_id = 0;
};

// The order of two rows by a column: negative when a goes first. Unconfigured rows come
// first in both directions; sort kinds 2 and 1000 compare whole numbers (empty = -1), 3
// dotted addresses (missing parts 0), 5 dates (texts when either does not parse), any other
// kind the texts code unit by code unit.
int CompareRows(const DeviceListRow& a, const DeviceListRow& b, size_t column, uint16_t sort_kind,
                bool ascending);
// The rows that pass the status filter (0 all, 1 critical, 2 non-critical, 3 not answering,
// 4 unconfigured, 5 ready), sorted by the column (an index out of range becomes 0).
RowOrder OrderRows(const std::vector<DeviceListRow>& rows, const DeviceColumnSet& columns,
                   int sort_column, bool ascending, int status_filter);
// A date and time text as days since 1899-12-30 (the design's date numbers); false when it
// does not parse.
bool ParseDateText(const std::u16string& text, double* days);

// Its window may outlive it (winkit/lifetime.h).
class CfleetdeskView : public DocumentObserver, public winkit::Lifetime {
 public:
  // What the Qt view does when the controller changed the list.
  struct Display {
    std::function<void()> columns_changed;             // rebuild header and widths
    std::function<void(bool keep_position)> refilled;  // items changed (selection cleared)
    std::function<void()> resorted;                    // same items, new order
    std::function<void()> selection_changed;           // by Select All / Invert
  };

  CfleetdeskView(CfleetdeskDoc& doc, CfleetdeskApp& app);
  ~CfleetdeskView() override;

  void SetDisplay(Display display) { display_ = std::move(display); }
  // Called after every fill (the frame's status-bar counts).
  void SetFilledHandler(std::function<void()> handler) { on_filled_ = std::move(handler); }
  // Registers the view's commands (Select All, Invert Selection, the six status views).
  void RegisterCommands(CommandTable& commands);

  // Start: sort from the profile, columns, first fill (hint 104).
  void OnInitialUpdate();
  void OnUpdate(int hint) override;
  void BuildColumns();
  void FillList(bool keep_position);

  // The shown rows: document row indexes in display order.
  const std::vector<uint32_t>& Items() const { return items_; }
  const std::vector<ViewColumn>& Columns() const { return columns_; }
  int SortColumn() const { return sort_column_; }
  bool SortAscending() const { return sort_ascending_; }
  static int ImageOf(const DeviceListRow& row);
  // A cell of the shown item (empty when absent).
  const std::u16string& CellText(size_t item, size_t column) const;

  void OnColumnClick(int column);
  // The person dragged a column's edge.
  void SetColumnWidth(int column, int width);
  void OnStatusView(int command);
  bool IsStatusViewChecked(int command) const;
  // The status filter of a status-view command (-1 for another id), and back.
  static int StatusFilterOf(int command);
  static int StatusViewCommand(int status_filter);

  // Selection: set and asked by display position, kept by row, so a new sort keeps it.
  void OnSelectAll();
  void OnInvertSelection();
  void SetSelected(size_t item, bool selected);
  bool IsSelected(size_t item) const;
  // Document row indexes of the selected items, in display order.
  std::vector<uint32_t> SelectedRows() const;
  size_t SelectedCount() const { return selected_count_; }
  // Changes whenever the selection may have changed (a fill, a click, Select All, Invert),
  // so what is worked out from the selection can be kept until then.
  uint64_t SelectionGeneration() const { return selection_generation_; }

  // What a double-click and a file dragged over the list do: set by the area that owns the
  // device commands (nothing happens without it). Items are display positions.
  struct ItemActions {
    std::function<void(size_t item)> double_click;
    // The dragged files (native paths); true when the drag is accepted.
    std::function<bool(const std::vector<std::string>& files)> drag_enter;
    std::function<bool(size_t item)> can_drop_on;
    std::function<void()> drag_leave;
    std::function<void(size_t item)> drop;
  };
  void SetItemActions(ItemActions actions) { item_actions_ = std::move(actions); }
  const ItemActions& Actions() const { return item_actions_; }

  // The context menu (first sub-menu of menu 135), shown only with a selection.
  std::vector<MenuEntry> ContextMenu() const;

  // Writes every column's width and the sort to the profile.
  void OnDestroy();

  CfleetdeskDoc& Document() { return doc_; }
  const CfleetdeskDoc& Document() const { return doc_; }

 private:
  void Sort();

  CfleetdeskDoc& doc_;
  CfleetdeskApp& app_;
  Display display_;
  std::function<void()> on_filled_;
  std::vector<ViewColumn> columns_;
  std::vector<uint32_t> items_;
  std::vector<uint8_t> selected_;   // by document row
  size_t selected_count_ = 0;
  uint64_t selection_generation_ = 0;
  ItemActions item_actions_;
  int sort_column_ = 0;
  bool sort_ascending_ = true;
  bool destroyed_ = false;
  bool started_ = false;  // the layout was read and shown: only then is it kept at the end
};

}  // namespace fleetdesk
