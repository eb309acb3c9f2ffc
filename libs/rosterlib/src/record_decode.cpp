/*
 * Turns the answers of a poll into the fields of a DeviceRecord. Positions are rows of
 * kPollItemTable, so the short request types do not fit here. ClearRequestedFields empties what
 * the poll is about to renew, UpdateCharsetChoice works out whether the device's texts are UTF-8,
 * and DecodeAnswers, which takes such a flag, runs the decoders group by group. Clearing has to
 * come first, since it would wipe what the other two store. The record's deviceKind must be set
 * beforehand, because several decoders choose their source by it.
 */
#include "record_decode.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "common/flag_array.h"
#include "common/interface_mac.h"
#include "common/ip_text.h"
#include "common/number_text.h"
#include "counted_number.h"
#include "textconv_link.h"

namespace {

constexpr size_t kTextMax = 255;

// Copies value bytes (at most limit) into a slot and ends the text after them.
template <size_t N>
void CopyValue(char (&slot)[N], std::string_view value, size_t limit = kTextMax) {
  // The value is cut to the caller's limit and then to the slot less one byte, which keeps room
  // for the terminator. Bytes behind the terminator keep their old content; ClearSlot is there for
  // where that matters.
  size_t n = value.size();
  if (n > limit) n = limit;
  if (n > N - 1) n = N - 1;
  std::memcpy(slot, value.data(), n);
  slot[n] = '\0';
}

template <size_t N>
void ClearSlot(char (&slot)[N]) {
  std::memset(slot, 0, N);
}

template <size_t N>
void Convert(char (&slot)[N], bool utf8) {
  if (utf8) ConvertUtf8ToAnsi(slot, N);
}

// A value without a line feed is returned whole, and one that starts with a line feed gives an
// empty view.
std::string_view CutAtLineFeed(std::string_view value) {
  size_t lf = value.find('\n');
  return lf == std::string_view::npos ? value : value.substr(0, lf);
}

// The first of the positions that answered with a value (it must also be requested).
int FirstAnswered(const PollView& poll, std::initializer_list<int> positions) {
  for (int p : positions) {
    // The first position with an answer decides: if it was not requested, the search ends with -1
    // instead of trying the later ones.
    if (poll.Answered(p)) return poll.Requested(p) ? p : -1;
  }
  return -1;
}

// Both parsers need a terminated string, which a view of the value buffer does not promise, hence
// the copy made by Text. StandardNumber gives 0 for a text that does not start with a number.
int64_t Number11(const PollView& poll, int p) { return Parse_Number11(poll.Text(p).c_str()); }
int32_t StandardNumber(const PollView& poll, int p) { return std::atoi(poll.Text(p).c_str()); }

void DecodeSerial(const PollView& poll, bool utf8, DeviceRecord* r) {
  if (!poll.Usable(0)) return;
  CopyValue(r->serialNumber, poll.Value(0), 15);
  Convert(r->serialNumber, utf8);
}

}  // namespace

// Judges by this poll alone, whereas DecodeMac goes by the byte stored in the record.
bool FirstInterfaceIsLoopback(const PollView& poll) {
  return poll.Usable(123) && poll.Length(123) <= 3 && Number11(poll, 123) == common::kSoftwareLoopbackType;
}

