/*
 * Keeps the device list's shown order, selection, columns and sort state, and reports changes to
 * the display through callbacks. items_ holds row numbers of the document in shown order, while
 * selected_ is indexed by row number, so a sort moves no marks. Document hints reach OnUpdate,
 * which rebuilds the columns or refills the list; FillList takes the order the document prepared
 * when it still fits, and otherwise computes it with OrderRows. kHintStart must arrive before
 * OnDestroy for the layout to be stored.
 */
#include "fleetdesk/list_view.h"

#include <algorithm>
#include <string>

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/product_settings.h"
#include "list_sort.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {

namespace {

constexpr char kSortColumnEntry[] = "SortColumnIndex";
constexpr char kSortIsUpEntry[] = "SortIsUp";
constexpr uint16_t kAlwaysHiddenItem = 11;
constexpr uint16_t kFirstRemainingLifeItem = 15;
constexpr uint16_t kLastRemainingLifeItem = 18;

const std::u16string kNoText;

struct StatusView {
  int command;
  int filter;
  uint32_t flag;   // 0: every row
};
// The filter numbers double as positions in the frame's status box, which passes a chosen index to
// StatusViewCommand.
constexpr StatusView kStatusViews[] = {
    {kCmdViewAll, 0, 0},
    {kCmdViewCritical, 1, kStatusError},
    {kCmdViewNonCritical, 2, kStatusWarning},
    {kCmdViewCommunication, 3, kStatusNoAnswer},
    {kCmdViewUnconfigured, 4, kStatusUnconfigured},
    {kCmdViewReady, 5, kStatusReady},
};

// Keyed by item and not by position, so a width follows its column through sets that place it
// elsewhere; item 12 uses the entry Column_Width 12.
std::string WidthEntry(uint16_t column_item_id) {
  return "Column_Width " + std::to_string(column_item_id);
}

struct ContextEntry {
  int command;
  const char* message_id;
};
// Menu 135, first sub-menu; 0 marks a separator.
constexpr ContextEntry kContextMenu[] = {
    {kCmdConfigureDevice, "CTL000020404"},  {kCmdDeviceHomePage, "CTL000020406"},
    {0, nullptr},                           {kCmdEditAddressBook, "CTL000020407"},
    {kCmdDownloadAddressBook, "CTL000020418"}, {kCmdUploadAddressBook, "CTL000020419"},
    {0, nullptr},                           {kCmdExportSettings, "CTL000020424"},
    {kCmdImportSettings, "CTL000020425"},   {0, nullptr},
    {kCmdSendFile, "CTL000020408"},         {0, nullptr},
    {kCmdAutoFirmwareLoad, "CTL000020420"}, {kCmdLoadFirmware, "CTL000020409"},
    {0, nullptr},                           {kCmdAddLoggingDevice, "CTL000020411"},
    {kCmdDeleteLoggingDevice, "CTL000020412"}, {kCmdViewDeviceLog, "CTL000020413"},
};

// A filter number not in the table lets every row through.
bool PassesStatusFilter(const DeviceListRow& row, int status_filter) {
  for (const StatusView& view : kStatusViews) {
    if (view.filter == status_filter) return view.flag == 0 || (row.status_flags & view.flag);
  }
  return true;
}

// Sorts the items by the column with keys computed once per row.
void SortItems(const std::vector<DeviceListRow>& rows, const DeviceColumnSet& columns, int column,
               bool ascending, std::vector<uint32_t>* items) {
  if (columns.empty()) return;
  const uint16_t kind = columns.columns[static_cast<size_t>(column)].sort_kind;
  // Indexed by row number, not by place in items; rows the filter left out keep an empty key that
  // is not read.
  std::vector<RowKey> keys(rows.size());
  for (uint32_t row : *items) keys[row] = MakeRowKey(rows[row], static_cast<size_t>(column), kind);
  // Stable, so rows that tie keep the order they had: clicking one column and then another sorts
  // by the second and, within ties, by the first.
  std::stable_sort(items->begin(), items->end(), [&](uint32_t a, uint32_t b) {
    return CompareKeys(keys[a], keys[b], kind, ascending) < 0;
  });
}

}  // namespace

// Works from its arguments alone, because the document's build calls it off the window thread. A
// sort column outside the set becomes 0, and the result records the settings used so that FillList
// can tell whether they still apply.
RowOrder OrderRows(const std::vector<DeviceListRow>& rows, const DeviceColumnSet& columns,
                   int sort_column, bool ascending, int status_filter) {
  RowOrder order;
  order.valid = true;
  order.sort_column =
      sort_column < 0 || static_cast<size_t>(sort_column) >= columns.size() ? 0 : sort_column;
  order.ascending = ascending;
  order.status_filter = status_filter;
  order.items.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
    if (PassesStatusFilter(rows[i], status_filter)) order.items.push_back(static_cast<uint32_t>(i));
  SortItems(rows, columns, order.sort_column, ascending, &order.items);
  return order;
}

