/*
 * Shows a ListState in a tree widget and writes the person's selection and check marks back into
 * it. ShowState rebuilds every row from the state, and ReadBack copies the flags the other way.
 * Both match by position, so after the state's items are sorted, added or removed, ShowState must
 * run before the next ReadBack, or flags land on the wrong items.
 */
#include "winkit/qt/list_control.h"

#include <QHeaderView>

#include "winkit/qt/qt_text.h"

namespace winkit::qt {

ListControl::ListControl(Guarded<ListState> state, QWidget* parent) : QTreeWidget(parent), state_(std::move(state)) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  connect(this, &QTreeWidget::itemSelectionChanged, [this] { ReadBack(); });
  connect(this, &QTreeWidget::itemChanged, [this] { ReadBack(); });
  ShowState();
}

void ListControl::ShowState() {
  const ListState* shown = state_.Get();
  if (shown == nullptr) return;
  const ListState& state = *shown;
  // Clearing and filling emit the same signals as the person's clicks. Without this flag ReadBack
  // would run on a half-filled widget and overwrite the state being shown.
  filling_ = true;
  clear();
  // A state without columns is a plain list box: one column and no header.
  const bool list_box = state.columns.empty();
  setHeaderHidden(list_box);
  setColumnCount(list_box ? 1 : static_cast<int>(state.columns.size()));
  if (!list_box) {
    QStringList titles;
    for (const ListColumn& c : state.columns) titles << ToQString(c.title);
    setHeaderLabels(titles);
    for (size_t i = 0; i < state.columns.size(); ++i) {
      // Width 0 hides a column and a positive width is applied; a negative one leaves the widget's
      // own width.
      setColumnHidden(static_cast<int>(i), state.columns[i].width == 0);
      if (state.columns[i].width > 0) setColumnWidth(static_cast<int>(i), state.columns[i].width);
    }
  }
  switch (state.selection) {
    case winkit::SelectionMode::kSingle: setSelectionMode(SingleSelection); break;
    case winkit::SelectionMode::kMultiple: setSelectionMode(ExtendedSelection); break;
    case winkit::SelectionMode::kNone: setSelectionMode(NoSelection); break;
  }
  for (const ListItem& item : state.items) {
    auto* row = new QTreeWidgetItem(this);
    for (size_t c = 0; c < item.texts.size(); ++c) {
      row->setText(static_cast<int>(c), ToQString(item.texts[c]));
      if (!list_box && c < state.columns.size() && state.columns[c].right_aligned) {
        row->setTextAlignment(static_cast<int>(c), Qt::AlignRight | Qt::AlignVCenter);
      }
    }
    // An index outside the images, such as -1, leaves the row without an icon.
    if (item.image >= 0 && static_cast<size_t>(item.image) < images_.size()) {
      row->setIcon(0, images_[static_cast<size_t>(item.image)]);
    }
    if (state.check_boxes) row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
    row->setSelected(item.selected);
  }
  filling_ = false;
}

void ListControl::ReadBack() {
  ListState* state = state_.Get();
  if (filling_ || state == nullptr) return;
  // Stops at the shorter of the two, since the state may have changed its length since the last
  // fill.
  for (int i = 0; i < topLevelItemCount() && static_cast<size_t>(i) < state->items.size(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    state->items[static_cast<size_t>(i)].selected = row->isSelected();
    if (state->check_boxes) state->items[static_cast<size_t>(i)].checked = row->checkState(0) == Qt::Checked;
  }
  // Told last, so that the listener finds the state already up to date.
  if (on_change_) on_change_();
}

}  // namespace winkit::qt