namespace {

void DecodeInterfaceByte(const PollView& poll, DeviceRecord* r) {
  if (poll.Usable(123) && poll.Length(123) <= 3) {
    r->interfaceByte = static_cast<uint8_t>(Number11(poll, 123));
  }
}

// The print server's MAC; interface 2's behind a loopback interface 1 (another maker's
// device, or the maker's whose interface 1 has no address: every identity check finds it
// there too); interface 1's.
void DecodeMac(const PollView& poll, DeviceRecord* r) {
  int chosen = -1;
  // DecodeInterfaceByte has just renewed the byte if position 123 gave a usable answer; otherwise
  // the one already in the record counts. It must therefore run before this method.
  const bool behind_loopback = poll.Answered(16) && r->interfaceByte == common::kSoftwareLoopbackType;
  if (poll.Answered(17)) {
    chosen = 17;
  } else if (behind_loopback && (r->deviceKind != kKindMaker || !poll.Answered(1))) {
    chosen = 16;
  } else if (poll.Answered(1)) {
    chosen = 1;
  }
  // No other position is tried when the chosen one was not requested; the record then keeps its
  // MAC.
  if (chosen < 0 || !poll.Requested(chosen)) return;
  std::string_view mac = poll.Value(chosen);
  // An answer shorter than six bytes replaces the leading bytes alone; the rest stay as they were,
  // which is zero after ClearRequestedFields.
  std::memcpy(r->macAddress, mac.data(), mac.size() < 6 ? mac.size() : 6);
}

// The card's address object is an IpAddress, which the SNMP manager hands over as its four
// raw bytes. The record keeps dotted text, so those bytes are written out first; a dotted
// text has at least seven characters, so a four-byte value can only be the raw form.
std::string AddressText(std::string_view value) {
  if (value.size() != 4) return std::string(value);
  char text[kIPv4TextSize];
  Format_IPv4(reinterpret_cast<const uint8_t*>(value.data()), text, sizeof text);
  return text;
}

void DecodeAddress(const PollView& poll, uint16_t access_kind, DeviceRecord* r) {
  if (!poll.Usable(2)) return;
  const std::string text = AddressText(poll.Value(2));
  uint8_t parsed[4];
  // A text that is no IPv4 address changes neither ipAddress nor readAccess, so the access kind
  // stays with the address it was stored for.
  if (Parse_IPv4(text.c_str(), parsed) != 0) return;
  CopyValue(r->ipAddress, std::string_view(text), 15);
  r->readAccess = access_kind;
}

void DecodeNodeName(const PollView& poll, bool utf8, DeviceRecord* r) {
  // Position 3 has the last word whenever it carries no error, even when empty, which clears the
  // name. Position 26 is consulted just when position 3 has an error.
  if (poll.Error(3) == 0) {
    if (!poll.Requested(3)) return;
    if (poll.Length(3) > 0) {
      CopyValue(r->nodeName, poll.Value(3));
    } else {
      ClearSlot(r->nodeName);
    }
  } else if (poll.Usable(26)) {
    // Usable guarantees at least one byte, so value[0] exists. As signed char, bytes from 0x80 up
    // are negative and pass the same test as blanks and control characters; a single byte is
    // dropped.
    std::string_view value = poll.Value(26);
    // A leading blank, control character or byte of 0x80 and above is not part of the name.
    if (static_cast<signed char>(value[0]) <= 32) value.remove_prefix(1);
    CopyValue(r->nodeName, value);
  } else {
    // Nothing new was stored, so the conversion below is skipped: the name kept in the slot may
    // already have been converted.
    return;
  }
  Convert(r->nodeName, utf8);
}

void DecodeNicText(const PollView& poll, DeviceRecord* r) {
  // For this kind the card's text comes from DecodeDescription; storing it from two places would
  // let one overwrite the other.
  if (r->deviceKind == kKindVendor11) return;
  if (poll.Usable(27)) {
    CopyValue(r->nicText, poll.Value(27));
  } else if (poll.Usable(4)) {
    CopyValue(r->nicText, poll.Value(4));
  }
}

template <size_t N>
void DecodeStatusLine(const PollView& poll, std::initializer_list<int> positions, bool utf8,
                      char (&slot)[N]) {
  int p = FirstAnswered(poll, positions);
  if (p < 0) return;
  CopyValue(slot, CutAtLineFeed(poll.Value(p)));
  Convert(slot, utf8);
}

void DecodeModelName(const PollView& poll, bool utf8, DeviceRecord* r) {
  int p = FirstAnswered(poll, {23, 7, 24, 25});
  if (p < 0) return;
  // When the parser returns false, modelName is unchanged and must not be converted again. Text
  // from position 23 is stored without conversion.
  if (ParseDeviceIdString(poll.Value(p), r->modelName) && p != 23) Convert(r->modelName, utf8);
}

// Kind 3 descriptions are comma-separated: the network card is the third field, the
// firmware follows the fourth comma and a blank.
void DecodeDescription(const PollView& poll, bool utf8, DeviceRecord* r) {
  if (!poll.Usable(8)) return;
  std::string_view value = poll.Value(8);
  if (r->deviceKind != kKindVendor11) {
    CopyValue(r->descriptionText, value);
    Convert(r->descriptionText, utf8);
    return;
  }
  if (value.size() >= 255) return;
  size_t commas[4];
  int found = 0;
  // For "a,b,card,d, 1.2,x" the commas found are at 1, 3, 8 and 10. The card is the 4 bytes from
  // offset 4, "card"; the byte at 11 is a blank, so the firmware starts at 12 and ends before the
  // next comma, giving "1.2".
  for (size_t i = 0; i < value.size() && found < 4; ++i) {
    if (value[i] == ',') commas[found++] = i;
  }
  // Three commas are enough to delimit the card; the firmware needs the fourth as well, and
  // without it the old version stays.
  if (found < 3) return;
  ClearSlot(r->nicText);
  CopyValue(r->nicText, value.substr(commas[1] + 1, commas[2] - commas[1] - 1));
  if (found == 4 && commas[3] + 1 < value.size() && value[commas[3] + 1] == ' ') {
    std::string_view rest = value.substr(commas[3] + 2);
    ClearSlot(r->firmwareVersion);
    // Without a further comma, find returns npos and substr takes the whole remainder.
    CopyValue(r->firmwareVersion, rest.substr(0, rest.find(',')));
  }
  Convert(r->firmwareVersion, utf8);
}

void DecodeFirmware(const PollView& poll, bool utf8, DeviceRecord* r) {
  // DecodeDescription, which runs earlier, has already set the firmware of this kind.
  if (r->deviceKind == kKindVendor11) return;
  for (int p : {142, 10, 28}) {
    if (!poll.Answered(p)) continue;
    // An answer to a position that was not requested ends the search, including the fallback to
    // the description.
    if (!poll.Requested(p)) return;
    CopyValue(r->firmwareVersion, poll.Value(p));
    Convert(r->firmwareVersion, utf8);
    return;
  }
  if (r->deviceKind != kKindMakerPrintServer || !poll.Requested(8) || poll.Length(8) > 254) {
    return;
  }
  std::string_view value = poll.Value(8);
  static constexpr std::string_view kMarker = "Firmware Ver.";
  // The version is what stands between the marker and the next comma: "X Firmware Ver.4.01, Y"
  // gives "4.01". If either is missing, the field keeps its content.
  size_t at = value.find(kMarker);
  if (at == std::string_view::npos) return;
  std::string_view rest = value.substr(at + kMarker.size());
  size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return;
  CopyValue(r->firmwareVersion, rest.substr(0, comma));
}

template <size_t N>
void DecodePlainText(const PollView& poll, int p, bool utf8, char (&slot)[N]) {
  if (!poll.Usable(p)) return;
  CopyValue(slot, poll.Value(p));
  Convert(slot, utf8);
}

// Numbers with a "no value" marker: an unusable position gives the marker, and so does an
// answer that is no number the field can hold (a text of another type, a negative number,
// one beyond the field), never a made-up count such as 4294967294.
template <class Field>
void DecodeCounted(const PollView& poll, int p, Field no_value, Field* field) {
  if (!poll.Requested(p)) return;
  // Ten characters hold the largest 32-bit count, 4294967295. A longer or unusable answer becomes
  // -1, which ends as the marker like other negative numbers.
  const int64_t number = poll.Usable(p) && poll.Length(p) <= 10 ? Number11(poll, p) : -1;
  *field = CountedOrNoValue(number, no_value);
}

// The memory size item is hrMemorySize, which counts KiB; the record keeps bytes in 32 bits.
// A size of 4 GiB or more does not fit: it is stored as "no value" rather than as a
// plausible wrong number.
void DecodeMemorySize(const PollView& poll, DeviceRecord* r) {
  // Subtracting one before the division keeps the largest product below the marker, so a real size
  // cannot read as "no value". For example, 65536 KiB is stored as 67108864 bytes.
  constexpr int64_t kLargestKib = int64_t(kNoValue32 - 1) / 1024;
  if (!poll.Requested(30)) return;
  if (!poll.Usable(30)) {
    r->memorySize = kNoValue32;
  } else if (poll.Length(30) <= 10) {
    const int64_t kib = Number11(poll, 30);
    r->memorySize = kib < 0 || kib > kLargestKib ? kNoValue32 : static_cast<uint32_t>(kib * 1024);
  }
}

void DecodeNumbers(const PollView& poll, DeviceRecord* r) {
  DecodeCounted(poll, 29, kNoValue32, &r->itemValue5019);
  DecodeMemorySize(poll, r);
  DecodeCounted(poll, 31, static_cast<int32_t>(-1), &r->itemValue5130);
  DecodeCounted(poll, 32, static_cast<int32_t>(-1), &r->itemValue5131);
  // This field has no marker: without a usable short answer it keeps its value, or the 0 set by
  // ClearRequestedFields.
  if (poll.Usable(33) && poll.Length(33) <= 10) r->statusCode = static_cast<int32_t>(Number11(poll, 33));
}

void DecodeCounters(const PollView& poll, bool utf8, DeviceRecord* r) {
  DecodePlainText(poll, 34, utf8, r->supportPage);
  if (poll.Usable(35) && poll.Length(35) <= 10) {
    r->itemValue20017 = static_cast<int32_t>(Number11(poll, 35));
  }
  if (poll.Usable(36) && poll.Length(36) <= 10) r->itemValue5002 = StandardNumber(poll, 36);
  if (poll.Usable(37) && poll.Length(37) <= 10) r->itemValue5003 = StandardNumber(poll, 37);
  if (poll.Usable(38)) {
    std::string_view octets = poll.Value(38);
    size_t n = octets.size() < 255 ? octets.size() : 255;
    // Octets may contain zero bytes, so they are copied raw and without a terminator; bytes beyond
    // the answer's length are not touched.
    std::memcpy(r->itemOctets5026, octets.data(), n);
  }
  if (poll.Usable(39) && poll.Length(39) <= 10) r->itemValue5163 = StandardNumber(poll, 39);
  if (poll.Usable(40) && poll.Length(40) <= 10) r->itemValue5164 = StandardNumber(poll, 40);
  if (poll.Usable(41) && poll.Length(41) <= 10) r->itemValue414 = StandardNumber(poll, 41);
}

void DecodeCapabilitiesAndSettings(const PollView& poll, DeviceRecord* r) {
  if (poll.Usable(42)) {
    std::string_view raw = poll.Value(42);
    size_t n = raw.size() < 255 ? raw.size() : 255;
    std::memcpy(r->capabilities, raw.data(), n);
  }
  PollAnswer answers[kPollPositions];
  poll.FillAnswers(answers);
  Apply_SettingBytes(answers, r);
  for (int p = 81; p <= 89; ++p) {
    if (!poll.Usable(p)) continue;
    // The low byte is taken as signed and widened: 5 stays 5, while 200 (0xC8) becomes -56 and is
    // stored as 0xFFC8, 65480.
    int8_t low = static_cast<int8_t>(Number11(poll, p) & 0xFF);
    r->itemShorts[p - 81] = static_cast<uint16_t>(static_cast<int16_t>(low));
  }
  if (poll.Requested(124)) {
    // Once requested, the field is overwritten: an unusable answer or one of more than two
    // characters stores the marker.
    r->itemValue533 = (poll.Usable(124) && poll.Length(124) <= 2)
                          ? static_cast<uint16_t>(Number11(poll, 124))
                          : kNoValue16;
  }
}

// Supply entries: [type][flag][count][value: count bytes, big-endian]; levels of types
// 111..114 are reported in hundredths.
void DecodeSupplyLevels(const PollView& poll, DeviceRecord* r) {
  if (!poll.Requested(127)) return;
  // Levels are reset before the answer is looked at, so a failed or shortened answer does not
  // leave levels of an earlier poll standing.
  for (int32_t& level : r->supplyLevels) level = kSupplyNotReported;
  if (!poll.Usable(127)) return;
  std::string_view data = poll.Value(127);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
  size_t at = 0;
  // An entry needs its three header bytes; a type of 0xFF ends the list. The bytes 6F 01 02 1D 4C
  // are type 111, flag 1, count 2 and value 0x1D4C = 7500, which stores 75 in supplyLevels[0].
  while (at + 3 <= data.size() && bytes[at] != 0xFF) {
    uint8_t type = bytes[at];
    uint8_t flag = bytes[at + 1];
    uint8_t count = bytes[at + 2];
    at += 3;
    // A count that reaches past the data ends the walk; entries decoded before it are kept.
    if (at + count > data.size()) break;
    uint32_t value = 0;
    if (count == 1 || count == 2 || count == 4) {
      for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    } else if (count > 0) {
      // For other lengths the first byte alone is the value; a count of 0 leaves it 0.
      value = bytes[at];
    }
    if (flag == 1 && type >= 111 && type <= 114) {
      r->supplyLevels[type - 111] = static_cast<int32_t>(value / 100);
    }
    // Entries that store nothing are stepped over too, otherwise the next header would be read
    // from inside a value.
    at += count;
  }
}

}  // namespace

