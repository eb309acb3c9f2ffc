/*
 * Builds paramtool's argument list, runs the program and turns its exit code into an outcome with
 * a matching message. Callers fill a RunTarget, pass it to CommandLine and hand the arguments to
 * RunParamtool together with the same target's secret. That pairing matters: the arguments only
 * announce a secret, and its digits travel separately through the program's input.
 */
#include "paramtool_engine_parts.h"

#include <algorithm>
#include <cstring>

#include "common/hex_text.h"
#include "common/scoped_library.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/process.h"
#include "platform/text.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace paramtool_parts {

namespace {

constexpr size_t kCommunitySize = 260;
constexpr size_t kLongestSecretBytes = 63;
// paramtool's end when a library it needs could not be loaded.
constexpr int kParamtoolLibraryMissing = -14;

}  // namespace

// Returned by reference so that SetParamtoolProgram can replace the name for later runs.
std::string& ParamtoolProgram() {
  static std::string program = "paramtool.exe";
  return program;
}

std::string ReadCommunity() {
  ScopedLibrary bridge("opsbridge.dll");
  auto names = bridge.Get<PFN_Get_CommunityNames>("Get_CommunityNames");
  // Zeroed first, so a bridge without the export gives an empty community.
  char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
  if (names != nullptr) names(kCommunitySize, write_community, kCommunitySize, read_community);
  return read_community;
}

std::vector<std::string> CommandLine(const char* mode, const std::string& file,
                                     const std::vector<std::string>& page_pieces,
                                     const RunTarget& target) {
  const DeviceRecord& r = *target.record;
  std::vector<std::string> args = {ParamtoolProgram(), mode, "-f", file};
  args.insert(args.end(), page_pieces.begin(), page_pieces.end());
  const std::string ipv4(r.ipAddress, strnlen(r.ipAddress, sizeof r.ipAddress));
  const std::string ipx(r.ipxAddress, strnlen(r.ipxAddress, sizeof r.ipxAddress));
  if (!ipv4.empty() && target.sendIpv4) args.insert(args.end(), {"-i", ipv4});
  if (!ipx.empty()) args.insert(args.end(), {"-ix", ipx});
  args.insert(args.end(), {"-m", std::to_string(r.deviceKind)});
  // The dash announces the secret without showing it in the argument list. RunParamtool supplies
  // the digits under the same condition, a secret that is not empty.
  if (!target.secretHex.empty()) args.insert(args.end(), {"-p", "-"});
  args.insert(args.end(), {"-l", std::to_string(CatalogLanguage())});
  args.push_back("-pro");
  if (!target.deviceId.empty()) args.insert(args.end(), {"-id", Narrow(target.deviceId, kDeviceIdChars)});
  return args;
}

std::string SecretHex(const std::string& ansi) {
  std::string hex;
  // Bytes past the 63rd are dropped, so the result has at most 126 digits.
  const size_t count = std::min(ansi.size(), kLongestSecretBytes);
  common::AppendHex(reinterpret_cast<const uint8_t*>(ansi.data()), count, &hex);
  return hex;
}

std::string PasswordSecret(const DeviceRecord& record, const std::u16string& password) {
  if (record.deviceKind != kKindMakerPrintServer) return {};
  return SecretHex(plat::FromUtf16(password));
}

// Blocks until the program ends. The failure code is written only once the program has started, so
// callers set their own starting value.
RunOutcome RunParamtool(const std::vector<std::string>& args, const std::string& secret_hex,
                        int* failure_code) {
  plat::ProcessHandle process;
  const int started = secret_hex.empty()
                          ? plat::StartProcess(args, &process, true)
                          : plat::StartProcessWithInput(args, secret_hex + "\n", &process, true);
  if (started != 0) return RunOutcome::kNotStarted;
  int exit_code = 0;
  if (failure_code != nullptr) *failure_code = kUnknownEnd;
  // The wait itself failed, so there is no exit code and the failure code stays kUnknownEnd.
  if (plat::WaitProcess(&process, -1, &exit_code) != 0) return RunOutcome::kFailed;
  if (exit_code == -1) return RunOutcome::kNoAnswer;
  // Exit code -1 has already been taken as no answer. Codes from -2 down to -999 are failures, so
  // -14 is passed on as the failure code, while 0 or any code outside that range counts as done.
  if (exit_code >= -999 && exit_code <= -2) {
    if (failure_code != nullptr) *failure_code = exit_code;
    return RunOutcome::kFailed;
  }
  return RunOutcome::kDone;
}

const char* ParamtoolFailureId(int code) {
  return code == kParamtoolLibraryMissing ? "PRO000000100" : "PRO000100121";
}
std::u16string ParamtoolFailureText(int code) {
  return winkit::FormatText(GetCatalogString(ParamtoolFailureId(code)), {code});
}
void ShowParamtoolFailure(int code) {
  winkit::ShowTextMessage(ParamtoolFailureText(code), winkit::MB_OK, ParamtoolFailureId(code));
}

}  // namespace paramtool_parts

void SetParamtoolProgram(const std::string& program) { paramtool_parts::ParamtoolProgram() = program; }

}  // namespace unitconf
