#include "check_run.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "app_log.h"
#include "common/interface_mac.h"
#include "common/mail_password_placeholder.h"
#include "common/message_manager.h"
#include "condition_rules.h"
#include "device_reading.h"
#include "device_snmp.h"
#include "device_states.h"
#include "mail_compose.h"
#include "mail_queue.h"
#include "oid_manager.h"
#include "registry_settings.h"
#include "snmp_binding/interface_answer.h"
#include "wildcard.h"

namespace alertcore {
namespace {

constexpr char kSerialOid[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.1.0";
constexpr char kCategoryOid[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.58.1.1.2.1";
constexpr char kStatusOid[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.8.0";
constexpr char kLevelsOid[] = "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.20.0";
constexpr size_t kSerialKeyLength = 15;
constexpr int32_t kSleepCode = 40000;
constexpr int32_t kReadyCode = 10001;
constexpr int32_t kCategoryErrorReply = -4;
constexpr int32_t kCategoryFailed = -2;
constexpr int kServerCheckTries = 2;
constexpr int kSendTries = 2;

// A password placeholder stands for no password at all.
const char* Password(const std::string& stored) {
  return stored == kMailPasswordPlaceholder ? "" : stored.c_str();
}

struct DeviceTask {
  int32_t recordIndex;
  DeviceStatusRecord* record;
  int32_t code;
  std::string text;
};

// What the workers of one recipient share; they write nothing of it but their own records,
// the claim counter and the queue.
struct CheckContext {
  const NotificationSettings* settings;
  const NotificationAdmin* admin;
  int32_t adminIndex;
  std::vector<DeviceTask> tasks;
  std::atomic<size_t> claimed{0};
  const SnmpManagerBinding* binding;
  int waitSeconds;
  int32_t checkTime;
  MailQueue* queue;
};

// The versions rosterlib names for the device (1 community, 3 SNMPv3), in order.
std::vector<int> AccessVersions(const CheckContext& c, const std::string& key) {
  std::vector<int> versions;
  const Get_ConnectVersion_fn connect = c.settings->libraries().list.getConnectVersion;
  if (connect == nullptr) return versions;
  int32_t first = 0, second = 0;
  uint8_t v1 = c.binding->CommunityEnabled() ? 1 : 0;
  uint8_t v3 = c.binding->V3Enabled() ? 1 : 0;
  uint8_t profile[120];
  std::memcpy(profile, c.binding->ProfileBlock() + kSnmpV3SettingsOffset, sizeof profile);
  if (connect(key.c_str(), &first, &second, profile, &v1, &v3, 1) != 0) return versions;
  for (int32_t v : {first, second})
    if (v == kSnmpVersion1 || v == kSnmpVersion3) versions.push_back(v);
  return versions;
}

// The serial number as the DeviceKey carries it: left-padded with '0' to 15 characters, or
// its first 15.
std::string SerialKeyPart(const std::string& serial) {
  if (serial.size() >= kSerialKeyLength) return serial.substr(0, kSerialKeyLength);
  return std::string(kSerialKeyLength - serial.size(), '0') + serial;
}

class DeviceCheck {
 public:
  DeviceCheck(CheckContext& c, DeviceTask& task, const AppLogWriter& log)
      : c_(c), task_(task), record_(*task.record), log_(log), snmp_(*c.binding, c.waitSeconds) {}

  void Run() {
    log_.Info("DevID: " + record_.key + " is " + task_.text);
    ReadAddress();
    versions_ = AccessVersions(c_, record_.key);
    if (!IdentityMatches()) return;
    DecideGroup();
    DeviceReading reading;
    if (!ReadStatus(&reading)) return;
    ApplyRules(reading);
  }

 private:
  void ReadAddress() {
    char mac[13] = {}, ip[16] = {}, ipx[22] = {};
    uint8_t kind = 0;
    const Get_DeviceAddressFromID_fn get = c_.settings->libraries().list.getAddress;
    if (get != nullptr && get(record_.key.c_str(), mac, ip, ipx, &kind) >= 0)
      address_.assign(ip, strnlen(ip, sizeof ip - 1));
  }

  // The device that answers at the address must be the listed one.
  bool IdentityMatches() {
    std::string serial, mac;
    for (int version : versions_) {
      if (!serial.empty() || !mac.empty()) break;
      OidMessEntry entry;
      if (snmp_.Get(version, address_.c_str(), kSerialOid, &entry, Retry::kWhileNegative) == kReadOk)
        serial = OctetText(entry);
      mac = ReadMac(version);
    }
    const std::string& key = record_.key;
    if (serial.empty() && mac.empty()) {
      log_.Warn("devid: " + key + " is conncetion error.");
      return false;
    }
    if (serial.empty() || key.compare(0, kSerialKeyLength, SerialKeyPart(serial)) != 0) {
      log_.Warn("Not Match. serial: " + serial + " devid: " + key);
      return false;
    }
    if (mac.empty() || key.find(mac) != kSerialKeyLength) {
      log_.Warn("Not Match. macAddress: " + mac + " devid: " + key);
      return false;
    }
    return true;
  }

  // The MAC as discovery and the status check find it (behind a loopback interface 1 too);
  // empty when the device has none or does not answer.
  std::string ReadMac(int version) {
    auto get = [&](const char* oid) {
      OidMessEntry entry;
      const int result = snmp_.Get(version, address_.c_str(), oid, &entry, Retry::kWhileNegative);
      if (result == kReadOk) return InterfaceValueOf(entry);
      common::InterfaceAnswer failed;
      failed.kind = result == kNoAnswer || result == kRequestFailed ? common::InterfaceAnswer::Kind::kNoAnswer
                                                                    : common::InterfaceAnswer::Kind::kErrorReply;
      return failed;
    };
    uint8_t mac[common::kMacBytes] = {};
    return common::ReadInterfaceMac(get, mac) == common::MacRead::kFound ? common::MacDigits(mac) : "";
  }

  int32_t ReadCategory() {
    if (address_.empty()) return -1;
    int32_t category = -1;
    for (int version : versions_) {
      OidMessEntry entry;
      const int result = snmp_.Get(version, address_.c_str(), kCategoryOid, &entry, Retry::kWhileNegative);
      if (result == kReadOk && entry.type == SNMP_TYPE_INTEGER) {
        category = entry.number;
      } else if (version == kSnmpVersion3 && result == kErrorReply) {
        category = kCategoryErrorReply;
      } else {
        category = kCategoryFailed;
      }
      if ((category >= 0 && category <= kKindCount) || category == kCategoryErrorReply) break;
    }
    return category;
  }

  void DecideGroup() {
    int32_t code = task_.code;
    if (!c_.admin->noSleepRestoration && (code == kSleepCode || code == kReadyCode)) code = kReadyCode;
    const int mapped = GroupOfCategory(ReadCategory());
    std::string message_id;
    int group = mapped;
    if (mapped >= 1) {
      message_id = c_.settings->groups().MessageId(mapped);
    } else {
      group = c_.settings->groups().FindGroup(code, &message_id);
    }
    if (c_.admin->ignoreErrors) {
      for (const std::string& pattern : c_.admin->ignoredErrors) {
        if (MatchWildcard(task_.text, pattern)) {
          group = kNoGroup;
          message_id.clear();
          break;
        }
      }
    }
    record_.currentGroup = group;
    record_.currentMessageId = message_id;
  }

  // One object over the first version that gives an answer or an error reply.
  int ReadObject(const char* oid, OidMessEntry* entry) {
    int result = kRequestFailed;
    for (int version : versions_) {
      result = snmp_.Get(version, address_.c_str(), oid, entry, Retry::kAfterNoAnswer);
      if (result == kReadOk || result == kErrorReply) break;
    }
    return result;
  }

  // false when the device's state cannot be had (the record keeps its state).
  bool ReadStatus(DeviceReading* reading) {
    if (address_.empty()) return false;
    OidMessEntry status;
    const int result = ReadObject(kStatusOid, &status);
    if (result == kErrorReply) return true;   // evaluated without readings
    if (result != kReadOk) return false;
    const std::string value = OctetText(status);
    const StatusInformation info =
        ParseStatusInformation(reinterpret_cast<const uint8_t*>(value.data()), value.size());
    if (info.consumableColours == 1 || info.consumableColours == kColourCount) {
      OidMessEntry levels;
      const int read = ReadObject(kLevelsOid, &levels);
      if (read != kReadOk && read != kErrorReply) return false;
      const std::string bytes = read == kReadOk ? OctetText(levels) : "";
      TakeConsumables(info, read == kReadOk ? reinterpret_cast<const uint8_t*>(bytes.data()) : nullptr,
                      bytes.size(), reading);
    } else {
      TakeConsumables(info, nullptr, 0, reading);
    }
    const RegistrySettings& registry = c_.settings->registry();
    TakeUnits(info, registry.laserThreshold, registry.fuserThreshold, reading);
    return true;
  }

  void ApplyRules(const DeviceReading& reading) {
    RuleSettings rules;
    rules.restorationMail = c_.admin->restorationMail;
    rules.kinds = &c_.admin->kinds;
    rules.replaceCountCheck = c_.settings->registry().replaceCountCheck;
    rules.drumOnce = c_.settings->registry().drumOnce;
    for (const MailRequest& request : EvaluateRules(&record_, reading, rules, c_.checkTime)) {
      ComposeInput input;
      input.request = request;
      input.deviceKey = record_.key;
      input.recordIndex = task_.recordIndex;
      input.adminIndex = c_.adminIndex;
      input.messageId = c_.settings->groups().MessageId(request.kind);
      input.language = c_.admin->language;
      input.notificationUrl = c_.admin->notificationUrl;
      input.addTitleSerial = c_.settings->registry().addTitleSerial;
      input.checkTime = c_.checkTime;
      MailQueueRecord mail;
      // A mail that cannot be composed or queued keeps its state: it is asked for again.
      if (ComposeMail(input, c_.settings->libraries().list, log_, &mail)) c_.queue->Append(mail);
    }
  }

  CheckContext& c_;
  DeviceTask& task_;
  DeviceStatusRecord& record_;
  const AppLogWriter& log_;
  DeviceSnmp snmp_;
  std::string address_;
  std::vector<int> versions_;
};

void CheckDeviceWorker(CheckContext* c) {
  const AppLogWriter log = InstallationLog();
  for (;;) {
    const size_t index = c->claimed.fetch_add(1);
    if (index >= c->tasks.size()) return;
    // Nothing may leave a worker thread; a device whose check failed keeps its state.
    try {
      DeviceCheck(*c, c->tasks[index], log).Run();
    } catch (...) {
      log.Warn("devid: " + c->tasks[index].record->key + " could not be checked.");
    }
  }
}

// Brings the records in line with the filter's devices: records of devices that left are
// dropped, new devices get a record, in file order.
void MatchRecords(NotificationAdmin* admin, const std::vector<DeviceState>& states) {
  std::unordered_set<std::string> listed;
  for (const DeviceState& s : states) listed.insert(s.key);
  std::vector<DeviceStatusRecord>& records = admin->devices;
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](const DeviceStatusRecord& r) { return listed.count(r.key) == 0; }),
                records.end());
  std::unordered_set<std::string> known;
  for (const DeviceStatusRecord& r : records) known.insert(r.key);
  for (const DeviceState& s : states) {
    if (!known.insert(s.key).second) continue;
    DeviceStatusRecord record;
    record.key = s.key;
    records.push_back(std::move(record));
  }
}

void CheckAdminDevices(NotificationSettings* settings, NotificationAdmin* admin, int32_t index,
                       MailQueue* queue) {
  if (!admin->sendMailMode) return;
  std::vector<DeviceState> states;
  int32_t stamp = 0;
  if (ReadDeviceStates(settings->libraries().list, settings->folder(), admin->filterName, &states,
                       &stamp) != 0 ||
      settings->mail().smtpServer.empty() || states.empty())
    return;
  MatchRecords(admin, states);

  auto context = std::make_unique<CheckContext>();
  std::unordered_map<std::string, const DeviceState*> by_key;
  for (const DeviceState& s : states) by_key.emplace(s.key, &s);
  for (size_t i = 0; i < admin->devices.size(); ++i) {
    DeviceStatusRecord& record = admin->devices[i];
    const DeviceState* state = by_key.at(record.key);
    context->tasks.push_back(DeviceTask{static_cast<int32_t>(i), &record, state->code, state->text});
  }

  SnmpManagerBinding binding;
  if (binding.Load() != 0 || binding.ReadCurrentProfile() != 0 || binding.ReadProtocol() != 0 ||
      binding.WinSNMPStartupMG == nullptr || binding.WinSNMPStartupMG() == 0)
    return;
  context->settings = settings;
  context->admin = admin;
  context->adminIndex = index;
  context->binding = &binding;
  context->waitSeconds = settings->libraries().SnmpWaitSeconds();
  context->checkTime = stamp;
  context->queue = queue;

  MessageManager_Init(admin->language);
  const size_t workers = std::min<size_t>(context->tasks.size(), kMaxWorkers);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < workers; ++i) threads.emplace_back(CheckDeviceWorker, context.get());
  for (std::thread& t : threads) t.join();
  MessageManager_Exit();
  binding.WinSNMPCleanupMG();
}

// The mail server must accept the settings before anything is read or sent.
bool ServerAnswers(const MailSettings& m, const MailLibrary& mail) {
  if (mail.checkServer == nullptr || mail.winsockStart == nullptr || mail.winsockClose == nullptr)
    return false;
  const std::string* user = nullptr;
  const std::string* password = nullptr;
  if (m.authMethod == 1) {
    user = &m.smtpUser;
    password = &m.smtpPassword;
  } else if (m.authMethod == 2) {
    user = &m.popUser;
    password = &m.popPassword;
  }
  mail.winsockStart();
  bool answered = false;
  for (int attempt = 0; attempt < kServerCheckTries && !answered; ++attempt) {
    answered = mail.checkServer(m.smtpServer.c_str(), m.smtpPort, kMailTimeoutSeconds, m.authMethod,
                                m.ntlm, m.ntlm != 0 ? m.ntlmDomain.c_str() : "",
                                user != nullptr ? user->c_str() : "",
                                password != nullptr ? Password(*password) : "", m.popServer.c_str(),
                                m.popPort, m.apop, m.smtpEncryption, m.smtpCertificateCheck,
                                m.popEncryption, m.popCertificateCheck) == 0;
  }
  mail.winsockClose();
  return answered;
}

// Failures of one mail, not of the session: the server refused its recipient or its
// message, or the mail library refused one of its texts before sending.
bool RefusesThisMailOnly(int result) {
  return result == MAILKIT_E_RECIPIENT_REFUSED || result == MAILKIT_E_MESSAGE_REFUSED ||
         result == MAILKIT_E_ARGUMENT;
}

void SendQueuedMails(NotificationSettings* settings, MailQueue* queue) {
  const long records = queue->Rewind();
  if (records <= 0) return;
  const MailSettings& m = settings->mail();
  const MailLibrary& mail = settings->libraries().mail;
  if (mail.openConnection == nullptr || mail.sendSingle == nullptr || mail.closeConnection == nullptr)
    return;
  const bool smtp_auth = m.authMethod == 1;
  const std::string& user = smtp_auth ? m.smtpUser : m.popUser;
  const std::string& password = smtp_auth ? m.smtpPassword : m.popPassword;
  const int opened = mail.openConnection(
      m.smtpServer.c_str(), m.smtpPort, kMailTimeoutSeconds, m.sender.c_str(), m.authMethod, m.ntlm,
      m.ntlmDomain.c_str(), user.c_str(), Password(password), m.popServer.c_str(), m.popPort, m.apop,
      m.smtpEncryption, m.smtpCertificateCheck, m.popEncryption, m.popCertificateCheck);
  if (opened == 0) {
    const std::string mailer = MailerText();
    MailQueueRecord record;
    for (long i = 0; i < records && queue->Next(&record); ++i) {
      NotificationAdmin* admin = settings->Admin(record.adminIndex);
      if (admin == nullptr) continue;
      record.subject[sizeof record.subject - 1] = '\0';
      record.body[sizeof record.body - 1] = '\0';
      int result = -1;
      for (int attempt = 0; attempt < kSendTries && result != 0; ++attempt) {
        result = mail.sendSingle(record.body, record.subject, admin->mailAddress.c_str(), admin->language,
                                 nullptr, static_cast<int>(kQueueBodySize), mailer.c_str());
      }
      // A mail that fails twice keeps its state and is asked for again at the next check. Only
      // a failure of the session stops the sending of the rest; a refused recipient (or
      // message) concerns this mail alone, and the others still go out.
      if (result != 0 && !RefusesThisMailOnly(result)) break;
      if (result != 0) continue;
      if (record.recordIndex >= 0 && static_cast<size_t>(record.recordIndex) < admin->devices.size())
        ApplySentMail(&admin->devices[record.recordIndex], admin->kinds, record.mode, record.kind,
                      record.subkind, record.colour, record.checkTime);
    }
  }
  mail.closeConnection();
}

}  // namespace

