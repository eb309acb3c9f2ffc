// CfleetdeskDoc: the console's only document. It holds the device table that the view
// shows, remembers the current column set, filter and status filter in the profile, keeps
// the names the frame's selectors list, and rebuilds the table when a status check ends,
// the schedule's interval passes, the configurator asks, or the filter or column set
// changes.
//
// Rebuilds run on a worker thread with fresh bindings; the finished table (with the column
// set it was built for) is swapped in on the window thread and the views get their hint,
// so the window never waits for the stores. Requests during a build are folded into one
// more build after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskApp;

// A view of the document (hints 101, 104, 105, 106, 108).
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  virtual void OnUpdate(int hint) = 0;
};

// The order in which a view shows the rows: worked out beside the window thread together
// with the table, as the view's sort and status filter stood when the build began (a sort
// of 65,534 rows would otherwise hold the window thread).
struct RowOrder {
  bool valid = false;
  int sort_column = 0;
  bool ascending = true;
  int status_filter = 0;
  std::vector<uint32_t> items;   // row indexes in display order
};
using RowOrderer = std::function<RowOrder(const std::vector<DeviceListRow>&, const DeviceColumnSet&)>;

class CfleetdeskDoc {
 public:
  // Reads "Column_Set", "Filter_ID" and "Status_Filter" from the profile.
  explicit CfleetdeskDoc(CfleetdeskApp& app);
  // Writes them back; waits for a build that still runs.
  ~CfleetdeskDoc();
  CfleetdeskDoc(const CfleetdeskDoc&) = delete;
  CfleetdeskDoc& operator=(const CfleetdeskDoc&) = delete;

  // The names and the column set at once; the first table beside the window thread, then
  // hint 108.
  bool OnNewDocument();

  // Rebuild for the current filter, then hint 108.
  void ReloadDeviceList();
  // The same after devices were deleted: hint 101.
  void ReloadAfterDeletion();
  // A new current filter, rebuild, hint 106.
  void SetFilter(uint16_t filter_id);
  // A new current column set (the frame's selector): load it, rebuild, hint 105.
  void SetColumnSet(uint16_t column_set_id);
  // Column Settings (32804) and Filter Settings (32805) are registered by the filter area
  // (fleetdesk/filters/filter_area.h); an unregistered one stays disabled.
  bool CanEditColumnsAndFilters() const { return false; }

  // The names of all column sets (CColumnListData) and filters (CFilter) in their order; on
  // a failure "PRO000000101" and the old list stays.
  bool LoadColumnSetNames();
  bool LoadFilterNames();
  const std::vector<std::u16string>& ColumnSetNames() const { return column_set_names_; }
  const std::vector<std::u16string>& FilterNames() const { return filter_names_; }
  uint16_t ColumnSetId() const { return column_set_id_; }
  uint16_t FilterId() const { return filter_id_; }
  int StatusFilter() const { return status_filter_; }
  void SetStatusFilter(int value) { status_filter_ = value; }

  // "%s : %d  %s : %d  %s : %d" of the critical, non-critical and not-answering counts;
  // updates the unconfigured count.
  std::u16string GetStatusSummary();
  int UnconfiguredCount() const { return unconfigured_count_; }

  const std::vector<DeviceListRow>& Rows() const { return table_.rows; }
  const DeviceColumnSet& Columns() const { return columns_; }
  // Null when the row or the column is out of range or the cell was never set.
  const std::u16string* GetCellText(size_t row, size_t column) const;

  // Removes the devices from the device list and, once that is committed, from the print
  // log's device list. A commit that fails is reported here (PRO000100054); a list that
  // cannot be opened is left to the caller to report.
  enum class DeleteOutcome { kDeleted, kListUnavailable, kCommitFailed };
  DeleteOutcome DeleteDevices(const std::set<std::u16string>& device_ids);

  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);
  void UpdateAllViews(int hint);

  // The view gives, at the start of every build, how to order the rows it will show.
  void SetRowOrderer(std::function<RowOrderer()> snapshot) { orderer_ = std::move(snapshot); }
  // The order made with the last table (not valid after a build on the window thread).
  const RowOrder& PresortedOrder() const { return order_; }

  // A build is running or waiting to be swapped in.
  bool IsBuilding() const { return building_; }
  // Runs a build on the calling thread and swaps it in (benchmarks, tests). hint 0: none.
  void RebuildNow(int hint);

  CfleetdeskApp& App() { return app_; }

 private:
  struct Build;
  void StartBuild(int hint);
  void FinishBuild(std::shared_ptr<Build> build);
  void Swap(DeviceTable table, DeviceColumnSet columns);
  bool ReloadColumnSet();
  TableOptions Options() const;

  CfleetdeskApp& app_;
  uint16_t column_set_id_ = 0;
  uint16_t filter_id_ = 0;
  int status_filter_ = 0;
  std::vector<std::u16string> column_set_names_;
  std::vector<std::u16string> filter_names_;
  DeviceColumnSet columns_;          // the columns of table_
  DeviceColumnSet next_columns_;     // the current column set, for the next build
  DeviceTable table_;
  RowOrder order_;
  std::function<RowOrderer()> orderer_;
  int unconfigured_count_ = 0;
  std::vector<DocumentObserver*> observers_;

  bool building_ = false;
  int pending_hint_ = 0;             // a build asked for while one ran
  std::thread worker_;
  std::thread reaper_;               // frees a replaced table off the window thread
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fleetdesk
