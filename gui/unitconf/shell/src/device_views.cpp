/*
 * Turns the document's device records into display state: a table for several devices, an aligned
 * text block for one, and a panel with picture and console lines. The views read the document
 * again when a matching OnUpdate hint arrives and rebuild their state from it. Data also flows
 * back: on the store hint the table writes its selected rows into the document, where the commands
 * pick them up. On newer Windows the IPX address is left out of both the table and the text block.
 */
#include "unitconf/shell/device_views.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/shell/unitconf_doc.h"

namespace unitconf {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The device table's columns: label and width; the IPX column only on older systems.
struct DeviceColumn {
  const char* label;
  int width;
  bool ipx;
};
// Cells are matched to columns by position, so this order and the ipx flag must agree with
// RowTexts.
constexpr DeviceColumn kDeviceColumns[] = {
    {"MES000001002", 120, false}, {"MES000001004", 100, false}, {"MES000001005", 100, true},
    {"MES000001006", 120, false}, {"MES000001007", 100, false}, {"MES000001009", 100, false},
    {"MES000001011", 100, false},
};

// Gives 7 texts with the IPX address and 6 without it, the same as the columns OnInitialUpdate
// sets up.
std::vector<std::u16string> RowTexts(const DeviceRecord& r, bool newer_windows) {
  std::vector<std::u16string> texts = {UNITCONF_RECORD_TEXT(r, nodeName), UNITCONF_RECORD_TEXT(r, ipAddress)};
  if (!newer_windows) texts.push_back(UNITCONF_RECORD_TEXT(r, ipxAddress));
  texts.push_back(DeviceStatusText(r));
  texts.push_back(UNITCONF_RECORD_TEXT(r, modelName));
  texts.push_back(UNITCONF_RECORD_TEXT(r, itemText16));
  texts.push_back(UNITCONF_RECORD_TEXT(r, itemText5004));
  return texts;
}

}  // namespace

// A field that fills its whole array has no terminator, so the length is capped at the array size.
std::u16string RecordText(const char* field, size_t size) {
  return plat::ToUtf16(std::string(field, strnlen(field, size)));
}

uint32_t DeviceStatusColour(const DeviceRecord& record) {
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (engine == nullptr) return kWhite;
  // The engine's return values are not looked at. Both variables start at 0, so an output left
  // unwritten still gives a defined index.
  int32_t flags = 0, index = 0;
  engine->GetDeviceStatusFlags(record, 0, &flags);
  engine->GetStatusColorIndex(record, flags, &index);
  return GetColumnColor(index);
}

// A device that did not answer gets the catalog's text, whatever statusText still holds.
std::u16string DeviceStatusText(const DeviceRecord& record) {
  return record.answered != 0 ? UNITCONF_RECORD_TEXT(record, statusText) : GetCatalogString("MES000010101");
}

// ---- several devices ----

CunitconfMultiView::CunitconfMultiView(CunitconfDoc& doc, bool newer_windows)
    : doc_(doc), newerWindows_(newer_windows) {}

void CunitconfMultiView::OnInitialUpdate() {
  state.devices.columns.clear();
  state.devices.selection = winkit::SelectionMode::kMultiple;
  for (const DeviceColumn& column : kDeviceColumns) {
    if (column.ipx && newerWindows_) continue;
    state.devices.columns.push_back({GetCatalogString(column.label), column.width, false});
  }
  // Node name and IP address come first, so the status is column 2, or 3 when the IPX column
  // stands before it.
  state.statusColumn = newerWindows_ ? 2 : 3;
  FillDeviceList();
}

void CunitconfMultiView::OnUpdate(int32_t hint) {
  if (hint == kHintRecordsRefreshed || hint == kHintFirstReadEnded) FillDeviceList();
  if (hint == kHintStoreSelection) StoreSelection();
  if (hint == kHintRemoveSelected) RemoveSelectedRows();
}

// Row i, colour i and record i belong together; the stored selection is later used as indexes into
// the document's lists.
void CunitconfMultiView::FillDeviceList() {
  state.devices.items.clear();
  state.statusColours.clear();
  const DocumentFields& fields = doc_.Fields();
  for (size_t i = 0; i < fields.records.size(); ++i) {
    const int row = state.devices.AddItem(RowTexts(fields.records[i], newerWindows_));
    state.devices.items[static_cast<size_t>(row)].image =
        static_cast<int32_t>(i) == fields.currentDevice ? 0 : 1;   // icons 150 and 151
    state.statusColours.push_back(DeviceStatusColour(fields.records[i]));
  }
}

void CunitconfMultiView::StoreSelection() {
  doc_.selectedDevices.clear();
  for (int row : state.devices.Selected()) doc_.selectedDevices.push_back(row);
}

void CunitconfMultiView::RemoveSelectedRows() {
  // Erasing a row moves the later ones up, so the selection is asked for again each time. With
  // rows 1 and 3 selected, the second one is found at 2 after the first is gone.
  for (std::vector<int> selected = state.devices.Selected(); !selected.empty();
       selected = state.devices.Selected()) {
    const size_t row = static_cast<size_t>(selected.front());
    state.devices.items.erase(state.devices.items.begin() + static_cast<std::ptrdiff_t>(row));
    // The colour goes with its row, or the rows below would show their neighbour's status colour.
    if (row < state.statusColours.size()) {
      state.statusColours.erase(state.statusColours.begin() + static_cast<std::ptrdiff_t>(row));
    }
  }
}

