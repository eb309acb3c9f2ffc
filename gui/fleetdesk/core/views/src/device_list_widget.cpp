/*
 * Shows the list controller's items as a Qt table and carries the user's input back to the
 * controller. The model keeps no cell texts: it reads them from the controller when asked, and
 * turns into an empty table once the controller has ended. Changes of columns, items, order and
 * selection arrive through the callbacks given to SetDisplay. Setting widths or the selection
 * raises the same Qt signals as the user's own input, so syncing_ is set meanwhile and the
 * handlers write nothing back.
 */
#include "fleetdesk/views/device_list_widget.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

#include "fleetdesk/views/pictures.h"
#include "winkit/qt/cut_text_tips.h"
#include "winkit/qt/guarded_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

// A column fitted to its contents grows no wider than this; a longer text shows its tooltip.
constexpr int kWidestFittedColumn = 480;

// Red is the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue. The shift binds tighter
// than the mask: rgb >> 8 & 0xFF is the green byte.
QColor FromColorRef(uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                static_cast<int>(rgb >> 16 & 0xFF));
}

}  // namespace

// The icons are made once, since data() is asked for them whenever rows are painted.
DeviceListModel::DeviceListModel(winkit::Guarded<CfleetdeskView> view) : view_(std::move(view)) {
  for (int i = 0; i < 4; ++i) icons_[i] = StatusIcon(i);
}

QModelIndex DeviceListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
    return {};
  }
  return createIndex(row, column);
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
  const CfleetdeskView* view = view_.Get();
  // Cells have no children: Qt expects 0 rows under a valid parent in a flat table.
  return parent.isValid() || view == nullptr ? 0 : static_cast<int>(view->Items().size());
}

int DeviceListModel::columnCount(const QModelIndex& parent) const {
  const CfleetdeskView* view = view_.Get();
  return parent.isValid() || view == nullptr ? 0 : static_cast<int>(view->Columns().size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
  const CfleetdeskView* view = view_.Get();
  if (!index.isValid() || view == nullptr) return {};
  const size_t item = static_cast<size_t>(index.row());
  const size_t column = static_cast<size_t>(index.column());
  // An index may be older than the current items, so its row is checked again before it is used.
  if (item >= view->Items().size()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return winkit::qt::ToQString(view->CellText(item, column));
    case Qt::DecorationRole:
      if (column != 0) return {};
      // A list row is looked up in two steps: Items() gives the index into the document's Rows().
      // With Items() holding 7 and 2, list row 0 shows document row 7. ImageOf must stay within 0
      // to 3, the size of icons_.
      return icons_[CfleetdeskView::ImageOf(view->Document().Rows()[view->Items()[item]])];
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      // For the other columns the empty value leaves the table's normal colours in place.
      const auto& columns = view->Document().Columns().columns;
      // Only the colour columns show the status colours.
      if (column >= columns.size() || columns[column].colour != 1) return {};
      const DeviceListRow& row = view->Document().Rows()[view->Items()[item]];
      return FromColorRef(role == Qt::BackgroundRole ? row.background : row.text_colour);
    }
    default:
      return {};
  }
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr || orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      static_cast<size_t>(section) >= view->Columns().size()) {
    return {};
  }
  return winkit::qt::ToQString(view->Columns()[static_cast<size_t>(section)].title);
}