CfleetdeskView::CfleetdeskView(CfleetdeskDoc& doc, CfleetdeskApp& app) : doc_(doc), app_(app) {
  doc_.AddObserver(this);
  // Each build orders its rows beside the window thread, as the view stands when it begins.
  doc_.SetRowOrderer([this] {
    // Copied by value, so the returned function never touches the view, which the window thread
    // may change meanwhile.
    const int column = sort_column_, filter = doc_.StatusFilter();
    const bool ascending = sort_ascending_;
    return [column, ascending, filter](const std::vector<DeviceListRow>& rows,
                                       const DeviceColumnSet& columns) {
      return OrderRows(rows, columns, column, ascending, filter);
    };
  });
}

CfleetdeskView::~CfleetdeskView() {
  if (!destroyed_) OnDestroy();
  doc_.SetRowOrderer(nullptr);
  doc_.RemoveObserver(this);
}

void CfleetdeskView::RegisterCommands(CommandTable& commands) {
  commands.Add(kCmdSelectAll, [this] { OnSelectAll(); });
  commands.Add(kCmdInvertSelection, [this] { OnInvertSelection(); });
  for (const StatusView& view : kStatusViews) {
    const int command = view.command;
    commands.Add(
        command, [this, command] { OnStatusView(command); },
        [this, command] { return CommandState::Of(true, IsStatusViewChecked(command)); });
  }
}

void CfleetdeskView::OnInitialUpdate() { OnUpdate(kHintStart); }

// Changed rows refill the list at its old position. A start reads the saved sort before filling; a
// new column set returns to its first column, ascending, since the old index may mean another
// column.
void CfleetdeskView::OnUpdate(int hint) {
  switch (hint) {
    case 100:
    case kHintDevicesDeleted:
    case 102:
    case kHintFilterChanged:
    case kHintReloaded:
      FillList(true);
      break;
    case kHintStart:
      started_ = true;
      sort_column_ = ConsoleProfile().GetInt(kSettingsSection, kSortColumnEntry, 0);
      sort_ascending_ = ConsoleProfile().GetInt(kSettingsSection, kSortIsUpEntry, 1) == 1;
      BuildColumns();
      FillList(false);
      break;
    case kHintColumnSetChanged:
      sort_column_ = 0;
      sort_ascending_ = true;
      BuildColumns();
      FillList(false);
      break;
    default:
      break;
  }
}

// A stored width above 0 is used as it is. Missing (-1) or 0 gives the default width, and
// fits_contents makes OnDestroy write 0 again. Hidden columns keep their place with width 0, so
// column indexes still match the document's.
void CfleetdeskView::BuildColumns() {
  columns_.clear();
  for (const ColumnInfo& info : doc_.Columns().columns) {
    ViewColumn column;
    column.title = info.title;
    column.column_item_id = info.column_item_id;
    const int saved = ConsoleProfile().GetInt(kSettingsSection, WidthEntry(info.column_item_id), -1);
    const bool remaining_life_item = info.column_item_id >= kFirstRemainingLifeItem &&
                                     info.column_item_id <= kLastRemainingLifeItem;
    if (info.column_item_id == kAlwaysHiddenItem ||
        (remaining_life_item && !app_.Settings().remaining_life)) {
      column.width = 0;
    } else {
      column.width = saved > 0 ? saved : info.default_width;
      column.fits_contents = saved <= 0;
    }
    columns_.push_back(column);
  }
  if (display_.columns_changed) display_.columns_changed();
}

// The prepared order counts only if its column, direction and filter equal the current ones; any
// of them may have changed since the build began. Refilling drops the selection, because its marks
// refer to the row numbers of the previous rows.
void CfleetdeskView::FillList(bool keep_position) {
  const auto& rows = doc_.Rows();
  const RowOrder& ready = doc_.PresortedOrder();
  if (ready.valid && ready.sort_column == sort_column_ && ready.ascending == sort_ascending_ &&
      ready.status_filter == doc_.StatusFilter()) {
    items_ = ready.items;
  } else {
    RowOrder order = OrderRows(rows, doc_.Columns(), sort_column_, sort_ascending_, doc_.StatusFilter());
    sort_column_ = order.sort_column;
    items_ = std::move(order.items);
  }
  selected_.assign(rows.size(), 0);
  selected_count_ = 0;
  ++selection_generation_;
  if (display_.refilled) display_.refilled(keep_position);
  if (on_filled_) on_filled_();
}

void CfleetdeskView::Sort() {
  if (sort_column_ < 0 || static_cast<size_t>(sort_column_) >= doc_.Columns().size()) {
    sort_column_ = 0;
  }
  SortItems(doc_.Rows(), doc_.Columns(), sort_column_, sort_ascending_, &items_);
}