// The return value tells whether this view handles the command; on false, enabled is left unset.
bool CunitconfMultiView::CommandEnabled(int command, bool* enabled) const {
  const size_t selected = state.devices.Selected().size();
  if (command == kCmdDeleteDevice) {
    *enabled = selected >= 1 && selected < state.devices.items.size();
    return true;
  }
  if (command == kCmdSetDefault) {
    *enabled = selected == 1;
    return true;
  }
  return false;
}

std::vector<std::pair<int, std::u16string>> CunitconfMultiView::ContextMenu() const {
  if (state.devices.Selected().empty()) return {};
  return {{kCmdDeleteDevice, GetCatalogString("PRO000100205")},
          {kCmdSetDefault, GetCatalogString("PRO000100206")},
          {kCmdHomePage, GetCatalogString("PRO000100303")}};
}

// ---- one device ----

CunitconfView::CunitconfView(CunitconfDoc& doc, bool newer_windows, Measure measure)
    : doc_(doc), newerWindows_(newer_windows), measure_(std::move(measure)) {
  // Without a measuring function a text's width is its number of characters.
  if (!measure_) measure_ = [](const std::u16string& text) { return static_cast<int>(text.size()); };
}

void CunitconfView::OnUpdate(int32_t hint) {
  if (hint == kHintSetUp || hint == kHintRecordsRefreshed || hint == kHintFirstReadEnded) UpdateDeviceInfo();
}

bool CunitconfView::CommandEnabled(int command, bool* enabled) const {
  // With one device open there is nothing to delete or choose, so both commands are claimed but
  // stay disabled.
  if (command != kCmdDeleteDevice && command != kCmdSetDefault) return false;
  *enabled = false;
  return true;
}

// Pads the labels so that the values after the tab line up, also in a proportional font. They
// first get the same number of characters, then blanks up to the widest measured width. measure_
// must grow with added blanks, or the padding loop would not end.
std::vector<std::u16string> CunitconfView::AlignedLabels(const std::vector<std::u16string>& labels) const {
  std::vector<std::u16string> aligned = labels;
  size_t longest = 0;
  for (const auto& label : aligned) longest = std::max(longest, label.size());
  for (auto& label : aligned) label.resize(longest, u' ');
  int widest = 0;
  for (const auto& label : aligned) widest = std::max(widest, measure_(label));
  for (auto& label : aligned) {
    while (measure_(label) < widest) label += u' ';
    // Takes back one blank that went too far. If the widest label measures 60 and a blank 4, a
    // label of 50 grows to 62 and goes back to 58. The size test keeps the blanks of the first
    // padding.
    if (measure_(label) > widest && !label.empty() && label.back() == u' ' && label.size() > longest) {
      label.pop_back();
    }
    label += u'\t';
  }
  return aligned;
}

void CunitconfView::UpdateDeviceInfo() {
  const DocumentFields& fields = doc_.Fields();
  // Without records the last shown state stays as it is.
  if (fields.records.empty()) return;
  const DeviceRecord& r = fields.records.front();
  state.statusColour = DeviceStatusColour(r);
  state.statusText = DeviceStatusText(r);

  std::vector<std::u16string> labels;
  std::vector<std::u16string> values;
  labels.push_back(GetCatalogString("MES000001002"));
  values.push_back(UNITCONF_RECORD_TEXT(r, nodeName));
  labels.push_back(GetCatalogString("MES000001004"));
  values.push_back(UNITCONF_RECORD_TEXT(r, ipAddress));
  if (!newerWindows_) {
    labels.push_back(GetCatalogString("MES000001005"));
    values.push_back(UNITCONF_RECORD_TEXT(r, ipxAddress));
  }
  labels.push_back(GetCatalogString("MES000001007"));
  values.push_back(UNITCONF_RECORD_TEXT(r, modelName));
  labels.push_back(GetCatalogString("MES000001009"));
  values.push_back(UNITCONF_RECORD_TEXT(r, itemText16));
  labels.push_back(GetCatalogString("MES000001011"));
  values.push_back(UNITCONF_RECORD_TEXT(r, itemText5004));
  // Both layouts thus have six lines, and the blank label takes part in the alignment like the
  // real one.
  if (newerWindows_) {
    // A sixth line of blanks as long as the IPX label, without a value.
    labels.push_back(std::u16string(GetCatalogString("MES000001005").size(), u' '));
    values.emplace_back();
  }
  labels = AlignedLabels(labels);
  state.info.clear();
  // The line break comes before each line, so the block starts with an empty line.
  for (size_t i = 0; i < labels.size(); ++i) state.info += u"\r\n" + labels[i] + values[i];
  state.frameTitle = UNITCONF_RECORD_TEXT(r, nodeName) + u" | " + UNITCONF_RECORD_TEXT(r, ipAddress) + u" | " +
                     GetCatalogString("PRO000100015");
}

// ---- picture and front panel ----

void CunitconfPrtPicFormView::OnUpdate(int32_t hint) {
  if (hint == kHintRecordsRefreshed || hint == kHintFirstReadEnded) UpdatePanel();
}

void CunitconfPrtPicFormView::UpdatePanel() {
  const DocumentFields& fields = doc_.Fields();
  if (fields.records.empty()) return;
  state.panelText.clear();
  // The text comes from the stored lines, while the panel's line number and visibility go by
  // consoleLineCount.
  for (const std::string& line : doc_.consoleLines) state.panelText += plat::ToUtf16(line) + u"\n";
  state.panelLines = doc_.consoleLineCount;
  state.panelVisible = doc_.consoleLineCount > 0;
  state.pictureFile = doc_.pictureFile;
  state.modelName = UNITCONF_RECORD_TEXT(fields.records.front(), modelName);
}

}  // namespace unitconf