// Builds the model text from a device ID: "MFG:ABC;MODEL:X1;" gives "ABC X1". MODEL: is preferred
// to MDL:. The model buffer must have kDeviceTextSlot bytes.
bool ParseDeviceIdString(std::string_view value, char* model) {
  std::string_view manufacturer;
  bool has_manufacturer = false;
  size_t mfg = value.find("MFG:");
  if (mfg != std::string_view::npos) {
    std::string_view rest = value.substr(mfg + 4);
    size_t end = rest.find(';');
    if (end != std::string_view::npos) {
      manufacturer = rest.substr(0, end);
      has_manufacturer = true;
    }
  }
  size_t key = value.find("MODEL:");
  size_t key_length = 6;
  if (key == std::string_view::npos) {
    key = value.find("MDL:");
    key_length = 4;
  }
  // Without a model key the value counts as a plain name and is stored as it is, cut to 255 bytes;
  // a manufacturer found above is not used.
  if (key == std::string_view::npos) {
    size_t n = value.size() < kTextMax ? value.size() : kTextMax;
    std::memcpy(model, value.data(), n);
    model[n] = '\0';
    return true;
  }
  std::string_view rest = value.substr(key + key_length);
  size_t end = rest.find(';');
  // A name with no closing semicolon, or one that is too long, is refused before model is written,
  // so the caller keeps the old text.
  if (end == std::string_view::npos || end > kTextMax) return false;
  std::string_view name = rest.substr(0, end);
  // This fill also supplies the terminator, which the memcpy below does not write.
  std::memset(model, 0, kDeviceTextSlot);
  std::string text;
  // The 1 counts the blank between the two parts; if the joined text would exceed 255 bytes, the
  // name is stored alone.
  if (has_manufacturer && manufacturer.size() + name.size() + 1 <= kTextMax) {
    text = std::string(manufacturer) + " " + std::string(name);
  } else {
    text = std::string(name);
  }
  std::memcpy(model, text.data(), text.size());
  return true;
}

