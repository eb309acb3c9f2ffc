/*
 * Keeps the rows of a list as plain data and answers questions about them by position. An index is
 * the only handle the methods give out, so one got from adding, finding or listing may name
 * another row after a sort. Changes to the selection obey the selection mode, except clearing,
 * which works in every mode.
 */
#include "winkit/list_state.h"

#include <algorithm>

namespace winkit {

int ListState::AddItem(std::vector<std::u16string> texts, intptr_t data) {
  ListItem item;
  item.texts = std::move(texts);
  item.data = data;
  items.push_back(std::move(item));
  return static_cast<int>(items.size()) - 1;
}

int ListState::FindData(intptr_t data) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].data == data) return static_cast<int>(i);
  return -1;
}

std::vector<int> ListState::Selected() const {
  std::vector<int> out;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].selected) out.push_back(static_cast<int>(i));
  return out;
}

std::vector<int> ListState::Checked() const {
  std::vector<int> out;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].checked) out.push_back(static_cast<int>(i));
  return out;
}

// An index out of range is ignored. In single mode, selecting a row first clears the others, while
// deselecting touches the given row alone.
void ListState::Select(int index, bool selected) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  if (selection == SelectionMode::kNone) return;
  if (selection == SelectionMode::kSingle && selected) ClearSelection();
  items[static_cast<size_t>(index)].selected = selected;
}

void ListState::SelectAll() {
  if (selection != SelectionMode::kMultiple) return;
  for (ListItem& item : items) item.selected = true;
}

void ListState::InvertSelection() {
  if (selection != SelectionMode::kMultiple) return;
  for (ListItem& item : items) item.selected = !item.selected;
}

void ListState::ClearSelection() {
  for (ListItem& item : items) item.selected = false;
}

// Rows that compare equal keep their order, and the selected and checked flags travel with their
// rows. As for any standard sort, less must give false for equal rows.
void ListState::SortItems(const std::function<bool(const ListItem&, const ListItem&)>& less) {
  std::stable_sort(items.begin(), items.end(), less);
}

// A row may hold fewer texts than the list has columns; a missing cell reads as empty.
std::u16string ListState::Text(int item, int column) const {
  if (item < 0 || static_cast<size_t>(item) >= items.size() || column < 0) return {};
  const auto& texts = items[static_cast<size_t>(item)].texts;
  return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)]
                                                     : std::u16string();
}

}  // namespace winkit
