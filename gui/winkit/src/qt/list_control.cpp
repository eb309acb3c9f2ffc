#include "winkit/qt/list_control.h"

#include <QHeaderView>

#include "winkit/qt/qt_text.h"

namespace winkit::qt {

ListControl::ListControl(ListState& state, QWidget* parent) : QTreeWidget(parent), state_(state) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  connect(this, &QTreeWidget::itemSelectionChanged, [this] { ReadBack(); });
  connect(this, &QTreeWidget::itemChanged, [this] { ReadBack(); });
  ShowState();
}

void ListControl::ShowState() {
  filling_ = true;
  clear();
  const bool list_box = state_.columns.empty();
  setHeaderHidden(list_box);
  setColumnCount(list_box ? 1 : static_cast<int>(state_.columns.size()));
  if (!list_box) {
    QStringList titles;
    for (const ListColumn& c : state_.columns) titles << ToQString(c.title);
    setHeaderLabels(titles);
    for (size_t i = 0; i < state_.columns.size(); ++i) {
      setColumnHidden(static_cast<int>(i), state_.columns[i].width == 0);
      if (state_.columns[i].width > 0) setColumnWidth(static_cast<int>(i), state_.columns[i].width);
    }
  }
  switch (state_.selection) {
    case winkit::SelectionMode::kSingle: setSelectionMode(SingleSelection); break;
    case winkit::SelectionMode::kMultiple: setSelectionMode(ExtendedSelection); break;
    case winkit::SelectionMode::kNone: setSelectionMode(NoSelection); break;
  }
  for (const ListItem& item : state_.items) {
    auto* row = new QTreeWidgetItem(this);
    for (size_t c = 0; c < item.texts.size(); ++c) {
      row->setText(static_cast<int>(c), ToQString(item.texts[c]));
      if (!list_box && c < state_.columns.size() && state_.columns[c].right_aligned) {
        row->setTextAlignment(static_cast<int>(c), Qt::AlignRight | Qt::AlignVCenter);
      }
    }
    if (item.image >= 0 && static_cast<size_t>(item.image) < images_.size()) {
      row->setIcon(0, images_[static_cast<size_t>(item.image)]);
    }
    if (state_.check_boxes) row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
    row->setSelected(item.selected);
  }
  filling_ = false;
}

void ListControl::ReadBack() {
  if (filling_) return;
  for (int i = 0; i < topLevelItemCount() && static_cast<size_t>(i) < state_.items.size(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    state_.items[static_cast<size_t>(i)].selected = row->isSelected();
    if (state_.check_boxes) state_.items[static_cast<size_t>(i)].checked = row->checkState(0) == Qt::Checked;
  }
  if (on_change_) on_change_();
}

}  // namespace winkit::qt
