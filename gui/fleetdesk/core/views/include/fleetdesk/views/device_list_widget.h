// The device list: a report view over the list controller's items (a model of row
// indexes, so a reload or a sort never copies the texts), with the status icons, the status
// colours on the colour columns, sorting by header clicks and the context menu. A table
// view with rows of one fixed height lays out 65,534 rows without visiting them. The list
// shows the controller while it lives; once it ended the list is empty and does nothing.
#pragma once

#include <QAbstractItemModel>
#include <QTableView>
#include <functional>

#include "fleetdesk/list_view.h"

namespace fleetdesk::views {

class DeviceListModel : public QAbstractItemModel {
 public:
  explicit DeviceListModel(winkit::Guarded<CfleetdeskView> view);
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex&) const override { return {}; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Refill() { beginResetModel(); endResetModel(); }
  void Reorder() { emit layoutAboutToBeChanged(); emit layoutChanged(); }

 private:
  winkit::Guarded<CfleetdeskView> view_;
  QIcon icons_[4];
};

class DeviceListWidget : public QTableView {
 public:
  // commands: where context-menu commands go (the frame's routing).
  DeviceListWidget(CfleetdeskView& view, std::function<void(int command)> commands,
                   std::function<bool(int command)> enabled, QWidget* parent = nullptr);
  ~DeviceListWidget() override;

  DeviceListModel* Model() { return model_; }
  // Called after every change of the selection (the toolbar's enabled states).
  void SetSelectionWatcher(std::function<void()> watcher) { selection_watcher_ = std::move(watcher); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Double-click and dropped files go to the view's item actions (CfleetdeskView::Actions).
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ShowColumns();
  // Widens every column that keeps its default width to its contents (header included).
  void FitColumns();
  void Refilled(bool keep_position);
  void ShowSelection();
  void ShowSortIndicator();

  winkit::Guarded<CfleetdeskView> view_;
  DeviceListModel* model_;
  std::function<void(int)> commands_;
  std::function<bool(int)> enabled_;
  std::function<void()> selection_watcher_;
  bool syncing_ = false;
};

}  // namespace fleetdesk::views
