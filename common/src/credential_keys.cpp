#include "common/credential_keys.h"

#include "platform/registry.h"

namespace {

// Longer texts are no key texts anybody would set; they fall back to the built-in text.
constexpr size_t kMaxKeyTextLength = 255;

}  // namespace

std::string Read_CredentialKeyText(const CredentialKeySetting& setting) {
  std::string text;
  const std::string key = std::string(plat::kProductKey) + "\\" + kCredentialKeysSubkey;
  if (plat::RegGetString(plat::Hive::LocalMachine, key, setting.valueName, &text) != plat::kRegOk ||
      text.empty() || text.size() > kMaxKeyTextLength)
    return setting.builtIn;
  return text;
}
