#include "config_record_defaults.h"

#include <cstring>
#include <string>

#include "md5.h"
#include "platform/registry.h"

namespace prefstore {
namespace {

bool ParseHexDigest(const std::string& text, uint8_t out[16]) {
  if (text.size() != 32) return false;
  for (int i = 0; i < 16; ++i) {
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[i * 2 + k];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
      else return false;
    }
    out[i] = uint8_t(value);
  }
  return true;
}

void DefaultAdminDigest(uint8_t out[16]) {
  std::string text;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kDefaultAdminDigestValue,
                         &text) == plat::kRegOk &&
      ParseHexDigest(text, out)) {
    return;
  }
  const Md5Digest empty = Md5Text("");
  std::memcpy(out, empty.data(), 16);
}

template <size_t N>
bool EndsInside(const char (&text)[N], size_t limit = N) {
  return std::memchr(text, '\0', limit < N ? limit : N) != nullptr;
}

template <size_t N>
bool AllZero(const uint8_t (&bytes)[N]) {
  for (uint8_t b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

// The gaps between the fields, which every writer of the current format leaves zero.
bool GapsAreZero(const ConfigFileRecord& r) {
  return AllZero(r.zero41) && AllZero(r.zero570) && r.zero829 == 0 && AllZero(r.zero1344) &&
         AllZero(r.zero1617) && r.zero1645 == 0 && r.zero1650 == 0 && r.zero1652 == 0;
}

constexpr int32_t kLongestNetworkTimeout = 60;
constexpr int32_t kFirstFormatWithTimeout = 11;   // the 1.30 conversion sets it in format 10
constexpr size_t kLongestText = 255;

}  // namespace

bool IsSoundConfigRecord(const ConfigFileRecord& r) {
  if (r.formatNumber < 1) return false;
  // The proxy password field holds a protected value or a text of an older version; its
  // reader takes either without reading past the field.
  if (!EndsInside(r.proxyServer) || !EndsInside(r.proxyUser) ||
      !EndsInside(r.otherAgentAddress, kLongestText + 1)) {
    return false;
  }
  if (r.formatNumber >= kFirstFormatWithTimeout &&
      (r.networkTimeout < 0 || r.networkTimeout > kLongestNetworkTimeout)) {
    return false;
  }
  return r.formatNumber != kConfigFormatCurrent || GapsAreZero(r);
}

ConfigFileRecord DefaultConfigRecord() {
  ConfigFileRecord r;
  std::memset(&r, 0, sizeof r);
  const Md5Digest empty = Md5Text("");
  r.formatNumber = kConfigFormatCurrent;
  DefaultAdminDigest(r.adminPasswordDigest);
  r.adminPassRequestMask = -1;
  std::memcpy(r.filterZeroPasswordDigest, empty.data(), 16);
  r.discoveryMethod = kDefaultDiscoveryMethod;
  r.agentServerPort = kDefaultAgentPort;
  r.proxyPort = kDefaultProxyPort;
  r.otherAgentPort = kDefaultAgentPort;
  r.networkTimeout = kDefaultNetworkTimeout;
  std::memcpy(r.discoveryPasswordDigest, empty.data(), 16);
  r.ipBroadcastMode = 1;
  r.ipxBroadcastMode = 1;
  r.snmpV1V2cEnabled = 1;
  r.snmpV3Enabled = 0;
  r.refreshOnStartUp = 1;
  return r;
}

bool UpgradeConfigRecord(ConfigFileRecord* r) {
  const int32_t format = r->formatNumber;
  if (format >= kConfigFormatCurrent) return false;
  if (format < 11) {
    r->snmpV1V2cEnabled = 1;
    r->snmpV3Enabled = 0;
    r->currentSnmpProfile = 0;
  }
  if (format == 12) {
    r->refreshOnStartUp = r->autoRefreshOn == 0 ? 1 : 0;
    r->zero1650 = 0;
    r->zero1652 = 0;
    r->lastRefreshAllTime = 0;
  }
  if (format < 12) {
    // The int32 at 1648 becomes 1: automatic refresh on, refresh on start-up off.
    r->autoRefreshOn = 1;
    r->refreshOnStartUp = 0;
    r->zero1650 = 0;
    r->zero1652 = 0;
    r->lastRefreshAllTime = 0;
  }
  // What older layouts left unset in the current one: the gaps between the fields are zero,
  // and a network time-out (set by the 1.30 conversion) is one the store could have written.
  std::memset(r->zero41, 0, sizeof r->zero41);
  std::memset(r->zero570, 0, sizeof r->zero570);
  r->zero829 = 0;
  std::memset(r->zero1344, 0, sizeof r->zero1344);
  std::memset(r->zero1617, 0, sizeof r->zero1617);
  r->zero1645 = 0;
  if (r->networkTimeout < 0 || r->networkTimeout > kLongestNetworkTimeout) {
    r->networkTimeout = kDefaultNetworkTimeout;
  }
  r->formatNumber = kConfigFormatCurrent;
  return true;
}

void ApplyVersion130Fixes(ConfigFileRecord* r, int minor) {
  if (minor < 30) {
    r->ipBroadcastMode = 1;
    r->ipxBroadcastMode = 1;
  }
  if (minor < 22) {
    const Md5Digest empty = Md5Text("");
    std::memcpy(r->discoveryPasswordDigest, empty.data(), 16);
    r->discoveryPasswordOn = 0;
  }
  if (minor < 14) r->networkTimeout = kDefaultNetworkTimeout;
  if (minor < 10) {
    r->otherAgentOn = 0;
    r->otherAgentPort = kDefaultAgentPort;
    std::memset(r->otherAgentAddress, 0, sizeof r->otherAgentAddress);
    r->viewOnlyMode = 0;
    r->sortColumnId = 0;
  }
}

}  // namespace prefstore
