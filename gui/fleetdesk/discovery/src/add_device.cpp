/*
 * Lets the administrator add devices by address, range, list file or node name, and offers the
 * error report that a list file search may leave behind. OnOk checks the input of the chosen mode,
 * sets expected_count_ and then calls RunRequest. A single address or a node name goes straight
 * onto a command line in RunDiscover, while a range or a list file is written to a request file
 * before CDiscoverExec runs, and that file is deleted afterwards. RunAddDevices passes the result
 * file on to the main frame once devices_added is set.
 */
#include "fleetdesk/discovery/add_device.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/shared_names.h"
#include "common/user_folder.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/list_file_checks.h"
#include "fleetdesk/main_frame.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/modal_wait.h"
#include "winkit/open_for_person.h"

namespace fleetdesk {

namespace {

constexpr size_t kMaxAddressText = 15;
// Two addresses of 15 characters and the dash between them.
constexpr size_t kMaxRangeText = 31;
// A list file line longer than any entry is cut here: it is invalid whatever follows.
constexpr size_t kMaxListLine = 64;
// A range count that does not fit 32 bits stands for this many.
constexpr int64_t kWholeSpaceCount = 65536;
constexpr size_t kMaxNodeNameLength = 32;

const winkit::DialogText kAddDeviceTexts[] = {
    {0, "MES000000003"},    {kAddByAddress, "MES000030006"}, {2112, "MES000030002"},
    {kAddByRange, "MES000030007"}, {2113, "MES000030003"}, {kAddByFile, "MES000030008"},
    {2114, "MES000030004"}, {kAddByNodeName, "MES000030014"}, {kIdcFileNameButton, "MES000030005"},
    {2189, "MES000020503"}, {1, "MES000010011"},             {2, "MES000010012"},
    {57670, "MES000130000"},
};

const winkit::DialogText kResultTexts[] = {
    {0, "MES000000003"}, {2283, "MES000030015"}, {2286, "MES000030016"},
};

bool DigitsAndDots(std::string_view text) {
  for (char c : text) {
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  }
  return true;
}

uint32_t NetworkToHost(uint32_t network) {
  uint8_t b[4];
  std::memcpy(b, &network, 4);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

std::string DottedText(uint32_t host) {
  // Fifteen characters for the longest address and one for the terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                host & 0xFF);
  return text;
}

// The name is joined without a separator, so the path from GetPath has to end with one.
std::string UserFolderFile(const char* name) {
  UserFolder folder;
  return std::string(folder.GetPath()) + name;
}

// Answers an empty text when the registry value cannot be read; RunDiscover then names its program
// without a folder. A folder that was found ends with exactly the slash the program name needs.
std::string InstallFolder() {
  std::string folder;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", &folder) != plat::kRegOk) {
    return {};
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A list file line as 16-bit text without a code-page conversion: every entry is ASCII,
// and any other byte stands as a character that no check accepts.
std::u16string AsciiText(std::string_view line) {
  std::u16string text(line.size(), u'\uFFFD');
  for (size_t i = 0; i < line.size(); ++i) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative and
    // pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x80) text[i] = byte;
  }
  return text;
}

// Reads one line without its line end, at most kMaxListLine bytes of it; false at the end.
bool ReadListLine(FILE* file, std::string* line) {
  line->clear();
  int c = std::getc(file);
  // The end of the file right after a line end yields no further line, so a final line break does
  // not produce an empty entry, which AcceptListLine would refuse.
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc_unlocked(file)) {
    // The rest of a long line is still read and dropped, so the next call starts at the next line.
    // The 64 bytes that are kept exceed every length limit the entry checks use.
    if (line->size() < kMaxListLine) line->push_back(static_cast<char>(c));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// With a system error number the first format gets its description. With 0, when the failed call
// left no reason in errno, the second format shows the number itself.
void ShowWriteFailure(const char* format_with_text, const char* format_with_code, int error) {
  const char* description = error != 0 ? std::strerror(error) : nullptr;
  const std::u16string text = description != nullptr
                                  ? winkit::FormatText(winkit::Widen(format_with_text), {winkit::Widen(description)})
                                  : winkit::FormatText(winkit::Widen(format_with_code), {error});
  winkit::MessageBox(text, winkit::MB_OK);
}

}  // namespace

// Decides whether a request for this many devices may go on. From kAddRefuseFrom it is refused
// outright; from kAddAskFrom the administrator has to agree. The caller starts *asked at false and
// passes the same flag again for a growing count, so that one agreement covers the rest of the
// list.
bool CheckAddCount(int64_t count, bool* asked) {
  if (count >= kAddRefuseFrom) {
    winkit::ShowCatalogMessage("MES000030010", winkit::MB_OK);
    return false;
  }
  if (count < kAddAskFrom || *asked) return true;
  if (winkit::ShowCatalogMessage("MES000030009", winkit::MB_OKCANCEL) == winkit::IDCANCEL) return false;
  *asked = true;
  return true;
}

// Strict counterpart of IpAddressField::FromText: a bad character, an empty part, more than three
// digits or a value above 255 gives kAllOnesAddress. The result holds the bytes in written order,
// so it needs NetworkToHost before it is compared. Parts are read as decimal even with leading
// zeros: "010" is 10.
uint32_t ParseAddressText(std::u16string_view text) {
  if (text.empty() || text.size() > kMaxAddressText) return kAllOnesAddress;
  for (char16_t c : text) {
    if (!(c >= u'0' && c <= u'9') && c != u'.') return kAllOnesAddress;
  }
  uint8_t bytes[4];
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t end = std::min(text.find(u'.', pos), text.size());
    const size_t digits = end - pos;
    // With too few parts, as in "1.2.3", pos already stands one past the end when the fourth is
    // due, and the subtraction above has wrapped around. The test of pos rejects that case.
    if (pos > text.size() || digits < 1 || digits > 3) return kAllOnesAddress;
    int value = 0;
    for (size_t i = pos; i < end; ++i) value = value * 10 + (text[i] - u'0');
    if (value > 255) return kAllOnesAddress;
    bytes[part] = static_cast<uint8_t>(value);
    pos = end + 1;
  }
  uint32_t address;
  std::memcpy(&address, bytes, 4);
  return address;  // all ones (255.255.255.255) reads as invalid as well
}

// The answer is always false, so a check can show the message and refuse the entry in one return
// statement. The line is filled in only when the catalog text has a place for it.
bool ShowInvalidListEntry(std::u16string_view line) {
  std::u16string text = winkit::GetCatalogString("MES000030012");
  if (text.find(u"%s") != std::u16string::npos) text = winkit::FormatText(text, {std::u16string(line)});
  winkit::ShowTextMessage(text, winkit::MB_OK, "MES000030012");
  return false;
}

// A name has 1 to 32 ASCII letters, digits, dashes or underscores and does not start with a dash
// or underscore. Dots are not allowed, which is how AcceptListLine tells names from dotted
// addresses.
bool IsInvalidNodeName(std::u16string_view text) {
  if (text.empty() || text.size() > kMaxNodeNameLength) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool letter_or_digit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                 (c >= u'0' && c <= u'9');
    const bool joiner = c == u'-' || c == u'_';
    if (!letter_or_digit && !(joiner && i > 0)) return true;
  }
  return false;
}

// Forgiving reading for the address control: characters other than digits are skipped and large
// parts are capped, so "10.300" sets the first two bytes to 10 and 255 and leaves the others at
// their defaults. Text made only of blanks and dots leaves the field blank.
IpAddressField IpAddressField::FromText(std::u16string_view text) {
  IpAddressField field;
  if (text.find_first_not_of(u" .") == std::u16string_view::npos) return field;
  field.blank = false;
  size_t pos = 0;
  for (int part = 0; part < 4 && pos <= text.size(); ++part) {
    const size_t end = std::min(text.find(u'.', pos), text.size());
    int value = 0;
    for (size_t i = pos; i < end; ++i) {
      // Capping after every digit also keeps a very long run of digits from overflowing the int.
      if (text[i] >= u'0' && text[i] <= u'9') value = std::min(value * 10 + (text[i] - u'0'), 255);
    }
    field.bytes[part] = static_cast<uint8_t>(value);
    pos = end + 1;
  }
  return field;
}

std::u16string IpAddressField::Text() const { return winkit::Widen(DottedText(HostOrder())); }

uint32_t IpAddressField::HostOrder() const {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Starts each showing with empty address fields and the single address mode. The list file and the
// node name in state are not reset here.
void CAddDevice::OnInitDialog() {
  state.single_address = {};
  state.range_start = {};
  state.range_end = {};
  state.mode = kAddByAddress;
  winkit::SetDialogTexts(state.texts, kAddDeviceTexts);
  StateChanged();
}

// Entering an input field selects the mode it belongs to, so OnOk reads the field used last. Other
// controls leave the mode alone and cause no redraw.
void CAddDevice::OnFieldFocus(int control_id) {
  switch (control_id) {
    case kIdcSingleAddress: state.mode = kAddByAddress; break;
    case kIdcRangeStart:
    case kIdcRangeEnd: state.mode = kAddByRange; break;
    case kIdcListFile: state.mode = kAddByFile; break;
    case kIdcNodeName: state.mode = kAddByNodeName; break;
    default: return;
  }
  StateChanged();
}

void CAddDevice::OnModeButton(int mode) {
  if (mode < kAddByAddress || mode > kAddByNodeName) return;
  state.mode = mode;
  StateChanged();
}

void CAddDevice::OnFileNameButton() {
  const std::u16string description = winkit::GetCatalogString("MES000020548");
  const std::u16string all_files = winkit::GetCatalogString("MES000200001");
  winkit::FileDialogRequest request;
  // The filter is made of pairs of description and pattern, closed by a double bar. A missing
  // catalog text would leave a pair without its description, so the English filter is used unless
  // both texts are there.
  request.filter = !description.empty() && !all_files.empty()
                       ? description + u"|*.txt|" + all_files + u"|*.*||"
                       : u"IP List File (*.TXT)|*.txt|All Files (*.*)|*.*||";
  request.default_extension = "TXT";
  request.title = description;
  request.folder = GetMyDocumentsFolder();
  std::string path;
  // Cancelling leaves the file and the mode as they were.
  if (!winkit::ChooseFile(request, &path)) return;
  state.list_file = winkit::Widen(path);
  state.mode = kAddByFile;
  StateChanged();
}

bool CAddDevice::RunDiscover(uint32_t address, int32_t kind, const std::string& node_name,
                             const std::string& list_file) {
  const std::string folder = InstallFolder();
  // The helper is started in place of discover.exe when it is installed, with the same options.
  const bool helper = plat::FileExists(folder + "runhelper.exe") || plat::FileExists(folder + "runhelper");
  std::string command = "\"" + folder + (helper ? "runhelper.exe" : "discover.exe") + "\"";
  const std::string list_option = list_file.empty() ? "" : "-L\"" + list_file + "\"";
  if (address == kAllOnesAddress) {
    command += " -C";
  } else if (kind == kDiscoverByAddress) {
    command += " -pro " + list_option + " -S\"" + DottedText(address) + "\"";
  } else if (kind == kDiscoverByNodeName) {
    command += " -pro " + list_option + " -M\"" + node_name + "\"";
  } else {
    return false;
  }
  plat::ProcessHandle program;
  int exit_code = 0;
  {
    // The inner block ends the busy cursor before the failure message below is shown.
    winkit::BusyCursor busy;
    if (plat::StartCommandLine(command, &program, true) != 0) return false;
    winkit::WaitForProcessModal(&program, &exit_code);
  }
  if (exit_code != 0) {
    winkit::ShowCatalogMessage("MES000030013", winkit::MB_OK);
    return false;
  }
  if (list_file.empty()) {
    devices_added = true;
  } else if (FILE* file = std::fopen(list_file.c_str(), "rb")) {
    // The position at the end of the file is its length. An empty file is deleted; a length of -1,
    // when the position cannot be read, matches neither branch and leaves the file in place.
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fclose(file);
    if (length > 0) {
      devices_added = true;
    } else if (length == 0) {
      std::remove(list_file.c_str());
    }
  }
  return true;
}

// The set tells whether the address is new and the vector holds each one once, so overlapping
// entries do not raise the count.
void CAddDevice::AddAddress(uint32_t address) {
  if (distinct_index_.insert(address).second) distinct_addresses_.push_back(address);
}

bool CAddDevice::CountPasses(bool* asked) {
  return CheckAddCount(int64_t{node_names_} + static_cast<int64_t>(distinct_addresses_.size()), asked);
}

// Keeps each line text once, in file order, for WriteAddDeviceFile. Different lines that cover the
// same addresses are both kept, since only identical text counts as seen.
void CAddDevice::AcceptLine(const std::string& line, std::set<std::string>* seen) {
  if (seen->insert(line).second) accepted_lines_.push_back(line);
}

bool CAddDevice::AcceptRange(const std::string& line, bool* asked) {
  const size_t dash = line.find('-', 1);
  const std::string first = line.substr(0, dash), last = line.substr(dash + 1);
  if (line.size() > kMaxRangeText || first.empty() || last.empty() || !DigitsAndDots(first) ||
      !DigitsAndDots(last)) {
    return ShowInvalidListEntry(winkit::Widen(line));
  }
  const uint32_t start = ParseAddressText(AsciiText(first));
  const uint32_t end = ParseAddressText(AsciiText(last));
  if (start == kAllOnesAddress || end == kAllOnesAddress) return ShowInvalidListEntry(winkit::Widen(line));
  const uint32_t low = NetworkToHost(start), high = NetworkToHost(end);
  if (high < low) {
    winkit::ShowCatalogMessage("PRO000180003", winkit::MB_OK);
    return false;
  }
  for (uint64_t address = low; address <= high; ++address) {
    AddAddress(static_cast<uint32_t>(address));
    // Counting after each address stops a huge range as soon as the limit is reached, before
    // millions of addresses are stored.
    if (!CountPasses(asked)) return false;
  }
  return true;
}

bool CAddDevice::AcceptListLine(const std::string& line, std::set<std::string>* seen, bool* asked) {
  // The name check has to come first because a name may contain a dash: "lab-7" is a name and not
  // a range. Addresses and ranges with dots fail it and go on to the checks below.
  if (!IsInvalidNodeName(AsciiText(line))) {
    // A repeated name is skipped before node_names_ is raised. Repeated addresses need no such
    // test here, as AddAddress ignores them.
    if (seen->count(line) != 0) return true;
    AcceptLine(line, seen);
    ++node_names_;
    return CountPasses(asked);
  }
  if (line.size() > 1 && line.find('-', 1) != std::string::npos) {
    if (!AcceptRange(line, asked)) return false;
    AcceptLine(line, seen);
    return true;
  }
  // An empty line lands here too, so a blank line in the middle of the file refuses the whole
  // file.
  if (line.empty() || line.size() > kMaxAddressText || !DigitsAndDots(line)) {
    return ShowInvalidListEntry(winkit::Widen(line));
  }
  const uint32_t address = ParseAddressText(AsciiText(line));
  if (address == kAllOnesAddress) return ShowInvalidListEntry(winkit::Widen(line));
  AddAddress(NetworkToHost(address));
  if (!CountPasses(asked)) return false;
  AcceptLine(line, seen);
  return true;
}

bool CAddDevice::ReadAddressListFile() {
  if (state.list_file.empty()) {
    winkit::ShowTextMessage(winkit::FormatText(u"%s %s", {winkit::GetCatalogString("MES000030004"),
                                                          winkit::GetCatalogString("MES000009000")}),
                            winkit::MB_OK, "MES000030004");
    return false;
  }
  // The dialog stays open after a refused file and OK can be pressed again, so nothing counted in
  // an earlier attempt may remain.
  accepted_lines_.clear();
  distinct_addresses_.clear();
  distinct_index_.clear();
  node_names_ = 0;
  std::set<std::string> seen;
  bool asked = false;
  // Cleared so that the message reports the reason of this open and not of some earlier call.
  errno = 0;
  FILE* file = std::fopen(ResolveDocumentsPath(winkit::Narrow(state.list_file)).c_str(), "rb");
  if (file == nullptr) {
    ShowFileAccessError(errno);
    return false;
  }
  std::string line;
  bool accepted = true;
  while (accepted && ReadListLine(file, &line)) accepted = AcceptListLine(line, &seen, &asked);
  // Closing comes first in the condition so that the file is closed even when a line was refused.
  if (!CloseAfterReading(file) || !accepted) return false;
  if (distinct_addresses_.empty() && node_names_ == 0) {
    winkit::MessageBox(u"No address", winkit::MB_OK);
    return false;
  }
  return true;
}

// Writes the request that CDiscoverExec is run for: either the accepted lines of a list file or
// one range entry, each ended by CR LF. The content goes through a replacing writer, and success
// is reported only after Commit.
bool CAddDevice::WriteAddDeviceFile(const std::string& single_entry, bool use_accepted_lines) {
  const std::string path = UserFolderFile(kAddDeviceRequestFile);
  errno = 0;
  plat::ReplacingFileWriter out(path);
  if (!out.ok()) {
    ShowWriteFailure("Exception occured during File access : %s\n",
                     "Exception occured during File access : code=%d\n", errno);
    return false;
  }
  if (use_accepted_lines) {
    for (const std::string& line : accepted_lines_) out.Write(line + "\r\n");
  } else {
    out.Write(single_entry + "\r\n");
  }
  errno = 0;
  if (!out.Commit()) {
    ShowWriteFailure("Exception occured during File access %s\n",
                     "Exception occured during File access. code=%d\n", errno);
    return false;
  }
  return true;
}

bool CAddDevice::PrepareRange() {
  distinct_addresses_.clear();
  distinct_index_.clear();
  const uint32_t start = state.range_start.HostOrder(), end = state.range_end.HostOrder();
  if (start > end) {
    winkit::ShowCatalogMessage("PRO000180003", winkit::MB_OK);
    return false;
  }
  // The sum is done in 64 bits because the full range has 4294967296 addresses, one more than 32
  // bits can hold.
  int64_t count = int64_t{end} - int64_t{start} + 1;
  if (count >= int64_t{0xFFFFFFFF}) count = kWholeSpaceCount;
  bool asked = false;
  if (!CheckAddCount(count, &asked)) return false;
  const std::string entry = DottedText(start) + "-" + DottedText(end);
  if (!WriteAddDeviceFile(entry, false)) return false;
  expected_count_ = static_cast<int32_t>(count);
  return true;
}

// A dotted address is accepted in place of a name, so text is refused only when it is neither.
bool CAddDevice::PrepareNodeName() {
  if (state.node_name.empty() ||
      (IsInvalidNodeName(state.node_name) && ParseAddressText(state.node_name) == kAllOnesAddress)) {
    winkit::ShowCatalogMessage("PRO000100050", winkit::MB_OK);
    return false;
  }
  expected_count_ = 1;
  return true;
}

// Expects OnOk to have checked the input and, for a range or a list file, to have written the
// request file.
bool CAddDevice::RunRequest() {
  switch (state.mode) {
    case kAddByAddress:
      return RunDiscover(state.single_address.HostOrder(), kDiscoverByAddress, "", added_devices_file);
    case kAddByNodeName:
      return RunDiscover(0, kDiscoverByNodeName, winkit::Narrow(state.node_name), added_devices_file);
    default: break;
  }
  DiscoverRequest request;
  request.template_id = kRequestTemplate;
  request.count = expected_count_;
  request.added_devices_file = added_devices_file;
  CDiscoverExec search;
  const bool searched = search.Run(plat::CurrentProcessId(), &request) == 1;
  // The request file is removed whether or not the search succeeded, so it does not outlive this
  // run.
  std::remove(UserFolderFile(kAddDeviceRequestFile).c_str());
  // The result dialog is shown only for a list file, and only if the search left an error report.
  if (searched && state.mode == kAddByFile &&
      plat::FileExists(UserFolderFile(names::kDiscoverErrorReportFile))) {
    CAddDeviceResultDlg result;
    winkit::RunModal(result);
  }
  return searched;
}

bool CAddDevice::OnOk() {
  switch (state.mode) {
    case kAddByAddress:
      expected_count_ = 1;
      break;
    case kAddByRange:
      if (!PrepareRange()) return false;
      break;
    case kAddByFile:
      // The order matters: the file is checked, then read into accepted_lines_, and only then
      // written out from them. The first step that fails stops the rest and keeps the dialog open.
      if (!CheckIpListFile(winkit::Narrow(state.list_file), true, true) || !ReadAddressListFile() ||
          !WriteAddDeviceFile("", true)) {
        return false;
      }
      expected_count_ = node_names_ + static_cast<int32_t>(distinct_addresses_.size());
      break;
    case kAddByNodeName:
      if (!PrepareNodeName()) return false;
      break;
    default:
      return false;
  }
  // The buttons are off while the search runs, since waiting for it may let the dialog receive
  // input. They come back on before either result is returned.
  state.buttons_enabled = false;
  StateChanged();
  added_devices_file = MakeTempFileName("AD");
  const bool succeeded = RunRequest();
  state.buttons_enabled = true;
  StateChanged();
  if (!succeeded) {
    // Nobody reads the file of a failed run: it would stay in the temporary folder.
    if (!added_devices_file.empty()) std::remove(added_devices_file.c_str());
    return false;
  }
  devices_added = true;
  return true;
}

void CAddDeviceResultDlg::OnInitDialog() {
  winkit::SetDialogTexts(texts, kResultTexts);
  icon_shown = true;
  StateChanged();
}

// OK, Cancel and a failed save all end here, so an old report cannot make RunRequest show this
// dialog after a later search.
void CAddDeviceResultDlg::DeleteReport() { std::remove(UserFolderFile(names::kDiscoverErrorReportFile).c_str()); }

bool CAddDeviceResultDlg::OnOk() {
  DeleteReport();
  return true;
}

void CAddDeviceResultDlg::OnCancel() { DeleteReport(); }

void CAddDeviceResultDlg::OnReportButton() {
  const std::u16string description = winkit::GetCatalogString("MES000030015");
  winkit::FileDialogRequest request;
  request.save = true;
  request.filter = description.empty() ? u"Failed List (*.TXT)|*.txt||" : description + u" (*.TXT)|*.txt||";
  request.default_extension = "TXT";
  request.file_name = "DuzovuzEvo3_AddDeviceError";
  request.title = description;
  request.folder = GetMyDocumentsFolder();
  request.prompt_overwrite = true;
  std::string path;
  for (;;) {
    if (!winkit::ChooseFile(request, &path)) return;
    // The chosen place must take a file.
    FILE* test = std::fopen(path.c_str(), "wb");
    // The file was opened only to try the place and is removed again; the real content is written
    // below. A place that cannot be written shows a message and the file dialog returns until one
    // works or the user cancels.
    if (test != nullptr) {
      std::fclose(test);
      std::remove(path.c_str());
      break;
    }
    winkit::ShowCatalogMessage("MES000200003", winkit::MB_OK);
  }
  // The copy is the user's own file in a folder of their own: it follows their umask.
  std::ifstream report(UserFolderFile(names::kDiscoverErrorReportFile), std::ios::binary);
  const bool opened = report.is_open();
  const std::string text{std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()};
  // An opener that started and then failed is told with the saved copy's path; the dialog
  // ends as for any failure when it is still open by then.
  auto ended = [this, open = std::weak_ptr<char>(open_)](bool shown) {
    // The callback may come after the dialog is gone. The weak pointer to open_ has to be tested
    // before anything is reached through this.
    if (shown || open.expired()) return;
    DeleteReport();
    EndDialog(2);
  };
  // Each step needs the one before it: the report must be readable, then saved, and only then
  // opened. After a success the dialog stays open and the report is kept, so it can be saved
  // again.
  if (!opened || plat::ReplaceFileContents(path, text, plat::FileAccess::kUserChoice) != 0 ||
      !winkit::OpenForPerson(path, winkit::CatalogFailureBox("PRO000000100"), ended)) {
    DeleteReport();
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    EndDialog(2);
  }
}

void RunAddDevices(CMainFrame& frame) {
  CAddDevice dialog;
  winkit::RunModal(dialog);
  // The flag decides here and not the answer of the dialog.
  if (dialog.devices_added) frame.OnStatusCheckRequest(kRequestCheckAdded, dialog.added_devices_file);
}

}  // namespace fleetdesk
