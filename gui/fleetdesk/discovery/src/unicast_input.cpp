/*
 * Asks for one address, an address range or a list file and hands the answer back as text in a
 * UnicastInputBuffer. EditRange presets the fields from the buffer and runs the dialog, OnOk
 * builds the answer in result_, and EditRange copies it out only after OK, so a cancelled dialog
 * leaves the caller's buffer as it was. The active choice follows the field that has the focus.
 */
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

constexpr winkit::DialogText kTexts[] = {
    {kIdOk, "MES000161110"},
    {kIdCancel, "MES000161111"},
    {kUnicastChoiceSingle, "MES000051601"},
    {kUnicastChoiceRange, "MES000051602"},
    {kUnicastChoiceFile, "MES000051606"},
    {kUnicastBrowse, "NIC002680001"},
    {0, "MES000051600"},
};

// inet_addr's reading of a text, 255.255.255.255 when it cannot read it.
uint32_t PresetAddress(const std::u16string& text) {
  uint32_t address = 0;
  return InetAddr(winkit::Narrow(text), &address) ? address : 0xFFFFFFFFu;
}

}  // namespace

// The incoming text selects the mode: empty or no buffer means a new entry, a dash means a range,
// anything else a single address.
int CInputUnicast::EditRange(UnicastInputBuffer* buffer) {
  const std::u16string text = buffer != nullptr ? buffer->text : u"";
  editing_ = !text.empty();
  choice = kSingle;
  single.Clear();
  range_start.Clear();
  range_end.Clear();
  path.clear();
  if (text.empty()) {
    single.Set(0);
  } else {
    const size_t dash = text.find(u'-');
    if (dash == std::u16string::npos) {
      single.Set(PresetAddress(text));
    } else {
      choice = kRange;
      if (dash > 1) {
        range_start.Set(PresetAddress(text.substr(0, dash)));
        range_end.Set(PresetAddress(text.substr(dash + 1)));
      }
    }
  }
  if (winkit::RunModal(*this) != winkit::IDOK) return winkit::IDCANCEL;
  if (buffer != nullptr) {
    buffer->text = result_.text.substr(0, UnicastInputBuffer::kTextLength);
    // The flag is only ever set here, not reset, so callers should pass a fresh buffer.
    if (result_.load_file == 1) buffer->load_file = 1;
    buffer->path = result_.path.substr(0, UnicastInputBuffer::kPathLength);
  }
  return winkit::IDOK;
}

void CInputUnicast::OnInitDialog() {
  winkit::SetDialogTexts(controls, kTexts);
  if (editing_) {
    // An existing entry can only become an address or a range.
    controls.Enable(kUnicastChoiceFile, false);
    controls.Enable(kUnicastPath, false);
    controls.Enable(kUnicastBrowse, false);
  }
}

// The path field is tested for being enabled because editing an existing entry rules out the file
// choice.
void CInputUnicast::OnFocus(int control_id) {
  if (control_id == kUnicastSingle) choice = kSingle;
  else if (control_id == kUnicastRangeStart || control_id == kUnicastRangeEnd) choice = kRange;
  else if (control_id == kUnicastPath && controls.Enabled(kUnicastPath)) choice = kFile;
  StateChanged();
}

void CInputUnicast::OnBrowse() {
  winkit::FileDialogRequest request;
  request.filter = winkit::GetCatalogString("MES000051607") + u" (*.txt)|*.txt||";
  request.default_extension = "txt";
  request.folder = GetMyDocumentsFolder();
  std::string chosen;
  if (!winkit::ChooseFile(request, &chosen)) return;
  choice = kFile;
  path = winkit::Widen(chosen).substr(0, UnicastInputBuffer::kPathLength);
  StateChanged();
}

bool CInputUnicast::OnOk() {
  // A range may start and end at the same address, but it may not run backwards.
  if (choice == kRange && range_end.Read() < range_start.Read()) {
    winkit::ShowCatalogMessage("PRO000180003", winkit::MB_OK);
    return false;
  }
  // Starting from an empty result keeps a file flag or path of an earlier attempt out of an
  // address answer.
  result_ = UnicastInputBuffer{};
  switch (choice) {
    case kSingle:
      result_.text = winkit::Widen(DottedText(single.Read()));
      break;
    case kRange:
      // The single dash is the separator EditRange splits at when this entry is edited later.
      result_.text = winkit::Widen(DottedText(range_start.Read()) + "-" + DottedText(range_end.Read()));
      break;
    default:
      // Just the path is passed on; reading the file is left to the caller.
      result_.load_file = 1;
      result_.path = path;
      break;
  }
  return true;
}

}  // namespace fleetdesk
