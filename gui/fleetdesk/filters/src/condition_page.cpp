/*
 * Edits the values of one filter condition in a list box; the kind given to the constructor
 * decides texts, control ids and checks. OnInitDialog copies the model's values into the list, and
 * the buttons then work on the list alone. OnOk writes the list back through RebuildModelList if
 * something changed, so leaving the page another way does not alter the model. The two address
 * kinds are kept as entries with start and end, the other kinds as plain strings.
 */
#include "fleetdesk/filters/condition_page.h"

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/filters/condition_texts.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kTooManyMessage[] = "MES000020583";

// One row per kind. kind_ indexes the table without a range check, so a new kind needs its row at
// the matching place.
struct PageInfo {
  const char* kind_name;
  const char* title;
  const char* empty_message;
  int edit_label, list_label;
  const char* edit_label_text;
  const char* list_label_text;
};

// In FilterKind order.
constexpr PageInfo kPages[kFilterKinds] = {
    {"filter-page-mac", "MES000020520", "MES000020567", 2037, 2036, "MES000030001", "MES000020521"},
    {"filter-page-node-address", "MES000020522", "MES000020568", 2042, 2041, "MES000030001", "MES000020523"},
    {"filter-page-node-name", "MES000020524", "MES000020569", 2045, 2044, "MES000001002", "MES000020525"},
    {"filter-page-node-type", "MES000020526", "MES000020571", 2053, 2052, "MES000020508", "MES000020527"},
    {"filter-page-device-type", "MES000020528", "MES000020570", 2056, 2055, "MES000020509", "MES000020529"},
    {"filter-page-location", "MES000020530", "MES000020572", 2049, 2048, "MES000020510", "MES000020531"},
    {"filter-page-contact", "MES000020532", "MES000020573", 2051, 2050, "MES000020511", "MES000020533"},
};

// The address kinds have no string list and would end up at contacts through the default, so
// callers must branch them off first.
std::vector<std::u16string>* TextList(CFilter& model, int kind) {
  switch (kind) {
    case kKindNodeName: return &model.node_names;
    case kKindNodeType: return &model.node_types;
    case kKindDeviceType: return &model.device_types;
    case kKindLocation: return &model.locations;
    default: return &model.contacts;
  }
}

std::u16string EmptyEdit(int kind) {
  return kind == kKindMac ? u"00:00:00:00:00:00" : kind == kKindNodeAddress ? u"0.0.0.0" : u"";
}

bool IsMacText(const std::u16string& text) {
  const bool pattern = text.find_first_of(u"*?") != std::u16string::npos;
  // Six pairs of digits and five colons make 17 characters. A text with "*" or "?" may have
  // another length.
  if (!pattern && text.size() != 17) return false;
  // Hex digits are accepted in lower case only: "0a" passes and "0A" does not.
  for (char16_t c : text)
    if (std::u16string_view(u":0123456789abcdef*?").find(c) == std::u16string_view::npos) return false;
  // Normalizing happens on a copy, so the list shows the address as it was typed.
  std::u16string copy = text;
  return NormalizeMacPattern(&copy, false);
}

// An address, a range "a-b" with a not above b, or a pattern with "*" or "?"; addresses and
// ranges are rewritten as "%d.%d.%d.%d".
bool IsNodeAddressText(std::u16string* text) {
  // The star is looked for first because IsValidWildcardAddress also accepts "?"; a text with both
  // belongs there.
  if (text->find(u'*') != std::u16string::npos) return IsValidWildcardAddress(*text);
  if (text->find(u'?') != std::u16string::npos) {
    std::u16string probe = *text;
    for (char16_t& c : probe)
      if (c == u'?') c = u'1';
    while (!probe.empty() && probe.front() == u' ') probe.erase(0, 1);
    while (!probe.empty() && probe.back() == u' ') probe.pop_back();
    return IsValidIPv4Text(&probe);
  }
  const size_t dash = text->find(u'-');
  if (dash != std::u16string::npos) {
    std::u16string start = text->substr(0, dash), end = text->substr(dash + 1);
    if (!IsValidIPv4Text(&start) || !IsValidIPv4Text(&end)) return false;
    if (ParseIPv4Text(&start) > ParseIPv4Text(&end)) return false;
    *text = start + u"-" + end;
    return true;
  }
  return IsValidIPv4Text(text);
}

}  // namespace

// The page keeps the model pointer without owning it, so the model has to outlive the page.
// Address kinds compare without regard to case, whatever the caller passes.
CFilterPage::CFilterPage(int kind, CFilter* model, std::vector<std::u16string> current_values, bool case_sensitive)
    : kind_(kind), model_(model), current_values_(std::move(current_values)),
      case_sensitive_(IsAddressKind() ? false : case_sensitive) {
  list.selection = winkit::SelectionMode::kSingle;
}

std::string CFilterPage::Kind() const { return kPages[kind_].kind_name; }