// Empties fields fed by requested positions, so that a missing answer does not leave an earlier
// poll's value looking current. Fields fed by several positions are cleared if one of them was
// requested. Some decoded fields are left out, among them modelName, nicText, descriptionText and
// interfaceByte; they keep their value until a new answer replaces it.
void ClearRequestedFields(const PollView& poll, DeviceRecord* r) {
  auto req = [&poll](int p) { return poll.Requested(p); };
  if (req(0)) std::memset(r->serialNumber, 0, sizeof r->serialNumber);
  if (req(1) || req(16) || req(17)) {
    std::memset(r->macAddress, 0, sizeof r->macAddress);
    r->reserved166 = 0;
  }
  if (req(2)) std::memset(r->ipAddress, 0, sizeof r->ipAddress);
  if (req(3) || req(26)) ClearSlot(r->nodeName);
  if (req(5) || req(18) || req(19) || req(20) || req(21)) ClearSlot(r->statusText);
  if (req(6) || req(22)) ClearSlot(r->statusDetail);
  if (req(9)) ClearSlot(r->itemText16);
  if (req(10) || req(28)) ClearSlot(r->firmwareVersion);
  if (req(11)) ClearSlot(r->itemText5018);
  if (req(14)) ClearSlot(r->itemText5004);
  if (req(29)) r->itemValue5019 = 0;
  if (req(30)) r->memorySize = 0;
  if (req(33)) r->statusCode = 0;
  if (req(34)) ClearSlot(r->supportPage);
  if (req(35)) r->itemValue20017 = 0;
  if (req(36)) r->itemValue5002 = 0;
  if (req(37)) r->itemValue5003 = 0;
  if (req(38)) std::memset(r->itemOctets5026, 0, sizeof r->itemOctets5026);
  if (req(41)) r->itemValue414 = 0;
  if (req(68)) r->settingBytes[SettingByteIndex(4849)] = 0;
  if (req(69)) r->settingBytes[SettingByteIndex(4850)] = 0;
  if (req(72) || req(79)) r->settingBytes[SettingByteIndex(4854)] = 0;
  if (req(73) || req(80)) r->settingBytes[SettingByteIndex(4855)] = 0;
  if (req(75)) r->settingBytes[SettingByteIndex(4857)] = 0;
  if (req(121)) r->charsetSlot = 0;
  if (req(124)) r->itemValue533 = 0;
  if (req(127)) std::memset(r->supplyLevels, 0, sizeof r->supplyLevels);
}