int GroupOfCategory(int32_t category) {
  if (category < 1 || category > kKindCount) return kNoGroup;
  switch (category) {
    case 5: return 6;
    case 6: return 7;
    case 7: return 8;
    case 8: return 9;
    case 9: return 5;
    default: return category;
  }
}

void RunCheck(NotificationSettings* settings) {
  const MailSettings& m = settings->mail();
  const MailLibrary& mail = settings->libraries().mail;
  if (m.smtpServer.empty()) return;
  MailQueue queue;
  if (!queue.ok() || !ServerAnswers(m, mail)) return;
  mail.winsockStart();
  // The OID catalogue is kept in shared memory while some process holds it; holding it for
  // the run spares every library the device list store loads for a device from parsing the
  // catalogue files again.
  const catalog::OidManager catalogue;
  // With the drum-once option every drum mail is sent once for the run (the merge on save
  // puts each recipient's stored setting back).
  if (settings->registry().drumOnce)
    for (const auto& admin : settings->admins()) admin->kinds[5].sendOnce = true;
  auto& admins = settings->admins();
  for (size_t i = 0; i < admins.size(); ++i)
    CheckAdminDevices(settings, admins[i].get(), static_cast<int32_t>(i), &queue);
  SendQueuedMails(settings, &queue);
  mail.winsockClose();
}

}  // namespace alertcore
