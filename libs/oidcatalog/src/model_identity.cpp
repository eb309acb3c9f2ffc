/*
 * Builds the identity by which a model file is chosen, from loose arguments or from a device
 * record, and derives the code and numbers the search uses. Both builders cap their texts at the
 * same 255 characters, so the same device compares equal in the lookup cache whichever way it came
 * in.
 */
#include "model_identity.h"

#include <cstring>

#include "common/device_record.h"
#include "common/number_text.h"
#include "version_range.h"

namespace catalog {

std::string SlotText(const char* slot, size_t slot_size) {
  // strnlen stops at the slot size, so a slot filled to its last byte needs no terminator.
  return std::string(slot, strnlen(slot, slot_size));
}

std::string CutText(const char* text) {
  if (!text) return std::string();
  return std::string(text, strnlen(text, kIdentityTextChars));
}

ModelIdentity ModelIdentity::FromArgs(const char* id_text, const char* model_name,
                                      const char* firmware_text, int kind,
                                      const char* card_type) {
  ModelIdentity identity;
  identity.idText = CutText(id_text);
  identity.modelName = CutText(model_name);
  identity.firmwareText = CutText(firmware_text);
  identity.kind = static_cast<uint8_t>(kind);
  identity.cardType = CutText(card_type);
  return identity;
}

ModelIdentity ModelIdentity::FromRecord(const DeviceRecord& record) {
  ModelIdentity identity;
  identity.idText = SlotText(record.descriptionText, kIdentityTextChars);
  identity.modelName = SlotText(record.modelName, kIdentityTextChars);
  identity.firmwareText = SlotText(record.itemText5018, kIdentityTextChars);
  identity.kind = record.deviceKind;
  identity.cardType = SlotText(record.nicText, kIdentityTextChars);
  return identity;
}

std::string ModelIdentity::ModelCode() const {
  size_t mid = idText.find("MID ");
  if (mid == std::string::npos) return std::string();
  // Skips the four characters of "MID ".
  size_t start = mid + 4;
  size_t fid = idText.find("FID ", start);
  if (fid == std::string::npos) return idText.substr(start, 6);
  // The code ends before the separator that stands in front of "FID ".
  if (fid < start + 1) return std::string();
  // In "MID ABCDEF;FID 1" start is 4 and fid is 11, so 6 characters are taken: "ABCDEF". With "FID
  // " directly at start the unsigned length would wrap round, which the test above prevents.
  return idText.substr(start, fid - 1 - start);
}

double ModelIdentity::FirmwareNumber() const { return LeadingVersion(firmwareText.c_str()); }

int64_t ModelIdentity::CardTypeCode() const { return Parse_Number11(cardType.c_str()); }

ModelLookupCache& ProcessModelCache() {
  // Made on the first call and shared by all threads; this function takes no lock itself.
  static ModelLookupCache cache;
  return cache;
}

}  // namespace catalog
