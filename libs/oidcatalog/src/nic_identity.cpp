/*
 * Builds the identity for network-card and wireless file choices and reads its card type and MIB
 * version from the stored texts on demand, beside the two caches that remember the last choice of
 * each sort.
 */
#include "nic_identity.h"

#include "common/number_text.h"
#include "model_identity.h"
#include "version_range.h"

namespace catalog {

NicIdentity NicIdentity::FromArgs(const char* description, const char* card_text,
                                  const char* version_text, int kind) {
  NicIdentity identity;
  identity.description = CutText(description);
  identity.cardText = CutText(card_text);
  identity.versionText = CutText(version_text);
  identity.kind = static_cast<uint8_t>(kind);
  return identity;
}

int NicIdentity::CardTypeCode() const { return Parse_Number6(cardText.c_str()); }

double NicIdentity::MibVersion() const { return LeadingVersion(versionText.c_str()); }

NicLookupCache& ProcessNicCache() {
  static NicLookupCache cache;
  return cache;
}

NicLookupCache& ProcessWncCache() {
  // A separate object from the network-card cache, so a wireless lookup does not displace the last
  // card choice.
  static NicLookupCache cache;
  return cache;
}

}  // namespace catalog
