// What addrassign sends: the agent message's bytes and the SET bindings.
#include <gtest/gtest.h>

#include <cstring>

#include "../src/address_settings.h"

namespace {

using namespace address_setup;

TEST(AddressTexts, MacAndAddresses) {
  const auto mac = ParseMacText("0A1B2C3D4E5F");
  const uint8_t expected_mac[6] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  EXPECT_EQ(std::memcmp(mac.data(), expected_mac, 6), 0);
  EXPECT_EQ(ParseMacText("0a1b2c3d4e5f"), mac);
  EXPECT_EQ(ParseMacText("0A1B"), (std::array<uint8_t, 6>{0x0A, 0x1B, 0, 0, 0, 0}));
  EXPECT_EQ(ParseMacText(nullptr), (std::array<uint8_t, 6>{}));

  EXPECT_EQ(ParseAddressText("192.168.1.20"), (std::array<uint8_t, 4>{192, 168, 1, 20}));
  EXPECT_EQ(ParseAddressText("10.1"), (std::array<uint8_t, 4>{10, 1, 0, 0}));
  EXPECT_EQ(ParseAddressText("256.0.0.1"), (std::array<uint8_t, 4>{0, 0, 0, 1}));   // one byte each
}

TEST(AgentMessage, Layout) {
  const AddressSettings s = ReadSettings("192.168.1.20", "255.255.255.0", "192.168.1.1",
                                         "0A1B2C3D4E5F");
  const auto m = BuildAgentMessage(s);
  // Two fixed lead bytes, then the MAC at offset 2 and the three addresses in argument order at 8,
  // 12 and 16, which makes 20 bytes without padding.
  const uint8_t expected[20] = {0x03, 0x12, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 192, 168,
                                1,    20,   255,  255,  255,  0,    192,  168,  1,    1};
  EXPECT_EQ(std::memcmp(m.data(), expected, 20), 0);
}

TEST(SetBindings, OrderTypesAndValues) {
  const AddressSettings s = ReadSettings("10.0.0.5", "255.0.0.0", "10.0.0.1", "0A1B2C3D4E5F");
  OidMessEntry b[kSetBindingCount];
  BuildSetBindings(s, 0x12340009, b);
  const char* oids[] = {"1.3.6.1.4.1.3791.2.3.4.5.2.3.0", "1.3.6.1.4.1.3791.2.3.4.5.2.4.0",
                        "1.3.6.1.4.1.3791.2.3.4.5.2.5.0", "1.3.6.1.4.1.3791.2.3.4.5.2.6.0",
                        "1.3.6.1.4.1.3791.2.3.4.5.2.12.0"};
  // SNMP's BER tags: 64 is IpAddress, 2 is INTEGER and 4 is OCTET STRING.
  const int32_t types[] = {64, 64, 64, 2, 4};
  for (int i = 0; i < kSetBindingCount; ++i) {
    EXPECT_STREQ(b[i].oid, oids[i]);
    EXPECT_EQ(b[i].type, types[i]);
  }
  const uint8_t address[4] = {10, 0, 0, 5};
  // The meaning of number depends on the type: a byte length for the address and the MAC, the
  // value itself for the integer, where 0x12340009 leaves 0x0009.
  EXPECT_EQ(b[0].number, 4);
  EXPECT_EQ(std::memcmp(b[0].value, address, 4), 0);
  EXPECT_EQ(b[3].number, 9);   // the low 16 bits of the type
  EXPECT_EQ(b[4].number, 6);
  EXPECT_EQ(std::memcmp(b[4].value, "\x0A\x1B\x2C\x3D\x4E\x5F", 6), 0);
}

}  // namespace
