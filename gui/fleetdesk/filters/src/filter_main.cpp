#include "fleetdesk/filters/filter_main.h"

#include "fleetdesk/discovery/filter_input_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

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

std::u16string IpListFileFilter() {
  const std::u16string list = winkit::GetCatalogString("MES000020548");
  const std::u16string all = winkit::GetCatalogString("MES000200001");
  if (list.empty() || all.empty()) return u"IP List File (*.TXT)|*.txt|All Files (*.*)|*.*||";
  return list + u"|*.txt|" + all + u"|*.*||";
}

void ToLower(std::u16string* text) {
  for (char16_t& c : *text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
}

}  // namespace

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
  for (int kind = 0; kind < kFilterKinds; ++kind) state.setting_enabled[kind] = editor.checked[kind] != 0;
  state.ip_list_enabled = editor.checked[kKindNodeAddress] != 0;
}

void CFilterMain::OnCheck(int kind) {
  if (kind < 0 || kind >= kFilterKinds) return;
  UpdateEnabled();
  StateChanged();
}

void CFilterMain::NormalizeFields() {
  if (editor.name.size() > kMaxFilterNameCharacters) editor.name.resize(kMaxFilterNameCharacters);
  for (std::u16string& text : editor.texts)
    if (text.size() > kMaxConditionFieldCharacters) text.resize(kMaxConditionFieldCharacters);
  ToLower(&editor.texts[kKindMac]);
  ToLower(&editor.texts[kKindNodeAddress]);
}

void CFilterMain::OnBrowseIPListFile() {
  winkit::FileDialogRequest request;
  request.title = winkit::GetCatalogString("MES000020548");
  request.filter = IpListFileFilter();
  request.default_extension = "TXT";
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  if (!CheckIpListFile(path, true, false)) return;
  editor.ip_list_file = winkit::Widen(path);
  if (!ReadIPListFile(&editor, false)) editor.ip_list_file.clear();
  StateChanged();
}

bool CFilterMain::OnOk() {
  NormalizeFields();
  if (!ValidateConditions(&editor)) return false;
  // A failed store has shown its message; the dialog stays open with the fields as typed.
  return StoreFilter(&editor);
}

}  // namespace fleetdesk
