// The five values that select a device's model file, and the per-process cache of the
// last model lookup.
#pragma once

#include <cstdint>
#include <string>

struct DeviceRecord;

namespace catalog {

inline constexpr size_t kIdentityTextChars = 255;

struct ModelIdentity {
  std::string idText;        // model identification text: "MID <code>[;FID ...]"
  std::string modelName;
  std::string firmwareText;  // empty when absent
  uint8_t kind = 0;
  std::string cardType;      // decimal network-card type code

  // Null texts count as empty; every text is cut to 255 characters.
  static ModelIdentity FromArgs(const char* id_text, const char* model_name,
                                const char* firmware_text, int kind, const char* card_type);
  static ModelIdentity FromRecord(const DeviceRecord& record);

  // The text after "MID ": up to the character before "FID " when that follows, else its
  // first 6 characters; empty without "MID ".
  std::string ModelCode() const;
  // The leading decimal number of the firmware text; 0 when it does not begin with a digit.
  double FirmwareNumber() const;
  // The card type text read as a decimal number.
  int64_t CardTypeCode() const;

  bool operator==(const ModelIdentity& other) const = default;
};

// Text of a fixed record slot, cut at its terminator or its slot size.
std::string SlotText(const char* slot, size_t slot_size);
// Copy of a text cut to 255 characters; null is empty.
std::string CutText(const char* text);

// The last model lookup of the process; read and written only under the catalog critical
// section.
struct ModelLookupCache {
  ModelIdentity identity;
  std::string path;        // empty: nothing cached
  std::string modelText;   // the model file's lines, each followed by CR LF; empty when not loaded
};
ModelLookupCache& ProcessModelCache();

}  // namespace catalog
