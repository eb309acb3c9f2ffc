/*
 * Derives an SNMP profile's key from its name and a label that the registry can override. A change
 * to either gives another key, so data encrypted under the old one no longer decrypts.
 */
#include "profile_key.h"

#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "prefstore/snmp_profile.h"

namespace prefstore {

std::string ProfileKeyLabel() {
  std::string label;
  // A failed read and an empty value both fall back to the default label.
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kProfileKeyLabelValue,
                         &label) == plat::kRegOk &&
      !label.empty()) {
    return label;
  }
  return kDefaultProfileKeyLabel;
}

Md5Digest ProfileKey(const std::string& name, const std::string& label) {
  std::vector<uint8_t> material(label.begin(), label.end());
  const std::u16string wide = plat::ToUtf16(name);
  for (char16_t c : wide) {
    // The low byte goes first on any machine: "A" (0x0041) adds 41 00.
    material.push_back(uint8_t(c & 0xFF));
    material.push_back(uint8_t(c >> 8));
  }
  material.push_back(0);
  material.push_back(0);
  const Md5Digest name_digest = Md5Text(name.c_str());
  material.insert(material.end(), name_digest.begin(), name_digest.end());
  return Md5(material.data(), material.size());
}

}  // namespace prefstore