DeviceListWidget::DeviceListWidget(CfleetdeskView& view, std::function<void(int)> commands,
                                   std::function<bool(int)> enabled, QWidget* parent)
    : QTableView(parent),
      view_(view),
      model_(new DeviceListModel(view_)),
      commands_(std::move(commands)),
      enabled_(std::move(enabled)) {
  model_->setParent(this);
  setModel(model_);
  setShowGrid(false);
  setWordWrap(false);
  setSelectionMode(ExtendedSelection);
  setSelectionBehavior(SelectRows);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A click only hands the column to the controller; the table does not sort by itself and follows
  // when display.resorted is called.
  winkit::qt::ConnectWhileLives(horizontalHeader(), &QHeaderView::sectionClicked, this, view_,
                                [](CfleetdeskView& v, int column) { v.OnColumnClick(column); });
  winkit::qt::ConnectWhileLives(horizontalHeader(), &QHeaderView::sectionResized, this, view_,
                                [this](CfleetdeskView& v, int column, int, int width) {
                                  // Hiding a section also raises sectionResized, with width 0.
                                  // Without this test ShowColumns would store its own changes as
                                  // widths set by the user.
                                  if (!syncing_) v.SetColumnWidth(column, width);
                                });
  // Qt passes only the difference, and rows in neither set keep their state in the controller.
  // Extending a selection from rows 2 to 4 to rows 2 to 6 reports just 5 and 6 as selected.
  const auto select = [this](CfleetdeskView& v, const QItemSelection& selected, const QItemSelection& deselected) {
    if (syncing_) return;
    for (const QItemSelectionRange& range : deselected)
      for (int r = range.top(); r <= range.bottom(); ++r) v.SetSelected(r, false);
    for (const QItemSelectionRange& range : selected)
      for (int r = range.top(); r <= range.bottom(); ++r) v.SetSelected(r, true);
    if (selection_watcher_) selection_watcher_();
  };
  winkit::qt::ConnectWhileLives(selectionModel(), &QItemSelectionModel::selectionChanged, this, view_, select);
  winkit::qt::InstallCutTextTips(this);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  // The callbacks capture this widget, so they must be withdrawn before it is gone; the destructor
  // does so by setting an empty Display.
  CfleetdeskView::Display display;
  display.columns_changed = [this] { ShowColumns(); };
  display.refilled = [this](bool keep) { Refilled(keep); };
  display.resorted = [this] {
    // Qt keeps its selection by row position, while the items behind the positions have moved, so
    // the selection is set again from the controller.
    model_->Reorder();
    ShowSelection();
    ShowSortIndicator();
  };
  display.selection_changed = [this] { ShowSelection(); };
  view.SetDisplay(std::move(display));
}

// The controller may live on: it shows nothing more in a list that is gone.
DeviceListWidget::~DeviceListWidget() {
  if (CfleetdeskView* view = view_.Get()) view->SetDisplay({});
}

void DeviceListWidget::ShowColumns() {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr) return;
  syncing_ = true;
  // The reset gives the header its new number of sections, which the loop then hides or sizes by
  // index.
  model_->Refill();
  const auto& columns = view->Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const int c = static_cast<int>(i);
    // A column of width 0 stays in the list, hidden, so indexes equal the set's indexes.
    setColumnHidden(c, columns[i].width == 0);
    if (columns[i].width > 0) horizontalHeader()->resizeSection(c, columns[i].width);
  }
  FitColumns();
  horizontalScrollBar()->setValue(0);
  ShowSortIndicator();
  syncing_ = false;
}

void DeviceListWidget::FitColumns() {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr) return;
  // ShowColumns and Refilled call this with syncing_ already set. Putting back the old value, not
  // false, keeps their own guard in force.
  const bool was_syncing = syncing_;
  syncing_ = true;
  const auto& columns = view->Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i].fits_contents || columns[i].width == 0) continue;
    const int c = static_cast<int>(i);
    const int contents = std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
    // The column's own width is the lower limit, and the cap applies to the contents only. Width
    // 100 with contents of 300 gives 300, with contents of 900 gives 480; a width of 600 stays
    // 600.
    horizontalHeader()->resizeSection(c, std::max(columns[i].width, std::min(contents, kWidestFittedColumn)));
  }
  syncing_ = was_syncing;
}

void DeviceListWidget::Refilled(bool keep_position) {
  // Read before the reset, which can move the scroll bars. When the list has become shorter,
  // setValue limits the old position to the new end.
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  syncing_ = true;
  model_->Refill();
  FitColumns();
  syncing_ = false;
  if (keep_position) {
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
  }
  ShowSortIndicator();
}

