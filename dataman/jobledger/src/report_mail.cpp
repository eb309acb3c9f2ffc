// The mail step of the reports: one binding of the mail library for the process, the frame,
// the server check and one mail per recipient.
#include "report_mail.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <new>

#include "common/library_utils.h"
#include "log_report_writer.h"
#include "text_fields.h"

namespace jobledger {

namespace {

constexpr char kMailLibrary[] = "./mailkit.dll";
constexpr char kRosterLibrary[] = "./rosterlib.dll";
constexpr char kMailerPrefix[] = "Pelorin Ver.";
constexpr int kMailTimeoutSeconds = 30;
constexpr int kSubjectLanguage = 1;
constexpr size_t kMaxMailText = 255;

// The modules every binding loads; freed when this library is unloaded, so that a process
// that loads and frees the log manager again does not pile up modules.
struct MailModules {
  std::mutex lock;
  LibraryModule mail = nullptr;
  LibraryModule roster = nullptr;
  ~MailModules() {
    if (mail != nullptr) Free_Library(mail);
    if (roster != nullptr) Free_Library(roster);
  }
};

MailModules& Modules() {
  static MailModules modules;
  return modules;
}

// Loads the library once more (which finds it loaded) and keeps one reference only.
LibraryModule Reload(LibraryModule* slot, const char* name) {
  LibraryModule module = Load_Library(name);
  if (module == nullptr) return nullptr;
  if (*slot != nullptr) Free_Library(*slot);
  *slot = module;
  return module;
}

const char* DomainArgument(const ReportMailSettings& s) {
  return s.ntlmFlag != 0 ? s.ntlmDomain.c_str() : nullptr;
}

}  // namespace

ReportMailSettings MailSettingsFor(const LogSettings& settings, const std::string& recipients,
                                   const std::string& subject, const std::string& attachment) {
  ReportMailSettings s;
  s.maxRecords = settings.mailMaxRecords;
  s.subject = CutBytes(subject, kMaxMailText);
  s.attachmentName = CutBytes(attachment, kMaxMailText);
  s.recipients = CutBytes(recipients, kMaxMailText);
  s.sender = CutBytes(settings.fromAddress, kMaxMailText);
  s.smtpServer = CutBytes(settings.smtpServer, kMaxMailText);
  s.port = settings.smtpPort;
  s.authenticationMethod = settings.authenticationMethod;
  s.ntlmFlag = settings.useNtlm != 0 ? 1 : 0;
  s.user = CutBytes(settings.smtpUserName, kMaxMailText);
  s.password = CutBytes(settings.smtpPassword, kMaxMailText);
  s.ntlmDomain = CutBytes(settings.smtpDomainName, kMaxMailText);
  s.encryptionType = settings.encryptionType;
  s.certificateFlag = settings.useCertificate != 0 ? 1 : 0;
  return s;
}

int BindMailLibrary(MailFunctions* out) {
  *out = MailFunctions();
  MailModules& modules = Modules();
  std::lock_guard<std::mutex> hold(modules.lock);
  LibraryModule mail = Reload(&modules.mail, kMailLibrary);
  if (mail == nullptr) return -1;
  out->sendMailEx = Get_LibraryFunction<MailkitSendMailExFn>(mail, "SendMailEx");
  out->checkMailServerEx = Get_LibraryFunction<MailkitCheckMailServerExFn>(mail, "CheckMailServerEx");
  out->winsockStart = Get_LibraryFunction<MailkitWinsockStartFn>(mail, "WinsockStart");
  out->winsockClose = Get_LibraryFunction<MailkitWinsockCloseFn>(mail, "WinsockClose");
  LibraryModule roster = Reload(&modules.roster, kRosterLibrary);
  if (roster == nullptr) return -1;
  out->makeCsvListFile = Get_LibraryFunction<Make_CSVListFile_fn>(roster, "Make_CSVListFile");
  const bool complete = out->sendMailEx != nullptr && out->checkMailServerEx != nullptr &&
                        out->winsockStart != nullptr && out->winsockClose != nullptr &&
                        out->makeCsvListFile != nullptr;
  return complete ? 0 : -1;
}

std::string MailerText() { return kMailerPrefix + ReadProductVersion(); }

std::vector<std::string> ReportRecipients(const std::string& recipients) {
  std::vector<std::string> pieces = SplitText(recipients, ';');
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  std::vector<std::string> addresses;
  for (const std::string& piece : pieces)
    if (piece.find('@') != std::string::npos) addresses.push_back(CutBytes(piece, kMaxMailText));
  return addresses;
}

MailFrame::MailFrame(const MailFunctions& mail) : mail_(mail) { mail_.winsockStart(); }
MailFrame::~MailFrame() { mail_.winsockClose(); }

int CheckMailServer(const MailFunctions& mail, const ReportMailSettings& s) {
  const int result = mail.checkMailServerEx(
      s.smtpServer.c_str(), s.port, kMailTimeoutSeconds, s.authenticationMethod, s.ntlmFlag,
      DomainArgument(s), s.user.c_str(), s.password.c_str(), nullptr, 0, 0, s.encryptionType,
      s.certificateFlag, 0, 0);
  return result == MAILKIT_OK ? 0 : -1;
}

int SendReportMail(const MailFunctions& mail, const ReportMailSettings& s,
                   const std::string& text) {
  // The working buffer the mail library may use for the encoded mail: three bytes a byte of
  // text, and room for the headers.
  const size_t size = (text.size() + 1) * 3 + 4096;
  if (size > static_cast<size_t>(INT_MAX) || text.size() > size) return -1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]());
  if (!buffer) return -1;
  std::copy(text.begin(), text.end(), buffer.get());
  for (const std::string& recipient : ReportRecipients(s.recipients)) {
    const std::string mailer = MailerText();  // the version is read anew for every mail
    // A refused mail is not reported: the next recipient still gets his.
    mail.sendMailEx(buffer.get(), s.subject.c_str(), recipient.c_str(), kSubjectLanguage,
                    s.smtpServer.c_str(), s.port, kMailTimeoutSeconds, s.sender.c_str(),
                    s.attachmentName.c_str(), static_cast<int>(size), s.authenticationMethod,
                    s.ntlmFlag, DomainArgument(s), s.user.c_str(), s.password.c_str(), nullptr,
                    0, 0, s.encryptionType, s.certificateFlag, 0, 0, mailer.c_str());
  }
  return 0;
}

}  // namespace jobledger
