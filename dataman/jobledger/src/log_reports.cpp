// The reports of a log manager: the CSV reports and the XML reports that a refresh mails, and
// the CSV log files the console asks for (network log, selected-device log, tally log).
//
// Every report binds the mail library first, so a report or log file without it fails
// before any network access or file change. A mailed report runs in one mail frame:
// WinsockStart, the server check, the text, one mail per recipient, WinsockClose.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/message_manager.h"
#include "line_reader.h"
#include "log_device_manager.h"
#include "log_report_writer.h"
#include "report_mail.h"
#include "report_removal.h"
#include "text_fields.h"
#include "xml_report.h"

namespace jobledger {

namespace {

constexpr int kCatalogColumn = 1;
constexpr int kCatalogTextSize = 256;
constexpr int kMaxReportParts = 999;
constexpr size_t kDevicesPerFilePart = 32;
constexpr char kNetworkSubjectId[] = "PRO000100043";
constexpr char kLocalSubjectId[] = "PRO000100044";
constexpr char kDeviceListSubjectId[] = "PRO000100045";
constexpr char kCsvSubjectTailId[] = "MES000120193";
constexpr char kXmlSubjectTailId[] = "MES000070063";

std::string CatalogText(const char* id) {
  MessageManager catalog;
  char text[kCatalogTextSize] = {};
  catalog.GetMessage(id, kCatalogColumn, sizeof text, text);
  return text;
}

std::string Subject(const char* head_id, const char* tail_id) {
  return CutBytes(CatalogText(head_id) + CatalogText(tail_id), kMaxSettingText);
}

bool IsSet(const std::string& text) { return !text.empty(); }

OutputFlags FlagsOf(const LogSettings& s) {
  return {s.outputSt, s.outputPc, s.outputCrd, s.outputCrc, s.outputJc, s.outputEh};
}

// The history value dropped: the local table has no history layout.
int WithoutHistory(int form) { return form & 1; }

// One mailed report: the frame, the server check, the text, the mails. 0, or -1 when the
// check, the text or the sending failed (nothing is sent then).
int MailReport(const MailFunctions& mail, const ReportMailSettings& settings,
               const std::function<bool(std::string*)>& build_text) {
  MailFrame frame(mail);
  if (CheckMailServer(mail, settings) != 0) return -1;
  std::string text;
  if (!build_text(&text)) return -1;
  return SendReportMail(mail, settings, text);
}

void RemoveReport(const std::string& path, ReportRemoval* removal) {
  const std::string full = ResolveReportPath(path);
  if (!full.empty()) removal->Remove(full);
}

}  // namespace

int LogDeviceManager::GetFileReportForm() const {
  const int style = settings_.outputStyle;
  const int column = settings_.outputColumn;
  if ((style != 1 && style != 2) || (column != 1 && column != 2)) return 0;
  return (style == 1 ? 2 : 0) + (column == 2 ? 1 : 0);
}

std::vector<std::string> LogDeviceManager::LogDeviceIds() const {
  std::vector<std::string> ids;
  ids.reserve(devices_.size());
  for (const auto& device : devices_) ids.push_back(device->deviceId());
  return ids;
}

// ---- CSV reports ----

void LogDeviceManager::SendCsvReports() {
  const LogSettings& s = settings_;
  if (!IsSet(s.smtpServer) || !IsSet(s.mailAddressInCsv) || !IsSet(s.fromAddress)) return;
  if (s.sendNetworkLogCsv == 1 && GetLogDeviceCount() > 0) SendNetworkLogCsvReport();
  if (s.sendLocalLogCsv == 1 && HasTallyDataFile()) SendLocalLogCsvReport();
  if (s.sendNetworkListCsv == 1) SendDeviceListCsvReport();
}

int LogDeviceManager::SendNetworkLogCsvReport() {
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  return MailNetworkLogCsvParts(mail);
}

int LogDeviceManager::MailNetworkLogCsvParts(const MailFunctions& mail) {
  const std::vector<std::string> ids = LogDeviceIds();
  const int per_part = std::max(1, settings_.mailMaxRecords);
  const int n = static_cast<int>(ids.size());
  const int parts = std::min(n > 0 ? (n - 1) / per_part + 1 : 1, kMaxReportParts);
  const std::string subject = Subject(kNetworkSubjectId, kCsvSubjectTailId);
  LogReportWriter writer;
  writer.SetUseUserItems(usesUserLogItems());
  const int form = GetReportForm();
  const LogDeviceIndex index(devices_);
  for (int part = 1; part <= parts; ++part) {
    // One part's table and text at a time (a part without any row fails the report, as a
    // table without rows does).
    const auto first = ids.begin() + std::min(n, (part - 1) * per_part);
    const auto last = ids.begin() + std::min(n, part * per_part);
    LogTable table;
    if (!AppendNetworkRows(index, first, last, form, &table) || table.empty()) return -1;
    std::string part_subject = subject, attachment = "net_prn_log.csv";
    if (parts > 1) {
      char name[32];
      std::snprintf(name, sizeof name, "net_prn_log_%03d.csv", part);
      attachment = name;
      part_subject = subject + " (" + std::to_string(part) + "/" + std::to_string(parts) + ")";
    }
    const ReportMailSettings mail_settings =
        MailSettingsFor(settings_, settings_.mailAddressInCsv, part_subject, attachment);
    const int sent = MailReport(mail, mail_settings, [&](std::string* text) {
      *text = writer.NetworkLogText(FlagsOf(settings_), form, items_, table);
      return true;
    });
    if (sent != 0) break;  // the remaining parts are not sent
  }
  return 0;
}

int LogDeviceManager::SendLocalLogCsvReport() {
  LogTable table;
  if (BuildLocalLogTable(&table) != 0) return -1;
  const int form = WithoutHistory(GetReportForm());
  const ReportMailSettings mail_settings =
      MailSettingsFor(settings_, settings_.mailAddressInCsv,
                      Subject(kLocalSubjectId, kCsvSubjectTailId), "local_prn_log.csv");
  LogReportWriter writer;
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  writer.SetUseUserItems(usesUserLogItems());
  return MailReport(mail, mail_settings, [&](std::string* text) {
    *text = writer.LocalLogText(FlagsOf(settings_), form, items_, table);
    return true;
  });
}

int LogDeviceManager::SendDeviceListCsvReport() {
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  return MailDeviceListCsv(mail);
}

int LogDeviceManager::MailDeviceListCsv(const MailFunctions& mail) {
  const ReportMailSettings mail_settings =
      MailSettingsFor(settings_, settings_.mailAddressInCsv,
                      Subject(kDeviceListSubjectId, kCsvSubjectTailId), "list.csv");
  return MailReport(mail, mail_settings, [&](std::string* text) {
    if (mail.makeCsvListFile(1, static_cast<int32_t>(getpid())) != 0) return false;
    // Every line with "\n", whatever end it had in the file.
    return ForEachLine(paths_.deviceListReport, [&](const std::string& line) {
             *text += line;
             *text += '\n';
             return true;
           }) == ReadResult::kRead;
  });
}

// ---- XML reports ----

void LogDeviceManager::MailAllXmlReports() {
  const LogSettings& s = settings_;
  if (!IsSet(s.smtpServer) || !IsSet(s.mailAddressInXml) || !IsSet(s.fromAddress)) return;
  if (s.sendNetworkLogXml != 0 && GetLogDeviceCount() > 0) MailNetworkXmlReport();
  if (s.sendLocalLogXml != 0 && HasTallyDataFile()) MailLocalXmlReport();
}

int LogDeviceManager::MailNetworkXmlReport() {
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  LogTable table;
  if (BuildNetworkLogTable(LogDeviceIds(), 0, &table) != 0) return -1;
  return SendXmlReport(mail, table, Subject(kNetworkSubjectId, kXmlSubjectTailId),
                       "net_prn_log.xml");
}

int LogDeviceManager::MailLocalXmlReport() {
  LogTable table;
  if (BuildLocalLogTable(&table) != 0) return -1;
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  return SendXmlReport(mail, table, Subject(kLocalSubjectId, kXmlSubjectTailId),
                       "local_prn_log.xml");
}

int LogDeviceManager::SendXmlReport(const MailFunctions& mail, const LogTable& rows,
                                    const std::string& subject,
                                    const std::string& attachment) const {
  const ReportMailSettings mail_settings =
      MailSettingsFor(settings_, settings_.mailAddressInXml, subject, attachment);
  return MailReport(mail, mail_settings, [&](std::string* text) {
    XmlReportTemplate xml_template;
    if (ReadXmlTemplate(paths_.xmlTemplate, &xml_template) != 0) return false;
    ReportColumns items;
    if (usesUserLogItems()) LogReportWriter::SelectUserColumns(items_, &items);
    else LogReportWriter::SelectAllColumns(items_, &items);
    return BuildXmlDocument(rows, xml_template, items, text) == 0;
  });
}

// ---- Log files ----

int LogDeviceManager::WriteDeviceLogFile(const std::vector<std::string>* ids, bool all) {
  // Both files go, whichever is written: the console opens the one that exists.
  ReportRemoval removal;
  RemoveReport(paths_.networkLog, &removal);
  RemoveReport(paths_.selectedDevicesLog, &removal);
  removal.FreeAside();
  if (GetLogDeviceCount() == 0) return -1;
  const std::vector<std::string> listed = all || ids == nullptr ? LogDeviceIds() : *ids;
  if (listed.empty()) return -1;
  const int form = GetFileReportForm();
  const std::string& path = all ? paths_.networkLog : paths_.selectedDevicesLog;
  LogReportWriter writer;
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  writer.SetUseUserItems(usesUserLogItems());
  // The file is written while the devices are read: the history layout a device at a
  // time from its files, the row layout in parts.
  if (FormHasAllRecords(form)) {
    return writer.WriteNetworkHistoryFile(
        path, FlagsOf(settings_), form, items_,
        [&](const std::function<void(const StoredDeviceLog&)>& on_device) {
          return ReadStoredDeviceLogs(listed, on_device);
        });
  }
  size_t next = 0;
  const LogDeviceIndex index(devices_);
  return writer.WriteNetworkLogFile(path, FlagsOf(settings_), form, items_, [&](LogTable* part) {
    part->clear();
    if (next == listed.size()) return 0;
    const size_t end = std::min(listed.size(), next + kDevicesPerFilePart);
    const bool read =
        AppendNetworkRows(index, listed.begin() + next, listed.begin() + end, form, part);
    next = end;
    return read ? 1 : -1;
  });
}

int LogDeviceManager::RewriteTallyLog() {
  ReportRemoval removal;
  RemoveReport(paths_.tallyLog, &removal);
  removal.FreeAside();
  const int form = WithoutHistory(GetFileReportForm());
  LogReportWriter writer;
  MailFunctions mail;
  if (BindMailLibrary(&mail) != 0) return -1;
  writer.SetUseUserItems(usesUserLogItems());
  // The file is written while printer.dat is read.
  return writer.WriteLocalLogFile(
      paths_.tallyLog, FlagsOf(settings_), form, items_,
      [&](std::vector<std::string>* names, const std::function<void(std::string_view)>& on_row) {
        return ReadLocalRows(names, on_row);
      });
}

}  // namespace jobledger
