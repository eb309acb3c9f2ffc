/*
 * Holds the device table that the views show and rebuilds it on a worker thread. Each request goes
 * through StartBuild, which hands copies of the columns, filter and options to the worker; the
 * result is posted back to FinishBuild, which swaps it in and notifies the observers with the
 * request's hint. Requests made during a build collapse into one pending hint. The document's
 * members are read and changed without a lock, so its methods belong on the window thread, and the
 * worker touches only its own Build.
 */
#include "fleetdesk/document.h"

#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "common/user_folder.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/filters/column_sets.h"
#include "fleetdesk/filters/filter_model.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "fleetdesk/product_settings.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr char kColumnSetEntry[] = "Column_Set";
constexpr char kFilterEntry[] = "Filter_ID";
constexpr char kStatusFilterEntry[] = "Status_Filter";

}  // namespace

// Carries one build from start to finish. It is shared because the worker fills it in and the
// posted callback still needs it after the worker's function has ended.
struct CfleetdeskDoc::Build {
  int hint = 0;
  DeviceColumnSet columns;
  DeviceTable table;
  RowOrderer orderer;
  RowOrder order;
};

CfleetdeskDoc::CfleetdeskDoc(CfleetdeskApp& app) : app_(app) {
  const auto& profile = ConsoleProfile();
  column_set_id_ = static_cast<uint16_t>(profile.GetInt(kSettingsSection, kColumnSetEntry, 0));
  filter_id_ = static_cast<uint16_t>(profile.GetInt(kSettingsSection, kFilterEntry, 0));
  status_filter_ = profile.GetInt(kSettingsSection, kStatusFilterEntry, 0);
}

CfleetdeskDoc::~CfleetdeskDoc() {
  *alive_ = false;
  // Both threads must be joined before their members are destroyed, since destroying a joinable
  // std::thread terminates the program.
  if (worker_.joinable()) worker_.join();
  if (reaper_.joinable()) reaper_.join();
  const auto& profile = ConsoleProfile();
  profile.WriteInt(kSettingsSection, kColumnSetEntry, column_set_id_);
  profile.WriteInt(kSettingsSection, kFilterEntry, filter_id_);
  profile.WriteInt(kSettingsSection, kStatusFilterEntry, status_filter_);
}

TableOptions CfleetdeskDoc::Options() const {
  TableOptions options;
  options.language_id = app_.Settings().language_id;
  options.remaining_life = app_.Settings().remaining_life;
  return options;
}

// Loads into next_columns_, leaving columns_ alone, so the table on display keeps the columns it
// was built with until Swap replaces both.
bool CfleetdeskDoc::ReloadColumnSet() {
  bool bind_failed = false;
  const bool loaded = LoadColumnSet(&next_columns_, column_set_id_, app_.OidData().Get_OidType,
                                    &bind_failed);
  if (bind_failed) winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
  return loaded;
}

// The first table is built beside the window thread like every later one, so the window
// shows at once; the views hear of it with hint 108.
bool CfleetdeskDoc::OnNewDocument() {
  LoadFilterNames();
  LoadColumnSetNames();
  ReloadColumnSet();
  columns_ = next_columns_;  // the views make their columns before the rows come
  StartBuild(kHintReloaded);
  return true;
}

// The names come from the column-set and filter models; a failure keeps the old list.
bool CfleetdeskDoc::LoadColumnSetNames() {
  CColumnListData sets(app_.Settings().language_id, app_.Settings().remaining_life);
  if (!sets.LoadColumnSets()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return false;
  }
  // The old names are dropped only after the load has succeeded.
  column_set_names_.clear();
  for (const ColumnSetName& set : sets.Sets()) column_set_names_.push_back(set.name);
  return true;
}

bool CfleetdeskDoc::LoadFilterNames() {
  CFilter filters(app_.Settings().language_id);
  std::vector<std::u16string> names;
  if (!filters.LoadFilterList(&names)) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return false;
  }
  filter_names_ = std::move(names);
  return true;
}

void CfleetdeskDoc::ReloadDeviceList() { StartBuild(kHintReloaded); }

