/*
 * Turns a wireless search result file into a table and copies the chosen row into three result
 * strings. OnInitDialog feeds the lines to ReadLine, which stores their values in leaves that
 * ResultItem makes once per item id. The leaves then become the columns, and the keys of the first
 * leaf become the rows. OnOk reads the chosen values back from the leaves, joined by the key that
 * RowKey makes from the file's row number.
 */
#include "unitconf/dialogs/wireless_search_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr size_t kLineLimit = 1023;
constexpr int32_t kCardCatalog = 1;
constexpr int32_t kSettingText = 2;

// A decimal field: false unless it is digits with an optional sign.
bool Number(const std::string& text, long* out) {
  // strtol leaves end on the terminator of an empty string, which the test below would take for a
  // number.
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtol(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

}  // namespace

CSettingDlg_WirelessSearch::CSettingDlg_WirelessSearch(InterTreeNode* page, std::string result_file,
                                                       bool ad_hoc_allowed)
    : page_(page), resultFile_(std::move(result_file)), adHocAllowed_(ad_hoc_allowed) {}

CSettingDlg_WirelessSearch::~CSettingDlg_WirelessSearch() = default;

LeafTreeNode* CSettingDlg_WirelessSearch::ResultItem(uint32_t id) {
  const auto found = items_.find(id);
  if (found != items_.end()) return found->second.get();
  const OidDataFunctions& data = OidData();
  OidTypeInfo info{};
  int32_t size = 0;
  if (data.Get_OidType == nullptr || data.Get_SettingInfoSize == nullptr ||
      data.Get_OidType(kCardCatalog, static_cast<int32_t>(id), &info) != 0 ||
      data.Get_SettingInfoSize(kCardCatalog, static_cast<int32_t>(id), kSettingText, &size) != 0) {
    return nullptr;  // the next line of the item tries again
  }
  int result = 0;
  std::u16string text = plat::ToUtf16(ReadSettingInfo(kCardCatalog, static_cast<int32_t>(id), kSettingText, &result));
  // A failed read of the setting text still yields a leaf, with empty text; the two lookups above
  // are what refuse an item.
  if (result != 0) text.clear();
  std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  auto leaf = std::make_unique<LeafTreeNode>(info, text, std::vector<int32_t>{}, page_, u"", 0);
  LeafTreeNode* made = leaf.get();
  items_[id] = std::move(leaf);
  // order_ keeps the ids in order of first appearance, which fixes the column order and decides
  // whose keys make the rows.
  order_.push_back(id);
  return made;
}

// Splits at the first three commas only, so the value may hold commas: "5,0,2,a,b" stores "a,b"
// for item 5 in row 2. A later line with the same item and row replaces the value.
bool CSettingDlg_WirelessSearch::ReadLine(const std::string& line) {
  size_t commas[3];
  size_t at = 0;
  for (size_t& comma : commas) {
    comma = line.find(',', at);
    if (comma == std::string::npos) return false;
    at = comma + 1;
  }
  long id = 0, second = 0, row = 0;
  if (!Number(line.substr(0, commas[0]), &id) || !Number(line.substr(commas[0] + 1, commas[1] - commas[0] - 1), &second) ||
      !Number(line.substr(commas[1] + 1, commas[2] - commas[1] - 1), &row) || second != 0 || id < 0 || row < 0 ||
      id > 0x7fffffffL || row > 0x7fffffffL) {
    return false;
  }
  std::string value = line.substr(commas[2] + 1);
  std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
  LeafTreeNode* item = ResultItem(static_cast<uint32_t>(id));
  if (item == nullptr) return false;
  item->readValues[RowKey(static_cast<int32_t>(row))] = plat::ToUtf16(value);
  return true;
}

void CSettingDlg_WirelessSearch::OnInitDialog() {
  state.caption = GetCatalogString("MES000170100");
  state.prompt = GetCatalogString("MES000170113");
  state.okText = GetCatalogString("MES000161110");
  state.cancelText = GetCatalogString("MES000161111");
  FILE* file = OpenPrivateFile(resultFile_, "rb");
  if (file == nullptr) {
    ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
    StateChanged();
    return;
  }
  std::string line;
  while (ReadFileLine(file, &line, kLineLimit)) ReadLine(line);
  std::fclose(file);
  if (order_.empty()) {
    StateChanged();
    return;
  }
  LeafTreeNode* first = items_[order_.front()].get();
  if (!adHocAllowed_) {
    const auto mode = items_.find(kFoundModeItem);
    if (mode != items_.end()) {
      for (const auto& [key, value] : mode->second->readValues) {
        if (value == u"2") first->readValues.erase(key);
      }
    }
  }
  SettingModel* model = Seam<SettingModel>();
  for (uint32_t id : order_) state.columns.push_back(TitleOf(items_[id].get()));
  // A key missing from the first leaf makes no row, even when other items have a value for it.
  for (const auto& [key, unused] : first->readValues) {
    std::vector<std::u16string> cells;
    for (uint32_t id : order_) {
      LeafTreeNode* item = items_[id].get();
      cells.push_back(model != nullptr ? model->FormatItemValue(item, page_, 1, key) : ReadValueOf(item, key));
    }
    state.rows.push_back(std::move(cells));
    // The row number is kept because the position in the table can differ from it, for example
    // after the erasing above; OnOk needs it to rebuild the key.
    state.rowNumbers.push_back(static_cast<int32_t>(LeadingNumber(key)));
  }
  StateChanged();
}

void CSettingDlg_WirelessSearch::OnSelect(int32_t row) {
  // A row outside the table becomes -1, which OnOk refuses.
  state.selected = row >= 0 && static_cast<size_t>(row) < state.rows.size() ? row : -1;
  if (state.selected >= 0) state.okEnabled = true;
  StateChanged();
}

void CSettingDlg_WirelessSearch::OnActivate(int32_t row) {
  OnSelect(row);
  if (OnOk()) EndDialog(winkit::IDOK);
}

bool CSettingDlg_WirelessSearch::OnOk() {
  if (state.selected < 0) return false;
  const std::u16string key = RowKey(state.rowNumbers[static_cast<size_t>(state.selected)]);
  auto value_of = [&](uint32_t id) {
    const auto found = items_.find(id);
    return found != items_.end() ? ReadValueOf(found->second.get(), key) : std::u16string();
  };
  // Takes the values as read from the file, not the formatted cells; an item the file did not hold
  // gives an empty string.
  chosenSsid = value_of(kFoundSsidItem);
  chosenMode = value_of(kFoundModeItem);
  chosenChannel = value_of(kFoundChannelItem);
  return true;
}

}  // namespace unitconf
