// Value conversion: answer to text and text to request value, by value kind.
#include <gtest/gtest.h>

#include <cstring>

#include "snmp_manager.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

OidMessEntry Answer(int32_t type, const std::string& bytes) {
  OidMessEntry entry = MakeReadEntry("1.3.6.1.2.1.1.5.0");
  entry.type = type;
  std::memcpy(entry.value, bytes.data(), bytes.size());
  entry.number = static_cast<int32_t>(bytes.size());
  return entry;
}

// The settings store's scrambling stands in for itself: XOR with a cycling table.
int32_t Scramble(const char* in, int32_t count, char* out) {
  static const uint8_t kTable[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int32_t i = 0; i < count; ++i) out[i] = static_cast<char>(in[i] ^ kTable[i % 16]);
  out[count] = 0;
  return 0;
}

TEST(FormatAnswer, ByKind) {
  const ValueServices none;
  const struct {
    OidMessEntry entry;
    int32_t kind;
    const char* text;
  } cases[] = {
      {Answer(SNMP_TYPE_OCTET_STRING, std::string("\x00\x1c\x0e\xa0\x0b\x05", 6)), 100,
       "001c0ea00b05"},
      {Answer(SNMP_TYPE_OCTET_STRING, "\x01\xab"), 5, "01ab"},
      {Answer(SNMP_TYPE_OCTET_STRING, std::string(15, '\0') + "\x01"), 7, ""},  // ::1 gives none
      {Answer(SNMP_TYPE_OCTET_STRING, std::string("\x20\x01\x0d\xb8") + std::string(11, '\0') +
                                          "\x01"),
       7, "2001:DB8::1"},
      {Answer(SNMP_TYPE_OCTET_STRING, "AB"), 8, "&#65;&#66;"},
      {Answer(SNMP_TYPE_OCTET_STRING, "line one\nline two"), 4, "line one line two"},
      {Answer(SNMP_TYPE_OCTET_STRING, std::string("ab\0cd", 5)), 4, "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAnswer(c.entry, c.kind, false, none), c.text) << c.kind;
  }
}

// The card's address, mask and gateway are IpAddress answers of four bytes (zero bytes
// included): the result line carries the dotted text that a write takes back.
TEST(FormatAnswer, IpAddressAnswersAsDottedText) {
  const ValueServices none;
  const struct {
    std::string bytes;
    int32_t kind;
    const char* text;
  } cases[] = {
      {std::string("\x0a\x00\x00\x09", 4), 3, "10.0.0.9"},
      {std::string("\xff\x00\x00\x00", 4), 3, "255.0.0.0"},
      {std::string("\x00\x00\x00\x00", 4), 3, "0.0.0.0"},
      {std::string("\xc0\xa8\x01\x02", 4), 64, "192.168.1.2"},
  };
  for (const auto& c : cases) {
    OidMessEntry entry = Answer(SNMP_TYPE_IPADDRESS, c.bytes);
    const std::string text = FormatAnswer(entry, c.kind, false, none);
    EXPECT_EQ(text, c.text);
    OidMessEntry back = MakeReadEntry("1.1");
    back.type = SnmpTypeForKind(3);
    EXPECT_TRUE(ParseValueText(&back, text.c_str(), 3, WriteContext(), none)) << text;
  }
}

TEST(FormatAnswer, NumbersWhateverTheKind) {
  const ValueServices none;
  OidMessEntry integer = Answer(SNMP_TYPE_INTEGER, "");
  integer.number = -7;
  EXPECT_EQ(FormatAnswer(integer, 100, false, none), "-7");
  OidMessEntry counter = Answer(SNMP_TYPE_COUNTER32, "");
  counter.number = -1;
  EXPECT_EQ(FormatAnswer(counter, 5, false, none), "4294967295");
}

// A device's answer longer than the entry holds keeps the entry's 256 bytes, as every reader
// of the device keeps them; a negative length holds none.
TEST(FormatAnswer, LengthBeyondTheValueKeepsTheBytesTheEntryHolds) {
  const ValueServices none;
  OidMessEntry entry = Answer(SNMP_TYPE_OCTET_STRING, std::string(256, 'x'));
  std::string hex;
  for (int i = 0; i < 256; ++i) hex += "78";
  for (int32_t length : {278, 2000, 5000}) {
    entry.number = length;
    EXPECT_EQ(FormatAnswer(entry, 5, false, none), hex) << length;
    EXPECT_EQ(FormatAnswer(entry, 4, false, none), std::string(256, 'x')) << length;
    EXPECT_EQ(FormatAnswer(entry, 100, false, none), "787878787878") << length;
  }
  entry.number = -3;
  EXPECT_EQ(FormatAnswer(entry, 4, false, none), "");
}

TEST(FormatAnswer, ScrambledHexRoundTrip) {
  ValueServices services;
  services.Make_ZWQR = &Scramble;
  char scrambled[4] = {};
  Scramble("key", 3, scrambled);
  EXPECT_EQ(FormatAnswer(Answer(SNMP_TYPE_OCTET_STRING, std::string(scrambled, 3)), 10, false,
                         services),
            "6b6579");
  OidMessEntry entry = MakeReadEntry("1.1");
  entry.type = SnmpTypeForKind(10);
  ASSERT_TRUE(ParseValueText(&entry, "6b6579", 10, WriteContext(), services));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.value), 3), std::string(scrambled, 3));
}