void CFilterPage::OnInitDialog() {
  const PageInfo& page = kPages[kind_];
  const winkit::DialogText page_texts[] = {
      {0, page.title},
      {winkit::IDOK, "MES000161110"},
      {winkit::IDCANCEL, "MES000161111"},
      {2123, "MES000020540"},
      {2124, "MES000020541"},
      {kind_ == kKindDeviceType ? 2128 : 2127, "MES000020542"},
      {page.edit_label, page.edit_label_text},
      {page.list_label, page.list_label_text},
  };
  winkit::SetDialogTexts(texts, page_texts);
  list.items.clear();
  edit = EmptyEdit(kind_);
  if (kind_ == kKindMac) {
    for (const AddressConditionEntry& e : model_->mac_entries) list.AddItem({e.display});
  } else if (kind_ == kKindNodeAddress) {
    for (const AddressConditionEntry& e : model_->node_address_entries) list.AddItem({e.display});
  } else {
    // Locations are cut to 255 characters for the list. As RebuildModelList reads the list, a
    // changed page stores the cut text.
    for (const std::u16string& item : *TextList(*model_, kind_))
      list.AddItem({kind_ == kKindLocation ? item.substr(0, 255) : item});
  }
  StateChanged();
}

// Shows the message itself, so callers just stop on false. A node address may come back rewritten;
// a MAC address is left as typed.
bool CFilterPage::CheckedAddress(std::u16string* text) const {
  if (kind_ == kKindMac) {
    if (IsMacText(*text)) return true;
    winkit::ShowTextMessage(winkit::GetCatalogString("MES000020575") + u" : " + *text,
                            winkit::MB_OK | winkit::MB_ICONWARNING, "MES000020575");
    return false;
  }
  if (IsNodeAddressText(text)) return true;
  winkit::ShowCatalogMessage("MES000020576", winkit::MB_OK | winkit::MB_ICONWARNING);
  return false;
}

void CFilterPage::OnAdd() {
  // Empty text is ignored silently, except for node addresses, where it goes on to the address
  // check.
  if (kind_ != kKindNodeAddress && edit.empty()) return;
  if (list.items.size() >= kMaxFilterItems) {
    winkit::ShowCatalogMessage(kTooManyMessage, winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // The checks work on a copy, so after a refusal the edit still holds what was typed.
  std::u16string text = edit;
  if (IsAddressKind() && !CheckedAddress(&text)) return;
  // Has to follow CheckedAddress: two spellings that are rewritten to the same address then count
  // as duplicates.
  if (!IsNotInListBox(text, list, case_sensitive_)) return;  // a duplicate: the edit stays
  list.AddItem({text});
  changed_ = true;
  edit = EmptyEdit(kind_);
  StateChanged();
}

void CFilterPage::OnDelete() {
  changed_ = true;
  const std::vector<int> selected = list.Selected();
  if (!selected.empty()) list.items.erase(list.items.begin() + selected.front());
  StateChanged();
}

void CFilterPage::OnAllDeviceList() {
  if (list.items.size() >= kMaxFilterItems) {
    winkit::ShowCatalogMessage(kTooManyMessage, winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // The picker gets a pointer to this copy, and the loop below adds what the copy holds after OK.
  // current_values_ stays complete for the next time the picker opens.
  std::vector<std::u16string> values = current_values_;
  CListData picker(&values, list, case_sensitive_);
  if (winkit::RunModal(picker) != winkit::IDOK) return;
  changed_ = true;
  // Values from the picker are compared with case, whatever case_sensitive_ says, so "Lab" is
  // added beside "lab".
  for (const std::u16string& value : values)
    if (IsNotInListBox(value, list, true)) list.AddItem({value});
  StateChanged();
}

void CFilterPage::RebuildModelList() {
  if (kind_ == kKindMac || kind_ == kKindNodeAddress) {
    auto& entries = kind_ == kKindMac ? model_->mac_entries : model_->node_address_entries;
    entries.clear();
    for (const winkit::ListItem& item : list.items) {
      const std::u16string& text = item.texts[0];
      AddressConditionEntry entry;
      entry.display = text;
      const size_t dash = kind_ == kKindNodeAddress ? text.find(u'-') : std::u16string::npos;
      entry.start = dash == std::u16string::npos ? text : text.substr(0, dash);
      if (dash != std::u16string::npos) entry.end = text.substr(dash + 1);
      entries.push_back(std::move(entry));
    }
    return;
  }
  std::vector<std::u16string>& items = *TextList(*model_, kind_);
  items.clear();
  // The device-type list is stored as it is; the others read "a, b, c, " once joined.
  const bool spaced = kind_ != kKindDeviceType;
  // The list a, b, c is stored as "a", " b", " c" and a final " ". Joining these with commas gives
  // the spaced form, including the comma and blank at its end.
  for (size_t i = 0; i < list.items.size(); ++i)
    items.push_back((spaced && i > 0 ? u" " : u"") + list.items[i].texts[0]);
  if (spaced && !items.empty()) items.push_back(u" ");
}

bool CFilterPage::OnOk() {
  if (list.items.empty()) {
    winkit::ShowCatalogMessage(kPages[kind_].empty_message, winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  // An unchanged page leaves the model's strings exactly as they were, without passing them
  // through the list's form.
  if (changed_) RebuildModelList();
  return true;
}

}  // namespace fleetdesk
