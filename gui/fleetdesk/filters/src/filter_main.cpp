/*
 * Runs the dialog in which one filter is edited. EditFilter prepares the editor state and opens
 * the dialog; OnSetting parses the field of one kind into the model, lets a page edit that list
 * and writes the result back as text. OnOk tidies the fields, validates them and stores the
 * filter. The fields in the editor state are what counts on OK: the lists that a page left in the
 * model are replaced by what the fields then say.
 */
#include "fleetdesk/filters/filter_main.h"

#include <set>

#include "fleetdesk/device_table.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "fleetdesk/list_file_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr int kHelpButton = 57670;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000020534"},    {2039, "MES000020501"}, {2006, "MES000020513"}, {2007, "MES000020514"},
    {2008, "MES000020515"}, {2011, "MES000020518"}, {2012, "MES000000102"}, {2013, "MES000000103"},
    {2020, "MES000020505"}, {2004, "MES000020539"}, {2021, "MES000020506"}, {2018, "MES000020539"},
    {2000, "MES000020512"}, {2001, "MES000020546"}, {2022, "MES000001002"}, {2019, "MES000020539"},
    {2023, "MES000020508"}, {2017, "MES000020539"}, {2024, "MES000020509"}, {2005, "MES000020539"},
    {2025, "MES000020510"}, {2026, "MES000020539"}, {2027, "MES000020511"}, {2028, "MES000020539"},
    {winkit::IDOK, "MES000161110"}, {winkit::IDCANCEL, "MES000161111"}, {kHelpButton, "MES000130000"},
};

// The file dialog expects pairs of label and pattern split by bars, with a double bar at the end.
// An empty label would break the pairs, so one missing text switches to the fixed English filter.
std::u16string IpListFileFilter() {
  const std::u16string list = winkit::GetCatalogString("MES000020548");
  const std::u16string all = winkit::GetCatalogString("MES000200001");
  if (list.empty() || all.empty()) return u"IP List File (*.TXT)|*.txt|All Files (*.*)|*.*||";
  return list + u"|*.txt|" + all + u"|*.*||";
}

// The device property whose current values each kind's page offers (group, item).
struct ValueSelector {
  uint8_t group;
  int32_t item;
};
// Indexed by kind, like the label table below, so a new kind needs an entry in the same position
// in both.
constexpr ValueSelector kValueSelectors[kFilterKinds] = {{3, 1}, {1, 12}, {0, 5000}, {3, 4},
                                                         {0, 5001}, {0, 16}, {0, 5004}};
// The second id of the too-long message pair of the text kinds.
constexpr const char* kTextKindLabels[kFilterKinds] = {nullptr,        nullptr,        "MES000001002", "MES000020508",
                                                       "MES000020509", "MES000020510", "MES000020511"};

std::vector<std::u16string> CurrentValues(int kind, int language) {
  // The set sorts the values and drops repeats, as several devices may report the same one.
  std::set<std::u16string> values;
  CollectCurrentValues(&values, kValueSelectors[kind].group, kValueSelectors[kind].item, language);
  std::vector<std::u16string> out;
  for (const std::u16string& v : values)
    if (!v.empty()) out.push_back(v);
  return out;
}

// Removes the given characters everywhere in the text, not just at its ends.
std::u16string Without(std::u16string text, std::u16string_view drop) {
  std::u16string out;
  for (char16_t c : text)
    if (drop.find(c) == std::u16string_view::npos) out += c;
  return out;
}

template <class List, class Text>
std::u16string Joined(const List& list, Text text) {
  std::u16string out;
  // The comma goes before each item but the first, so "a" and "b" give "a,b" with none at the end.
  for (size_t i = 0; i < list.size(); ++i) out += (i ? u"," : u"") + text(list[i]);
  return out;
}

void TooMany() { winkit::ShowCatalogMessage("MES000020583", winkit::MB_OK | winkit::MB_ICONWARNING); }

void ToLower(std::u16string* text) {
  for (char16_t& c : *text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
}

}  // namespace

// A nonzero result is the code from Prepare: the dialog was not shown and dialog_result keeps the
// caller's value. Zero says only that the dialog ran; whether it ended with OK is in
// dialog_result.
int CFilterMain::EditFilter(const std::u16string& name, int* dialog_result) {
  const int prepared = Prepare(name);
  if (prepared != 0) return prepared;
  const int result = winkit::RunModal(*this);
  if (dialog_result != nullptr) *dialog_result = result;
  return 0;
}

void CFilterMain::OnInitDialog() {
  if (!editor.model) return;
  editor.ip_list_file.clear();
  NormalizeFields();
  UpdateEnabled();
  winkit::SetDialogTexts(state.texts, kTexts);
  StateChanged();
}

void CFilterMain::UpdateEnabled() {
  // Both flags follow the check marks in the editor state, which must be up to date before OnCheck
  // is called.
  for (int kind = 0; kind < kFilterKinds; ++kind) state.setting_enabled[kind] = editor.checked[kind] != 0;
  state.ip_list_enabled = editor.checked[kKindNodeAddress] != 0;
}

void CFilterMain::OnCheck(int kind) {
  if (kind < 0 || kind >= kFilterKinds) return;
  UpdateEnabled();
  StateChanged();
}

// Cuts overlong fields without a message and lowers the letters A to Z in the two address fields.
// The other fields keep their case, since a filter may be case-sensitive.
void CFilterMain::NormalizeFields() {
  if (editor.name.size() > kMaxFilterNameCharacters) editor.name.resize(kMaxFilterNameCharacters);
  for (std::u16string& text : editor.texts)
    if (text.size() > kMaxConditionFieldCharacters) text.resize(kMaxConditionFieldCharacters);
  ToLower(&editor.texts[kKindMac]);
  ToLower(&editor.texts[kKindNodeAddress]);
}

