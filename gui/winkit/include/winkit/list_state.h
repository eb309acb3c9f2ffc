// The contents of a list control (report view with columns) or a list box (one column),
// as a dialog's state holds them: items with their texts, item data, image, check box and
// selection. A view shows it (winkit/qt/list_control.h) and writes the person's selection
// and check marks back; a controller and its tests work on it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace winkit {

enum class SelectionMode {
  kSingle,    // at most one item selected (a list box's default)
  kMultiple,  // any number, with Ctrl and Shift (a list control's default)
  kNone,      // nothing can be selected
};

struct ListColumn {
  std::u16string title;
  int width = 100;        // pixels; 0 hides the column but keeps its index
  bool right_aligned = false;
};

struct ListItem {
  std::vector<std::u16string> texts;  // one per column; missing ones are empty
  intptr_t data = 0;                  // the caller's item data
  int image = -1;                     // index into the view's image list; -1 none
  bool checked = false;
  bool selected = false;
};

struct ListState {
  std::vector<ListColumn> columns;    // empty: a list box (one column, no header)
  std::vector<ListItem> items;
  SelectionMode selection = SelectionMode::kMultiple;
  bool check_boxes = false;

  // Appends an item and returns its index.
  int AddItem(std::vector<std::u16string> texts, intptr_t data = 0);
  // The index of the first item with that data; -1 when none has it.
  int FindData(intptr_t data) const;
  // Indexes of the selected / checked items, in item order.
  std::vector<int> Selected() const;
  std::vector<int> Checked() const;
  // Selects one item (and, in single selection, only that one).
  void Select(int index, bool selected = true);
  void SelectAll();
  void InvertSelection();
  void ClearSelection();
  // Stable sort of the items by a comparison of two items.
  void SortItems(const std::function<bool(const ListItem&, const ListItem&)>& less);
  std::u16string Text(int item, int column) const;
};

}  // namespace winkit