// The first match wins: a row with both no answer and an error shows the no-answer image.
int CfleetdeskView::ImageOf(const DeviceListRow& row) {
  if (row.status_flags & kStatusUnconfigured) return kImageUnconfigured;
  if (row.status_flags & kStatusNoAnswer) return kImageNoAnswer;
  if (row.status_flags & kStatusError) return kImageError;
  return kImageDevice;
}

// item is a place in the shown list, translated to a row number here. The reference may be to
// kNoText, which lives as long as the program.
const std::u16string& CfleetdeskView::CellText(size_t item, size_t column) const {
  if (item >= items_.size()) return kNoText;
  const std::u16string* text = doc_.GetCellText(items_[item], column);
  return text != nullptr ? *text : kNoText;
}

void CfleetdeskView::OnColumnClick(int column) {
  if (column == sort_column_) {
    sort_ascending_ = !sort_ascending_;
  } else {
    sort_column_ = column;
    sort_ascending_ = true;
  }
  Sort();
  if (display_.resorted) display_.resorted();
}

void CfleetdeskView::SetColumnWidth(int column, int width) {
  if (column >= 0 && static_cast<size_t>(column) < columns_.size()) {
    columns_[static_cast<size_t>(column)].width = width;
    // From now on the width counts as chosen, and OnDestroy stores it instead of 0.
    columns_[static_cast<size_t>(column)].fits_contents = false;
  }
}

int CfleetdeskView::StatusFilterOf(int command) {
  for (const StatusView& view : kStatusViews)
    if (view.command == command) return view.filter;
  return -1;
}

int CfleetdeskView::StatusViewCommand(int status_filter) {
  for (const StatusView& view : kStatusViews)
    if (view.filter == status_filter) return view.command;
  return 0;
}

void CfleetdeskView::OnStatusView(int command) {
  const int filter = StatusFilterOf(command);
  if (filter < 0) return;
  doc_.SetStatusFilter(filter);
  FillList(false);
}

bool CfleetdeskView::IsStatusViewChecked(int command) const {
  return StatusFilterOf(command) == doc_.StatusFilter();
}

void CfleetdeskView::OnSelectAll() {
  for (uint32_t row : items_) selected_[row] = 1;
  // Rows outside items_ carry no marks since FillList cleared them, so the count is that of the
  // shown rows.
  selected_count_ = items_.size();
  ++selection_generation_;
  if (display_.selection_changed) display_.selection_changed();
}

void CfleetdeskView::OnInvertSelection() {
  for (uint32_t row : items_) selected_[row] = selected_[row] ? 0 : 1;
  // With 10 rows shown and 3 selected, 7 are selected afterwards.
  selected_count_ = items_.size() - selected_count_;
  ++selection_generation_;
  if (display_.selection_changed) display_.selection_changed();
}

// Returns early when nothing changes, which keeps selected_count_ exact. Unlike the two commands
// above it does not call selection_changed.
void CfleetdeskView::SetSelected(size_t item, bool selected) {
  if (item >= items_.size()) return;
  uint8_t& mark = selected_[items_[item]];
  if ((mark != 0) == selected) return;
  mark = selected ? 1 : 0;
  selected_count_ += selected ? 1 : -1;
  ++selection_generation_;
}

bool CfleetdeskView::IsSelected(size_t item) const {
  return item < items_.size() && selected_[items_[item]] != 0;
}

std::vector<uint32_t> CfleetdeskView::SelectedRows() const {
  std::vector<uint32_t> rows;
  rows.reserve(selected_count_);
  // Walks items_, so the rows come out in shown order and not by number.
  for (uint32_t row : items_)
    if (selected_[row]) rows.push_back(row);
  return rows;
}

std::vector<MenuEntry> CfleetdeskView::ContextMenu() const {
  std::vector<MenuEntry> menu;
  if (selected_count_ == 0) return menu;
  for (const ContextEntry& entry : kContextMenu) {
    MenuEntry item;
    item.command = entry.command;
    const char* message_id = entry.message_id;
    // Configure Device names its plural form once two or more rows are selected.
    if (entry.command == kCmdConfigureDevice && selected_count_ >= 2) message_id = "CTL000020405";
    // Separators keep command 0 and get no text.
    if (message_id != nullptr) item.text = winkit::GetCatalogString(message_id);
    menu.push_back(item);
  }
  return menu;
}

void CfleetdeskView::OnDestroy() {
  // Set first, so the destructor does not store the layout a second time.
  destroyed_ = true;
  if (!started_) return;  // a failed start leaves the stored layout as it was
  const auto& profile = ConsoleProfile();
  for (const ViewColumn& column : columns_) {
    profile.WriteInt(kSettingsSection, WidthEntry(column.column_item_id),
                     column.fits_contents ? 0 : column.width);
  }
  profile.WriteInt(kSettingsSection, kSortColumnEntry, sort_column_);
  profile.WriteInt(kSettingsSection, kSortIsUpEntry, sort_ascending_ ? 1 : 0);
}

}  // namespace fleetdesk
