/*
 * Runs a device's mail test from a modal dialog. The button's descriptor text is parsed into two
 * ids and groups of items, and the page's marked values for those items go into a private command
 * file while the dialog opens. OK then appends the user's own entries, starts an outside program
 * on that file and polls it by timer; its exit code and the first line of its result file pick the
 * closing message. runState_ decides whether OK starts the test, is ignored or closes the dialog.
 * Two result codes keep the dialog open with text read over SNMP.
 */
#include "unitconf/dialogs/mail_test_dlg.h"

#include <cstdio>
#include <cstring>

#include "common/scoped_library.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/device_snmp_access.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/shell/unitconf_app.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr size_t kShortAddressLimit = 60;
constexpr size_t kLongAddressLimit = 255;
constexpr size_t kValueLimit = 260;
constexpr size_t kResultLineLimit = 1023;
constexpr char kDetailsOf80[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.6.184.0";
constexpr char kDetailsOf8000[] = "1.3.6.1.4.1.6947.2.4.3.3791.5.6.183.0";
constexpr int kDetailPasses = 3;
constexpr int32_t kDetailSession = 100;

// The comma-separated fields; runs of commas are one separator.
std::vector<std::u16string> Fields(const std::u16string& text) {
  std::vector<std::u16string> fields;
  std::u16string field;
  // Parentheses get no special treatment here, so a comma inside a group would cut the group in
  // two; entries within a group are parted by "|" instead.
  for (char16_t c : text) {
    if (c != u',') {
      field += c;
    } else if (!field.empty()) {
      fields.push_back(field);
      field.clear();
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// The decimal number at `at` (after blanks and a sign); 0 without digits. *end after it.
int32_t NumberAt(const std::u16string& text, size_t at, size_t* end) {
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int64_t value = 0;
  bool digits = false;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    digits = true;
    // Caps the result at nine digits so it fits an int32_t. Later digits are still consumed, so
    // "1234567890" gives 123456789 with *end after the 0.
    if (value < 100000000) value = value * 10 + (text[at] - u'0');
  }
  if (end != nullptr) *end = at;
  if (!digits) return 0;
  return static_cast<int32_t>(negative ? -value : value);
}

// Reads one group entry: "482-500[501]" gives item 482, alternative 500 and flag 501. The two
// later ids go by position, so a flag without an alternative needs a placeholder, as in
// "482-0[501]". Without a "-" just the item id is set.
MailTestEntry ParseEntry(const std::u16string& text) {
  MailTestEntry entry;
  size_t at = 0;
  entry.itemId = NumberAt(text, 0, &at);
  const size_t dash = text.find(u'-', at);
  if (dash == std::u16string::npos) return entry;
  // The alternative and flag ids: the numbers after the "-", apart by "[", " " or "]".
  std::vector<int32_t> numbers;
  size_t i = dash + 1;
  while (i < text.size() && numbers.size() < 2) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      numbers.push_back(NumberAt(text, i, &i));
    } else {
      ++i;
    }
  }
  if (!numbers.empty()) entry.alternativeId = numbers[0];
  if (numbers.size() > 1) entry.flagId = numbers[1];
  return entry;
}

bool Marked(const LeafTreeNode* item, const std::u16string& key) {
  const auto mark = item->setFlags.find(key);
  return mark != item->setFlags.end() && mark->second != 0;
}

// Builds one command file line, for example "480,9,0,smtp.example.test" for item 480.
std::string Line(int32_t id, const std::string& value) {
  return std::to_string(id) + ",9,0," + value;
}

// The limit counts bytes after conversion to the system encoding, not UTF-16 units.
std::string SystemText(const std::u16string& text, size_t limit) {
  std::string bytes = plat::FromUtf16(text);
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

}  // namespace

// Parses "tid,rid,group,group...". In "3,472,(480|481),470:1(482-500[501])" tid is 3 and rid is
// 472; the first group is unconditional, and the second applies when item 470 has the value "1".
MailTestParameters ParseMailTestParameters(const std::u16string& text) {
  MailTestParameters parameters;
  const std::vector<std::u16string> fields = Fields(text);
  if (fields.size() >= 1) parameters.tid = NumberAt(fields[0], 0, nullptr);
  if (fields.size() >= 2) parameters.rid = NumberAt(fields[1], 0, nullptr);
  for (size_t i = 2; i < fields.size(); ++i) {
    const std::u16string& field = fields[i];
    MailTestGroup group;
    const size_t open = field.find(u'(');
    // Fields() drops empty fields, so reading the first character needs no length check.
    if (field[0] != u'(') {
      group.conditional = true;
      group.conditionItem = NumberAt(field, 0, nullptr);
      const size_t colon = field.find(u':');
      // A colon counts only before the "(", so one inside the entries is not taken for the start
      // of a condition value.
      if (colon != std::u16string::npos && open != std::u16string::npos && colon < open) {
        group.conditionValue = field.substr(colon + 1, open - colon - 1);
      }
    }
    const size_t close = field.find(u')', open == std::u16string::npos ? 0 : open);
    group.opened = open != std::u16string::npos && close != std::u16string::npos;
    if (group.opened) {
      const std::u16string inside = field.substr(open + 1, close - open - 1);
      size_t start = 0;
      // The last entry ends at inside.size(), which moves start one past the end and stops the
      // loop. Empty entries, as in "480||481", are skipped.
      while (start <= inside.size()) {
        size_t bar = inside.find(u'|', start);
        if (bar == std::u16string::npos) bar = inside.size();
        if (bar > start) group.entries.push_back(ParseEntry(inside.substr(start, bar - start)));
        start = bar + 1;
      }
    }
    parameters.groups.push_back(std::move(group));
  }
  return parameters;
}

// Turns the groups into command lines. With entry "482-500[501]", a marked item 482 gives its
// value under id 500 and then "501,9,0,1"; an unmarked one gives just "501,9,0,0".
MailCommandLines MailCommandLinesOf(const MailTestParameters& parameters, InterTreeNode* page,
                                    const std::u16string& key) {
  MailCommandLines out;
  for (const MailTestGroup& group : parameters.groups) {
    if (group.conditional) {
      LeafTreeNode* condition = FindItem(page, static_cast<uint32_t>(group.conditionItem));
      if (condition == nullptr || SetValueOf(condition, key) != group.conditionValue) continue;
    }
    // A group without a complete pair of parentheses ends the whole walk, later groups included,
    // whereas a failed condition above skips just its own group.
    if (!group.opened) break;
    for (const MailTestEntry& entry : group.entries) {
      LeafTreeNode* item = FindItem(page, static_cast<uint32_t>(entry.itemId));
      if (item != nullptr) {
        if (Marked(item, key)) {
          const int32_t id = entry.alternativeId >= 1 ? entry.alternativeId : entry.itemId;
          out.lines.push_back(Line(id, SystemText(SetValueOf(item, key), kValueLimit)));
          if (entry.alternativeId >= 1 && entry.flagId > 0) out.lines.push_back(Line(entry.flagId, "1"));
        } else if (entry.flagId > 0) {
          out.lines.push_back(Line(entry.flagId, "0"));
        }
      } else if (entry.itemId == static_cast<int32_t>(kMailSwitchItem)) {
        out.switchShown = true;
      } else if (entry.itemId == static_cast<int32_t>(kMailAddressItem)) {
        out.addressShown = true;
      }
    }
  }
  return out;
}

// Puts rid in five decimal digits and the code in four hex digits: rid 472 with code 128 gives
// "NIC004720080".
std::string MailTestMessageId(int32_t rid, int32_t code) {
  char id[32];
  std::snprintf(id, sizeof id, "NIC%05d%04x", rid, static_cast<unsigned>(code));
  return id;
}

CSettingDlg_MailTest::CSettingDlg_MailTest(LeafTreeNode* button, InterTreeNode* page, std::u16string key,
                                           const DeviceRecord& record, std::u16string device_id)
    : button_(button), page_(page), key_(std::move(key)), record_(record), deviceId_(std::move(device_id)) {}

// Puts the dialog in a state where no test can start. Marking the run finished lets OnOk close the
// dialog; callers still have to call StateChanged.
void CSettingDlg_MailTest::Unusable(const char* id) {
  ShowCatalogMessage(id, winkit::MB_OK | winkit::MB_ICONWARNING);
  state.startEnabled = false;
  runState_ = kMailFinished;
}

void CSettingDlg_MailTest::OnInitDialog() {
  state.caption = TitleOf(button_);
  state.startText = GetCatalogString("MES000000109");
  state.cancelText = GetCatalogString("MES000000101");
  state.detailsShown = false;
  const auto* data = button_ != nullptr ? DescriptorAs<JudgeButtonOpenPage_ItemGUIData>(button_->guiData.get())
                                        : nullptr;
  parameters_ = ParseMailTestParameters(data != nullptr ? data->targetText : std::u16string());
  if (parameters_.tid < 1 || parameters_.rid < 1) {
    Unusable("PRO000100123");
    StateChanged();
    return;
  }
  state.status = GetCatalogString(MailTestMessageId(parameters_.rid, 0));
  commandFile_ = NextCommandFileName();
  // The file may carry the mail server's password: owner-only, like every command file, and
  // removed at exit with the others when a test is left running.
  FILE* file = OpenPrivateFile(commandFile_, "wb");
  if (file == nullptr) {
    Unusable("PRO000100124");
    StateChanged();
    return;
  }
  const MailCommandLines lines = MailCommandLinesOf(parameters_, page_, key_);
  for (const std::string& line : lines.lines) std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
  // The inputs are shown after the parameter walk has asked for them. Their values are not in the
  // file yet, since the user has still to enter them.
  if (lines.switchShown) {
    state.switchShown = state.switchEnabled = true;
    state.switchText = GetCatalogString("NIC004890000");
  }
  if (lines.addressShown) {
    state.addressShown = state.addressEnabled = true;
    state.addressLabel = GetCatalogString("NIC004900000");
  }
  StateChanged();
}

// The longer limit applies when the page has kLongAddressItem and its read value begins with the
// number 1; a missing item or an empty value gives the shorter one.
size_t CSettingDlg_MailTest::AddressLimit() const {
  LeafTreeNode* item = FindItem(page_, kLongAddressItem);
  const std::u16string value = ReadValueOf(item, u"0");
  return item != nullptr && !value.empty() && LeadingNumber(value) == 1 ? kLongAddressLimit : kShortAddressLimit;
}

bool CSettingDlg_MailTest::AppendTestLines() {
  // "r+b" keeps the lines OnInitDialog wrote; opening with "wb" again would empty the file.
  FILE* file = OpenPrivateFile(commandFile_, "r+b");
  if (file == nullptr) return false;
  std::fseek(file, 0, SEEK_END);
  if (state.switchShown) {
    std::fprintf(file, "%s\n", Line(static_cast<int32_t>(kMailSwitchItem), state.sendTestMail ? "1" : "0").c_str());
    state.switchEnabled = false;
  }
  if (state.addressShown) {
    std::fprintf(file, "%s\n", Line(static_cast<int32_t>(kMailAddressItem), plat::FromUtf16(state.address)).c_str());
    state.addressEnabled = false;
  }
  std::fclose(file);
  return true;
}

void CSettingDlg_MailTest::Start() {
  const size_t limit = AddressLimit();
  // Checked in converted bytes and before AppendTestLines. The run state is still ready on this
  // return, so the user can correct the address and retry without lines being appended twice.
  if (state.addressShown && plat::FromUtf16(state.address).size() > limit) {
    winkit::ShowTextMessage(winkit::FormatText(GetCatalogString("PRO000000109"), {1, static_cast<int>(limit)}),
                            winkit::MB_OK | winkit::MB_ICONWARNING, "PRO000000109");
    return;
  }
  if (!AppendTestLines()) {
    Unusable("PRO000100124");
    StateChanged();
    return;
  }
  resultFile_ = NextResultFileName();
  commandLine_ = ProbewaitCommandLine(NarrowDeviceId(deviceId_), std::to_string(parameters_.tid),
                                      std::to_string(parameters_.rid), "-mailtest", commandFile_, resultFile_);
  process_ = MakeDeviceTestProcess();
  if (!process_->Start(commandLine_)) {
    ShowDeviceTestNotStarted();
    EndDialog(winkit::IDOK);
    return;
  }
  // OnTimer does the waiting in one-second ticks, so the dialog is not blocked while the program
  // runs.
  Timers().SetTimer(kMailTestTimer, 1000);
  runState_ = kMailRunning;
  ticks_ = 0;
  state.startEnabled = false;
  state.status = GetCatalogString(MailTestMessageId(parameters_.rid, 5));
  StateChanged();
}

// Returning true closes the dialog. While a test runs OK does nothing, which prevents a second
// start on the same command file.
bool CSettingDlg_MailTest::OnOk() {
  if (runState_ == kMailFinished) return true;
  if (runState_ == kMailReady) Start();
  return false;
}

// Stops the polling; the started program gets no stop request here.
void CSettingDlg_MailTest::OnCancel() { Timers().KillTimer(kMailTestTimer); }

void CSettingDlg_MailTest::OnTimer(int id) {
  if (id != kMailTestTimer || process_ == nullptr) return;
  ++ticks_;
  if (process_->Running()) {
    // Gives up on the first tick past kMailTestTicks at which the program still runs. A program
    // found ended on that tick is still evaluated below.
    if (ticks_ <= kMailTestTicks) return;
    // The program goes on; its files stay until the configurator's exit removes them.
    Timers().KillTimer(kMailTestTimer);
    ShowCatalogMessage("NIC004726500", winkit::MB_OK | winkit::MB_ICONWARNING);
    runState_ = kMailFinished;
    EndDialog(winkit::IDOK);
    return;
  }
  Timers().KillTimer(kMailTestTimer);
  Finish(process_->ExitCode());
}

// Maps the exit code to a message, or reads the result file when it is 0, then removes both files.
// The state is set to finished first so that OK closes the dialog if it stays open for details.
void CSettingDlg_MailTest::Finish(int exit_code) {
  runState_ = kMailFinished;
  bool stays_open = false;
  if (exit_code == -1) {
    ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code == -7) {
    ShowCatalogMessage("NIC004726500", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code == -8) {
    ShowCatalogMessage("NIC004720003", winkit::MB_OK | winkit::MB_ICONWARNING);
  } else if (exit_code != 0) {
    ShowDeviceTestFailure(exit_code);
  } else {
    int32_t code = 0;
    FILE* file = OpenPrivateFile(resultFile_, "rb");
    if (file != nullptr) {
      std::string line;
      int rid = 0, second = -1, ignored = 0, value = 0;
      // The line must hold four numbers, with this test's rid first and 0 second. For rid 472,
      // "472,0,0,128" gives code 128, which is 0x80 and leads to ShowDetails; a mismatch leaves
      // code at 0 and brings up the message for an unusable result.
      if (ReadFileLine(file, &line, kResultLineLimit) &&
          std::sscanf(line.c_str(), "%d,%d,%d,%d", &rid, &second, &ignored, &value) == 4 &&
          rid == parameters_.rid && second == 0 && value > 0) {
        code = value;
      }
      std::fclose(file);
    }
    if (code <= 0) {
      ShowCatalogMessage("PRO000100127", winkit::MB_OK | winkit::MB_ICONWARNING);
    } else if (code == 0x80 || code == 0x8000) {
      ShowDetails(code);
      stays_open = true;
    } else {
      ShowOutcome(code);
    }
  }
  RemovePrivateFile(commandFile_);
  RemovePrivateFile(resultFile_);
  if (!stays_open) EndDialog(winkit::IDOK);
  StateChanged();
}

// The code picks both the text and the icon: four codes count as information, the others as
// errors.
void CSettingDlg_MailTest::ShowOutcome(int32_t code) {
  const bool information = code == 0x50 || code == 0x60 || code == 0x5000 || code == 0x6000;
  ShowCatalogMessage(MailTestMessageId(parameters_.rid, code),
                     winkit::MB_OK | (information ? winkit::MB_ICONINFORMATION : winkit::MB_ICONERROR));
}

void CSettingDlg_MailTest::ShowDetails(int32_t code) {
  state.status = GetCatalogString("NIC004720080");
  state.hint = GetCatalogString("NIC004728000");
  state.switchShown = state.switchEnabled = false;
  state.addressShown = state.addressEnabled = false;
  state.detailsShown = true;
  // Finish calls this for 0x80 and 0x8000 alone, so a code other than 0x80 means the second
  // object.
  state.details = ReadDeviceText(record_, deviceId_, code == 0x80 ? kDetailsOf80 : kDetailsOf8000);
}

// Asks for one object through each access mode in turn, for up to kDetailPasses rounds, and
// returns the first answer. An empty string covers a missing SNMP wrapper, a failed request and a
// value without text alike.
std::u16string ReadDeviceText(const DeviceRecord& record, const std::u16string& device_id,
                              const std::string& oid) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return {};
  // Stays at 1 when the preference library or its function is not available.
  int32_t wait = 1;
  {
    ScopedLibrary store("prefstore.dll");
    if (auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) get(&wait);
  }
  DeviceSnmpAccess access;
  access.Prepare(record, NarrowDeviceId(device_id));
  for (int pass = 0; pass < kDetailPasses; ++pass) {
    for (int32_t mode : access.modes) {
      // Built afresh for each request, so nothing a failed call left in the list reaches the next
      // one.
      std::vector<SNMPVarBind> binds = {SNMPVarBind(oid, 0, 0)};
      const int result = snmp->GetRequest(&binds, access.Target(mode, kDetailSession, wait));
      if (result == 0) {
        std::string text;
        return binds[0].ValueToText(&text) ? plat::ToUtf16(text) : std::u16string();
      }
      // The listed results move on to the next mode or round; a different error ends the attempt
      // at once.
      if (result != -1 && result != -21 && result != -22 && result != -23 && result != -25 && result != -26) {
        return {};
      }
    }
  }
  return {};
}

}  // namespace unitconf
