#include "old_list_layout.h"

#include "text_fields.h"

namespace jobledger {

namespace {

constexpr char kThirdVersionMark[] = "FILE_FORMATV3";
constexpr size_t kFirstGroupLine = 16;  // line 17: the groups follow the 16 settings lines

// A field or line that is not there counts as an empty text, whose number is 0.
const std::string& At(const std::vector<std::string>& items, size_t index) {
  static const std::string empty;
  return index < items.size() ? items[index] : empty;
}

int32_t NumberAt(const std::vector<std::string>& items, size_t index) {
  return static_cast<int32_t>(ReadDecimal(At(items, index)));
}

// Every value starts empty (texts empty, numbers and flags 0), not at a new file's defaults;
// the mail server's certificate alone is checked unless the file says otherwise, as for a
// settings file without the flag.
LogSettings EmptySettings() {
  LogSettings s;
  s.outputStyle = s.outputColumn = s.mailMaxRecords = s.logHistoryMax = 0;
  s.smtpPort = s.authenticationMethod = s.encryptionType = 0;
  s.reflectStyle = s.reflectColumn = 0;
  s.outputSt = s.outputPc = s.outputCrd = s.outputCrc = s.outputJc = s.outputEh = 0;
  s.sendNetworkLogCsv = s.sendLocalLogCsv = s.sendNetworkListCsv = 0;
  s.sendNetworkLogXml = s.sendLocalLogXml = 0;
  s.useNtlm = 0;
  s.useCertificate = 1;
  return s;
}

void ReadReportFlags(const std::vector<std::string>& fields, size_t first, LogSettings* s) {
  s->sendNetworkLogCsv = NumberAt(fields, first) != 0;
  s->sendLocalLogCsv = NumberAt(fields, first + 1) != 0;
  s->sendNetworkListCsv = NumberAt(fields, first + 2) != 0;
}

// "1" turns the flag on, "0" off; anything else leaves it.
void ReadSwitch(const std::string& field, uint8_t* flag) {
  if (field == "1") *flag = 1;
  if (field == "0") *flag = 0;
}

void ReadFirstLine(const std::vector<std::string>& fields, LogSettings* s) {
  const size_t count = fields.size();
  if (count >= 18) {
    s->outputStyle = NumberAt(fields, 5);
    s->mailMaxRecords = NumberAt(fields, 9);
    s->mailAddressInCsv = At(fields, 10);
    s->smtpServer = At(fields, 11);
    s->fromAddress = At(fields, 12);
    s->smtpPort = NumberAt(fields, 18);
  }
  if (count >= 24) {
    if (At(fields, 19) == "1" || At(fields, 19) == "2") s->outputColumn = NumberAt(fields, 19);
    ReadSwitch(At(fields, 20), &s->reflectStyle);
    ReadSwitch(At(fields, 21), &s->reflectColumn);
    ReadReportFlags(fields, 22, s);
  } else if (count >= 21) {
    ReadReportFlags(fields, 19, s);
  }
}

// Lines are counted from 1 as the layout numbers them.
void ReadMailLines(const std::vector<std::string>& lines, LogSettings* s) {
  auto line = [&](size_t number) -> const std::string& { return At(lines, number - 1); };
  const bool third_version = line(2) == kThirdVersionMark;
  s->authenticationMethod = NumberAt(lines, 4);
  s->smtpUserName = CutBytes(line(7), kMaxSettingText);
  s->smtpPassword = CutBytes(line(8), kMaxSettingText);
  if (third_version) {
    s->useNtlm = line(11) == "1";
    s->smtpDomainName = CutBytes(line(12), kMaxSettingText);
    s->encryptionType = NumberAt(lines, 12);
    ReadSwitch(line(14), &s->useCertificate);
  }
}

}  // namespace

OldLayoutContent ReadOldLayout(const std::vector<std::string>& lines) {
  OldLayoutContent content;
  content.settings = EmptySettings();
  const std::vector<std::string> fields = SplitText(At(lines, 0), ',');
  ReadFirstLine(fields, &content.settings);
  ReadMailLines(lines, &content.settings);
  LogSettings& s = content.settings;
  s.logHistoryMax = 100;
  s.sendNetworkLogXml = s.sendLocalLogXml = 1;
  s.outputSt = s.outputPc = s.outputCrd = s.outputCrc = s.outputJc = s.outputEh = 1;
  for (std::string* text : {&s.mailAddressInCsv, &s.smtpServer, &s.fromAddress})
    *text = CutBytes(*text, kMaxSettingText);

  content.list.Reset();
  content.list.lastRefreshTime = ReadDecimal(At(fields, 6));
  ParseGroups(lines, kFirstGroupLine, &content.list);
  return content;
}

}  // namespace jobledger