void CfleetdeskDoc::ReloadAfterDeletion() { StartBuild(kHintDevicesDeleted); }

void CfleetdeskDoc::SetFilter(uint16_t filter_id) {
  filter_id_ = filter_id;
  StartBuild(kHintFilterChanged);
}

// The columns must be reloaded before StartBuild, which copies next_columns_ when no build is
// running.
void CfleetdeskDoc::SetColumnSet(uint16_t column_set_id) {
  column_set_id_ = column_set_id;
  ReloadColumnSet();
  StartBuild(kHintColumnSetChanged);
}

void CfleetdeskDoc::StartBuild(int hint) {
  if (building_) {
    // One more build after the running one; a column-set change outranks a reload.
    if (pending_hint_ != kHintColumnSetChanged) pending_hint_ = hint;
    return;
  }
  building_ = true;
  winkit::CurrentInteraction().SetBusyCursor(true);
  // The previous worker may have finished but still be joinable, and assigning a new thread over a
  // joinable one would terminate the program.
  if (worker_.joinable()) worker_.join();
  auto build = std::make_shared<Build>();
  build->hint = hint;
  build->columns = next_columns_;
  if (orderer_) build->orderer = orderer_();
  const uint16_t filter = filter_id_;
  const TableOptions options = Options();
  // The callback may reach the window thread after the document is gone. It therefore checks this
  // flag before touching the captured this pointer; the weak pointer covers the case where the
  // flag itself has been destroyed.
  std::weak_ptr<bool> alive = alive_;
  worker_ = std::thread([this, build, filter, options, alive] {
    build->table = BuildDeviceTable(build->columns, filter, options);
    // Ordering the rows here, with the copied columns, keeps a long sort off the window thread
    // too.
    if (build->orderer) build->order = build->orderer(build->table.rows, build->columns);
    winkit::PostToWindowThread([this, build, alive] {
      if (auto still = alive.lock(); still && *still) FinishBuild(build);
    });
  });
}

void CfleetdeskDoc::FinishBuild(std::shared_ptr<Build> build) {
  if (worker_.joinable()) worker_.join();
  // Read before Swap, because the table is moved from on the next line.
  const bool bindings_failed = build->table.bindings_failed || build->table.catalog_failed;
  Swap(std::move(build->table), std::move(build->columns));
  order_ = std::move(build->order);
  // Cleared before the views are told, so an observer that asks for a new build from OnUpdate
  // starts one instead of only leaving a pending hint.
  building_ = false;
  winkit::CurrentInteraction().SetBusyCursor(false);
  if (bindings_failed) winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
  UpdateAllViews(build->hint);
  if (pending_hint_ != 0) {
    // The pending hint is taken and cleared before StartBuild, otherwise the same request would be
    // repeated after the next build as well.
    const int hint = pending_hint_;
    pending_hint_ = 0;
    StartBuild(hint);
  }
}

// Exchanges rows and columns together, because cell positions only make sense with the column set
// they were built from.
void CfleetdeskDoc::Swap(DeviceTable table, DeviceColumnSet columns) {
  DeviceTable old = std::move(table_);
  table_ = std::move(table);
  columns_ = std::move(columns);
  // A big table takes a while to free; that happens beside the window thread.
  if (reaper_.joinable()) reaper_.join();
  reaper_ = std::thread([old = std::move(old)]() mutable { old.rows.clear(); });
}

// Builds on the calling thread and returns with the new table in place, unlike StartBuild. The row
// order is reset because it described the old rows. A hint of 0 leaves the views untold.
void CfleetdeskDoc::RebuildNow(int hint) {
  if (worker_.joinable()) worker_.join();
  winkit::CurrentInteraction().SetBusyCursor(true);
  DeviceTable table = BuildDeviceTable(next_columns_, filter_id_, Options());
  const bool failed = table.bindings_failed || table.catalog_failed;
  Swap(std::move(table), next_columns_);
  order_ = RowOrder{};
  winkit::CurrentInteraction().SetBusyCursor(false);
  if (failed) winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
  if (hint != 0) UpdateAllViews(hint);
}

