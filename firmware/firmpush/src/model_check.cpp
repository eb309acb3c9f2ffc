/*
 * Walks the device's table of model texts over SNMP, first the count and then one request per
 * text, until one equals the wanted model; the first access that answers settles the result.
 */
#include "model_check.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/snmp_answer.h"
#include "upload_codes.h"

namespace firmpush {

int32_t CheckModelOverSnmp(DeviceSessions& sessions, const char* address, const char* model_text) {
  if (sessions.Accesses().empty()) return kMissing;
  const std::string model = model_text != nullptr ? model_text : "";
  for (const uint16_t access : sessions.Accesses()) {
    OidMessEntry count = ReadEntry(kModelCountOid);
    const int result = sessions.Exchange(access, SNMP_OP_GET, SNMP_FAMILY_IPV4, address, &count, 1);
    // Only silence leads to the next access; an error reply or an unusable count refuses at once.
    if (result == kSnmpNoAnswer) continue;
    if (result != kSnmpAnswered || count.type != SNMP_TYPE_INTEGER || count.number < 0)
      return kCheckRefused;
    // A count of 300 reads 256 texts; a count of 0 reads none and refuses.
    const int32_t texts = std::min(count.number, kMostModelTexts);
    for (int32_t n = 1; n <= texts; ++n) {
      char oid[sizeof OidMessEntry::oid];
      std::snprintf(oid, sizeof oid, kModelTextOidFormat, static_cast<int>(n));
      OidMessEntry text = ReadEntry(oid);
      if (sessions.Exchange(access, SNMP_OP_GET, SNMP_FAMILY_IPV4, address, &text, 1) != kSnmpAnswered ||
          text.type != SNMP_TYPE_OCTET_STRING)
        return kCheckRefused;
      const std::string_view found = common::AnswerValue(text);
      // Skipping empty answers keeps an empty model text from matching an empty table entry.
      if (!found.empty() && model == found) return kDone;
    }
    return kCheckRefused;
  }
  return kCheckRefused;
}

}  // namespace firmpush
