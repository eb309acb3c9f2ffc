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

}  // namespace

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