TEST(ParseValueText, ByKind) {
  const ValueServices none;
  const struct {
    int32_t kind;
    std::string text;
    bool ok;
    std::string value;  // bytes, or the decimal text of the number for INTEGER
  } cases[] = {
      {2, "42", true, "42"},
      {2, "", false, ""},              // an INTEGER item with an empty text is not sent
      {6, "-5", true, "-5"},
      {65, "4294967295", true, "-1"},  // Counter32 keeps its 32 bits
      {2, "99999999999", false, ""},
      {3, "192.168.0.256", false, ""},
      {3, "10.0.0", false, ""},
      {3, "010.1.1.1", true, "010.1.1.1"},
      {3, "1.2.3.4.", false, ""},
      {7, "", true, std::string(16, '\0')},  // the unspecified address
      {7, "::1", false, ""},                  // loopback may not be configured
      {7, "fe80::zz", false, ""},
      {100, "001c0ea00b05", true, std::string("\x00\x1c\x0e\xa0\x0b\x05", 6)},
      {100, "001c0ea00b", false, ""},
      {5, "0a0", true, "\x0a"},
      {5, "a", true, ""},
      {5, std::string(514, 'a'), false, ""},  // over the 256-byte value
      {4, std::string(255, 'x'), true, std::string(255, 'x')},
      {4, std::string(256, 'x'), false, ""},
      {4, "", true, ""},
      {12, "abc", false, ""},  // needs the device list store's character mapping
  };
  for (const auto& c : cases) {
    OidMessEntry entry = MakeReadEntry("1.1");
    entry.type = SnmpTypeForKind(c.kind);
    const bool ok = ParseValueText(&entry, c.text, c.kind, WriteContext(), none);
    EXPECT_EQ(ok, c.ok) << c.kind << " " << c.text;
    if (!ok) {
      EXPECT_EQ(entry.number, 0);
      continue;
    }
    if (entry.type == SNMP_TYPE_INTEGER || entry.type == SNMP_TYPE_COUNTER32) {
      EXPECT_EQ(std::to_string(entry.number), c.value) << c.kind << " " << c.text;
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.value), entry.number), c.value)
          << c.kind << " " << c.text;
    }
  }
}

TEST(ParseValueText, TypesByKind) {
  EXPECT_EQ(SnmpTypeForKind(3), SNMP_TYPE_IPADDRESS);
  EXPECT_EQ(SnmpTypeForKind(6), SNMP_TYPE_INTEGER);
  for (int kind : {5, 7, 8, 9, 10, 11, 12, 100}) EXPECT_EQ(SnmpTypeForKind(kind), 4) << kind;
  EXPECT_EQ(SnmpTypeForKind(65), 65);
  OidMessEntry entry = MakeReadEntry("1.1");
  entry.type = 67;  // a type the conversion does not write
  EXPECT_FALSE(ParseValueText(&entry, "5", 67, WriteContext(), ValueServices()));
}

}  // namespace
}  // namespace paramtool