// Returns whether the character set the device has selected is UTF-8. Positions 91 to 119 set
// flags 0 to 28 in the caller's words, and positions not requested leave their flag alone, so the
// choice can rest on flags from an earlier poll.
bool UpdateCharsetChoice(const PollView& poll, DeviceRecord* record, uint32_t* flag_words,
                         int flag_count) {
  if (poll.Requested(121)) {
    record->charsetSlot = poll.Usable(121) ? static_cast<int32_t>(Number11(poll, 121)) : 0;
  }
  FlagArray flags(flag_words, flag_count);
  constexpr int64_t kUtf8CharacterSet = 106;  // IANA number of UTF-8
  for (int p = 91; p <= 119; ++p) {
    if (!poll.Requested(p)) continue;
    bool utf8 = poll.Usable(p) && Number11(poll, p) == kUtf8CharacterSet;
    flags.Set(p - 91, utf8);
  }
  // charsetSlot counts from 1 and the flags from 0: slot 2 reads flag 1, which position 92 sets.
  // Slot 0, no choice, gives false, and the range checks come before Get so that it is not asked
  // for a flag outside the array.
  int32_t slot = record->charsetSlot;
  return slot >= 1 && slot <= 30 && slot - 1 < flag_count && flags.Get(slot - 1);
}