// The page gets the model itself. True needs both OK and a real change; otherwise the caller
// leaves the field as typed.
bool CFilterMain::RunPage(int kind) {
  CFilterPage page(kind, editor.model.get(), editor.current_values[kind], editor.case_sensitive != 0);
  return winkit::RunModal(page) == winkit::IDOK && page.Changed();
}

// Adds the addresses of the chosen list file to the typed ones and writes the sum to the node
// address field. The typed text is parsed first, so a faulty one stops the merge before the file
// is read. On false the field stays as it was.
bool CFilterMain::MergeIpListFile(std::u16string* working) {
  std::vector<AddressConditionEntry> present;
  if (!ParseNodeAddressText(*working, &present)) return false;
  if (!CheckIpListFile(winkit::Narrow(editor.ip_list_file), true, false)) return false;
  if (!ReadIPListFile(&editor, true)) return false;
  std::vector<std::u16string> added;
  for (const std::u16string& entry : editor.ip_list_entries) {
    std::vector<AddressConditionEntry> parsed;
    // An entry that does not parse is passed over, and the rest of the file still counts.
    if (!ParseNodeAddressText(entry, &parsed) || parsed.empty()) continue;
    const AddressConditionEntry& first = parsed.front();
    if (IsUniqueRange(present, first.end, first.start, first.display)) added.push_back(first.display);
  }
  if (!added.empty()) {
    const size_t tail = working->size() < 2 ? 0 : working->size() - 2;
    if (!working->empty() && working->find(u',', tail) == std::u16string::npos) *working += u", ";
    for (const std::u16string& item : added) *working += item + u", ";
  }
  editor.texts[kKindNodeAddress] = *working;
  StateChanged();
  return true;
}

void CFilterMain::OnSetting(int kind) {
  if (kind < 0 || kind >= kFilterKinds || !editor.model) return;
  winkit::BusyCursor busy;
  // Read anew at each opening, so the page offers the values the devices have now.
  editor.current_values[kind] = CurrentValues(kind, editor.model->Language());
  CFilter& model = *editor.model;
  std::u16string& text = editor.texts[kind];
  if (kind == kKindMac) {
    std::vector<AddressConditionEntry> parsed;
    if (!ParseEthernetAddressText(text, &parsed)) return;
    if (parsed.size() > kMaxFilterItems) return TooMany();
    // The typed items go into the model before the page opens, because the page works on the
    // model's list and not on the text.
    model.mac_entries = std::move(parsed);
    if (RunPage(kind)) text = Joined(model.mac_entries, [](const AddressConditionEntry& e) { return e.display; });
  } else if (kind == kKindNodeAddress) {
    // Addresses hold no blanks, so these go along with the line breaks. In text items blanks may
    // belong to the value, and the branch below removes only line breaks.
    std::u16string working = Without(text, u" \r\n");
    if (!editor.ip_list_file.empty() && !MergeIpListFile(&working)) return;
    std::vector<AddressConditionEntry> parsed;
    if (!ParseNodeAddressText(working, &parsed)) return;
    if (parsed.size() > kMaxFilterItems) return TooMany();
    model.node_address_entries = std::move(parsed);
    if (RunPage(kind)) {
      text = Joined(model.node_address_entries, [](const AddressConditionEntry& e) { return e.display; });
    }
  } else {
    std::vector<std::u16string>& items = kind == kKindNodeName   ? model.node_names
                                         : kind == kKindNodeType ? model.node_types
                                         : kind == kKindDeviceType ? model.device_types
                                         : kind == kKindLocation   ? model.locations
                                                                   : model.contacts;
    // Emptied so that nothing from an earlier opening remains.
    items.clear();
    const int parsed = ParseTextCondition(Without(text, u"\r\n"), &items, editor.case_sensitive != 0);
    // A refused text must not leave part of its items in the model. A leading comma is not refused
    // here; CheckTextKind reports it on OK.
    if (parsed == kTooManyItems) {
      items.clear();
      return TooMany();
    }
    if (parsed == kTooManyCharacters) {
      items.clear();
      ShowCatalogMessagePair(kind == kKindNodeName ? "MES000020581" : "MES000020584", kTextKindLabels[kind], winkit::MB_OK | winkit::MB_ICONWARNING);
      return;
    }
    if (RunPage(kind)) text = Joined(items, [](const std::u16string& item) { return item; });
  }
  StateChanged();
}

void CFilterMain::OnBrowseIPListFile() {
  winkit::FileDialogRequest request;
  request.title = winkit::GetCatalogString("MES000020548");
  request.filter = IpListFileFilter();
  request.default_extension = "TXT";
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  // The file is checked before its name enters the editor state, so a refused file leaves the
  // earlier choice in place.
  if (!CheckIpListFile(path, true, false)) return;
  editor.ip_list_file = winkit::Widen(path);
  // A file that cannot be read must not stay chosen, as OnSetting and the checks on OK would read
  // it again.
  if (!ReadIPListFile(&editor, false)) editor.ip_list_file.clear();
  StateChanged();
}

bool CFilterMain::OnOk() {
  // Repeated here because the fields may have been typed in since the dialog opened, and the
  // checks should see the cut, lowered texts.
  NormalizeFields();
  if (!ValidateConditions(&editor)) return false;
  // A failed store has shown its message; the dialog stays open with the fields as typed.
  return StoreFilter(&editor);
}

}  // namespace fleetdesk