void DeviceListWidget::ShowSelection() {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr) return;
  syncing_ = true;
  QItemSelection selection;
  const int rows = model_->rowCount();
  const int last_column = model_->columnCount() - 1;
  // Neighbouring selected rows are joined into one range: rows 1, 2, 3 and 7 give the ranges 1 to
  // 3 and 7 to 7. This keeps the selection small when many rows are selected.
  for (int r = 0; r < rows;) {
    if (!view->IsSelected(static_cast<size_t>(r))) {
      ++r;
      continue;
    }
    int end = r;
    while (end + 1 < rows && view->IsSelected(static_cast<size_t>(end + 1))) ++end;
    selection.select(model_->index(r, 0), model_->index(end, last_column < 0 ? 0 : last_column));
    r = end + 1;
  }
  // Replaces the whole selection, so an empty one clears the list.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
}

void DeviceListWidget::ShowSortIndicator() {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr) return;
  // Setting the arrow does not raise sectionClicked, so it starts no new sort.
  horizontalHeader()->setSortIndicator(view->SortColumn(),
                                       view->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DeviceListWidget::contextMenuEvent(QContextMenuEvent* event) {
  const CfleetdeskView* view = view_.Get();
  if (view == nullptr) return;
  const std::vector<MenuEntry> entries = view->ContextMenu();
  if (entries.empty()) return;
  QMenu menu(this);
  for (const MenuEntry& entry : entries) {
    if (entry.IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(winkit::qt::ToQString(entry.text));
    const int command = entry.command;
    action->setEnabled(enabled_ && enabled_(command));
    connect(action, &QAction::triggered, [this, command] { commands_(command); });
  }
  // Waits until the menu closes; a chosen command runs before this returns, while the menu still
  // exists.
  menu.exec(event->globalPos());
}

void DeviceListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  const CfleetdeskView* view = view_.Get();
  const QModelIndex index = indexAt(event->position().toPoint());
  // A double-click below the last row has no valid index and is left out.
  if (view == nullptr || !index.isValid() || !view->Actions().double_click) return;
  view->Actions().double_click(static_cast<size_t>(index.row()));
}

void DeviceListWidget::dragEnterEvent(QDragEnterEvent* event) {
  // Only files dragged with the left button.
  std::vector<std::string> files;
  if (event->mimeData()->hasUrls() && (event->buttons() & Qt::LeftButton)) {
    for (const QUrl& url : event->mimeData()->urls()) files.push_back(url.toLocalFile().toStdString());
  }
  const CfleetdeskView* view = view_.Get();
  // The controller decides from the file names, passed as UTF-8. If the event is ignored here, Qt
  // sends the list no move or drop events for this drag.
  if (view != nullptr && !files.empty() && view->Actions().drag_enter && view->Actions().drag_enter(files)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DeviceListWidget::dragMoveEvent(QDragMoveEvent* event) {
  const CfleetdeskView* view = view_.Get();
  const QModelIndex index = indexAt(event->position().toPoint());
  // Asked again on each move, since the answer depends on the row under the pointer; ignoring
  // refuses this position only.
  if (view != nullptr && index.isValid() && view->Actions().can_drop_on &&
      view->Actions().can_drop_on(static_cast<size_t>(index.row()))) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void DeviceListWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  const CfleetdeskView* view = view_.Get();
  if (view != nullptr && view->Actions().drag_leave) view->Actions().drag_leave();
  event->accept();
}

void DeviceListWidget::dropEvent(QDropEvent* event) {
  const CfleetdeskView* view = view_.Get();
  const QModelIndex index = indexAt(event->position().toPoint());
  if (view != nullptr && index.isValid() && view->Actions().drop) view->Actions().drop(static_cast<size_t>(index.row()));
  // Qt sends no leave event after a drop, so drag_leave is called here, also when the drop hit no
  // row.
  if (view != nullptr && view->Actions().drag_leave) view->Actions().drag_leave();
  event->setDropAction(Qt::CopyAction);
  event->accept();   // the drop always reports success to the source
}

}  // namespace fleetdesk::views