// Counts flags rather than rows, so a device that is both unconfigured and in error counts twice.
// The unconfigured total is not part of the text; it is stored in unconfigured_count_ as a side
// effect.
std::u16string CfleetdeskDoc::GetStatusSummary() {
  int errors = 0, warnings = 0, silent = 0, unconfigured = 0;
  for (const DeviceListRow& row : table_.rows) {
    if (row.status_flags & kStatusError) ++errors;
    if (row.status_flags & kStatusWarning) ++warnings;
    if (row.status_flags & kStatusNoAnswer) ++silent;
    if (row.status_flags & kStatusUnconfigured) ++unconfigured;
  }
  unconfigured_count_ = unconfigured;
  return winkit::FormatText(u"%s : %d  %s : %d  %s : %d",
                            {winkit::GetCatalogString("MES000002003"), errors,
                             winkit::GetCatalogString("MES000002002"), warnings,
                             winkit::GetCatalogString("MES000002004"), silent});
}

// Returns null for a row or column outside the table, including cells missing at the end of a row
// whose last reads failed. The pointer refers into table_ and is valid only until the next Swap.
const std::u16string* CfleetdeskDoc::GetCellText(size_t row, size_t column) const {
  if (row >= table_.rows.size()) return nullptr;
  const auto& cells = table_.rows[row].cells;
  return column < cells.size() ? &cells[column] : nullptr;
}

// Removes the devices from the list file first and then has the log operation run for the same
// ids. Each outcome tells how far it came: list not opened, commit failed, or deleted.
CfleetdeskDoc::DeleteOutcome CfleetdeskDoc::DeleteDevices(const std::set<std::u16string>& device_ids) {
  ScopedLibrary roster("rosterlib.dll");
  auto open = roster.Get<Open_ListFile_fn>("Open_ListFile");
  auto close = roster.Get<Close_ListFile_fn>("Close_ListFile");
  auto remove = roster.Get<Remove_DeviceRecord_fn>("Remove_DeviceRecord");
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  if (open == nullptr || close == nullptr || remove == nullptr || open(owner, &opened) < 0) {
    return DeleteOutcome::kListUnavailable;
  }
  // One fixed-size, zero-filled slot per id. Copying at most kLogSlotSize - 1 bytes keeps the last
  // byte zero, so longer ids are cut but still terminated. The log request below points into this
  // buffer, so it has to outlive RunOperation.
  std::vector<char> slots(device_ids.size() * kLogSlotSize, '\0');
  size_t n = 0;
  for (const std::u16string& id : device_ids) {
    char* slot = &slots[n++ * kLogSlotSize];
    const std::string narrow = winkit::Narrow(id);
    std::memcpy(slot, narrow.data(), std::min(narrow.size(), kLogSlotSize - 1));
    remove(slot);
  }
  // The print log forgets the devices only once the device list really did.
  if (close(1, owner) < 0) {
    winkit::ShowCatalogMessage("PRO000100054", winkit::MB_OK | winkit::MB_ICONERROR);
    return DeleteOutcome::kCommitFailed;
  }
  LogOperationRequest request;
  request.type = 2;
  request.count = static_cast<int32_t>(device_ids.size());
  request.device_slots = slots.data();
  const std::string log_path = std::string(Get_UserFolder().GetPath()) + "deviceslog";
  CLogProgressDlg::RunOperation(request, log_path.c_str());
  return DeleteOutcome::kDeleted;
}

void CfleetdeskDoc::AddObserver(DocumentObserver* observer) { observers_.push_back(observer); }

void CfleetdeskDoc::RemoveObserver(DocumentObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// Loops over a copy of the list, so an observer may add or remove observers from OnUpdate without
// breaking the iteration. One removed during the round is still called in it and must stay alive
// until the round ends.
void CfleetdeskDoc::UpdateAllViews(int hint) {
  for (DocumentObserver* observer : std::vector<DocumentObserver*>(observers_)) {
    observer->OnUpdate(hint);
  }
}

}  // namespace fleetdesk