// The order matters in places: the interface byte precedes the MAC that depends on it, and later
// calls overwrite earlier ones where they share a field.
void DecodeAnswers(const PollView& poll, bool utf8, uint16_t access_kind, DeviceRecord* r) {
  DecodeSerial(poll, utf8, r);
  DecodeInterfaceByte(poll, r);
  DecodeMac(poll, r);
  DecodeAddress(poll, access_kind, r);
  DecodeNodeName(poll, utf8, r);
  DecodeNicText(poll, r);
  DecodeStatusLine(poll, {5, 21, 20, 18, 19}, utf8, r->statusText);
  DecodeStatusLine(poll, {6, 22}, utf8, r->statusDetail);
  DecodeModelName(poll, utf8, r);
  DecodeDescription(poll, utf8, r);
  DecodePlainText(poll, 9, utf8, r->itemText16);
  DecodeFirmware(poll, utf8, r);
  DecodePlainText(poll, 11, utf8, r->itemText5018);
  DecodePlainText(poll, 12, utf8, r->itemText82);
  // Positions 12 and 13 fill the same slot; when both are usable, the text of position 13 remains.
  DecodePlainText(poll, 13, utf8, r->itemText82);
  DecodePlainText(poll, 14, utf8, r->itemText5004);
  DecodeNumbers(poll, r);
  DecodeCounters(poll, utf8, r);
  DecodeCapabilitiesAndSettings(poll, r);
  DecodeSupplyLevels(poll, r);
}
