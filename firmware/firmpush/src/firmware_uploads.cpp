/*
 * Runs the three firmware loads as fixed sequences of library set-up, login or check, and
 * transfer. DeviceLink supplies the text form and the SNMP accesses, TftpLink the transfer
 * library, and both are locals that end with the call. The pulls finish with one SNMP request,
 * after which the device is to fetch its firmware itself; the pushes finish with a TFTP send. The
 * order of steps decides which error a caller sees when several things are wrong.
 */
#include "firmware_uploads.h"

#include <cstring>
#include <string>

#include "common/scoped_library.h"
#include "device_login.h"
#include "device_sessions.h"
#include "device_texts.h"
#include "firmware_file_check.h"
#include "model_check.h"
#include "pull_request.h"
#include "tftpsend/tftpsend_api.h"
#include "upload_codes.h"

namespace firmpush {

namespace {

constexpr int32_t kCheckModel = 1;

// What every SNMP-using call prepares: the device's text form and its accesses.
struct DeviceLink {
  DeviceTexts texts;
  DeviceSessions sessions;
  int Prepare(const char* device_id) {
    const int prepared = texts.Prepare(device_id);
    // The sessions are created only after the texts are ready, and the first failure is the code
    // returned.
    return prepared != kDone ? prepared : sessions.Create(device_id);
  }
};

PullTarget TargetOf(const PullOrder& order, int32_t device_kind) {
  PullTarget target;
  target.server_address = order.server_address;
  target.first_text = order.first_text;
  target.second_text = order.second_text;
  target.device_kind = device_kind;
  return target;
}

// The tftpsend library for one transfer; the socket library's end follows its start.
class TftpLink {
 public:
  TftpLink() : library_(TFTPSEND_LIBRARY) {}
  ~TftpLink() {
    // This runs before library_ is destroyed, so close_ still points into a loaded library.
    // Without a successful start there is nothing to end.
    if (started_) close_();
  }
  // A copy would call the socket end a second time for one start.
  TftpLink(const TftpLink&) = delete;
  TftpLink& operator=(const TftpLink&) = delete;

  template <class Function>
  Function Get(const char* name) const { return library_.Get<Function>(name); }
  bool Start() {
    const auto start = Get<PFN_WinsockStart>("WinsockStart");
    close_ = Get<PFN_WinsockClose>("WinsockClose");
    // Both exports are looked up before the start is called, so a start is never made that could
    // not be ended.
    started_ = start != nullptr && close_ != nullptr && start() != 0;
    return started_;
  }

 private:
  ScopedLibrary library_;
  PFN_WinsockClose close_ = nullptr;
  bool started_ = false;
};

}  // namespace

int32_t PullWithoutLogin(const char* address, int32_t device_kind, const PullOrder& order,
                         int32_t family, const char* device_id) {
  DeviceLink link;
  if (const int prepared = link.Prepare(device_id); prepared != kDone) return prepared;
  // This value is returned only if the access list is empty.
  int result = kMissing;
  for (const uint16_t access : link.sessions.Accesses()) {
    result = SendPullRequest(link.sessions, link.texts, access, address, family,
                             TargetOf(order, device_kind));
    // Any other result, an error reply included, moves on to the next access, so a failure reports
    // the last access tried and hides the earlier ones.
    if (result == kSnmpAnswered) break;
  }
  return result;
}

int32_t PushWithCheck(const char* address, int32_t device_kind, const char* model_text,
                      const char* remote_name, const char* file_path, const char* device_id,
                      int32_t check_kind) {
  TftpLink tftp;
  const auto send = tftp.Get<PFN_SendFirmware>("SendFirmware");
  // The export is looked up first, so a missing library refuses before any SNMP request or file
  // check.
  if (send == nullptr) return kPushRefused;
  if (check_kind == kCheckModel) {
    // Only the model check needs SNMP; the file check works without the device's libraries.
    DeviceLink link;
    if (link.Prepare(device_id) != kDone) return kPushRefused;
    if (CheckModelOverSnmp(link.sessions, address, model_text) != kDone) return kPushRefused;
  } else if (CheckFirmwareFile(file_path, device_kind, model_text) != kDone) {
    return kPushRefused;
  }
  // Sockets are started only once the check has passed.
  if (!tftp.Start()) return kPushRefused;
  return send(file_path, address, remote_name);
}

int32_t PullAfterLogin(const char* address, int32_t device_kind, const char* password,
                       const PullOrder& order, int32_t family, const char* device_id) {
  DeviceLink link;
  if (const int prepared = link.Prepare(device_id); prepared != kDone) return prepared;
  // DeviceLogin fills this in, and the pull then uses that access alone, with no fallback to
  // another.
  uint16_t access = 0;
  if (const int login = DeviceLogin(link.sessions, link.texts, address, family, password, &access);
      login != kDone)
    return login;
  const int result = SendPullRequest(link.sessions, link.texts, access, address, family,
                                     TargetOf(order, device_kind));
  if (result == kSnmpAnswered) return kDone;
  // The manager's results need translating: its error reply is 2, the same number as kNoAnswer. So
  // -1 becomes 2, while an error reply becomes 99.
  return result == kSnmpNoAnswer ? kNoAnswer : kMissing;
}

int32_t PushAfterLogin(const char* address, int32_t device_kind, const char* model_text,
                       const char* password, const char* file_path, const PushWatchPointers& watch,
                       const char* device_id, int32_t check_kind) {
  DeviceLink link;
  if (const int prepared = link.Prepare(device_id); prepared != kDone) return prepared;
  uint16_t access = 0;
  if (const int login = DeviceLogin(link.sessions, link.texts, address, SNMP_FAMILY_IPV4,
                                    password, &access);
      login != kDone)
    return login;
  if (check_kind == kCheckModel) {
    // The exemption needs an exact match and skips the model check altogether. A null text is not
    // exempt: the check treats it as empty, which matches no model.
    if (model_text == nullptr || std::strcmp(model_text, kUncheckedModel) != 0) {
      if (const int32_t checked = CheckModelOverSnmp(link.sessions, address, model_text);
          checked != kDone)
        return checked;
    }
  } else if (CheckFirmwareFile(file_path, device_kind, model_text) != kDone) {
    // The login has already succeeded here, so a wrong password is reported as 5 even when the
    // file would be refused too.
    return kCheckRefused;
  }
  // The transfer library is loaded last, so a missing one shows as 99 only after login and check
  // have passed.
  TftpLink tftp;
  const auto send = tftp.Get<PFN_SendFirmwarePUT>("SendFirmwarePUT");
  if (send == nullptr || !tftp.Start()) return kMissing;
  // The devices take their password as the name of the pushed file: it crosses the network
  // as it is (README.md says so) and is written nowhere else.
  const std::string remote_name = link.texts.ForDevice(password);
  return send(file_path, address, remote_name.c_str(), watch.cancel, watch.total, watch.sent);
}

}  // namespace firmpush
