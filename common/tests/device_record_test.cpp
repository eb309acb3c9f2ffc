/*
 * Pins the byte layout of the device record and checks what is derived from such data: the device
 * key from serial number and MAC address, the longer identifier that adds twelve IPv4 digits, and
 * the flags for a device that still has an unconfigured address. The layout test compares a filled
 * struct with an image built by offset; the others mostly run tables of inputs through the
 * functions. The address checks also depend on an environment variable, which their fixture saves
 * and restores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/device_record.h"

namespace {

// Writes a little-endian value of `size` bytes at an offset of the expected image.
void Put(std::vector<uint8_t>* image, size_t offset, uint64_t value, size_t size) {
  // The shift puts the lowest byte first whatever the host's byte order: 0x01020304 in 4 bytes
  // becomes 04 03 02 01.
  for (size_t i = 0; i < size; ++i) (*image)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
// The terminator is not copied. The image starts zeroed, so the byte after the text is already 0.
void PutText(std::vector<uint8_t>* image, size_t offset, const char* text) {
  std::memcpy(image->data() + offset, text, std::strlen(text));
}

// The golden image is written from the record's documented offsets, independently of the
// struct, and must equal the bytes of the struct filled field by field.
TEST(DeviceRecord, LayoutMatchesTheGoldenImage) {
  DeviceRecord r{};
  r.recordNumber = 0x01020304;
  r.present = 1;
  r.answered = 1;
  r.deviceKind = kKindMaker;
  r.referenceAddress = 0xC0A80001;
  r.useLocalAddress = 1;
  r.checked = 1;
  for (int i = 0; i < 9; ++i) r.updateTime[i] = 100 + i;
  std::strcpy(r.serialNumber, "SER123");
  const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::memcpy(r.macAddress, mac, 6);
  std::strcpy(r.ipAddress, "10.1.2.3");
  std::strcpy(r.ipxAddress, "IPX");
  std::strcpy(r.logMark, "2");
  std::strcpy(r.nodeName, "node");
  std::strcpy(r.nicText, "nic");
  std::strcpy(r.statusText, "status");
  std::strcpy(r.modelName, "model");
  std::strcpy(r.descriptionText, "description");
  std::strcpy(r.itemText16, "location");
  std::strcpy(r.firmwareVersion, "fw");
  std::strcpy(r.itemText5018, "t5018");
  std::strcpy(r.itemText82, "t82");
  std::strcpy(r.itemText5004, "contact");
  std::strcpy(r.statusDetail, "detail");
  r.capabilities[0] = 0x3D;
  r.interfaceByte = 7;
  r.settingBytes[0] = 0x11;
  r.settingBytes[63] = 0x22;
  for (int i = 0; i < 8; ++i) r.supplyStates[i] = 0x100 + i;
  r.itemValue5019 = 0xFFFFFFFF;
  r.statusCode = 10001;
  std::strcpy(r.supportPage, "http://support");
  r.itemValue20017 = 20017;
  r.itemValue5002 = 5002;
  r.itemValue5003 = 5003;
  r.itemOctets5026[0] = 0x50;
  r.memorySize = 0x4000000;
  r.itemValue5130 = -1;
  r.itemValue5131 = 3;
  r.itemValue5163 = 5163;
  r.itemValue5164 = 5164;
  r.itemValue414 = 414;
  for (int i = 0; i < 9; ++i) r.itemShorts[i] = static_cast<uint16_t>(0xA000 + i);
  r.utf8Flags[0] = 0x80000001;
  r.utf8Flags[1] = 2;
  r.charsetSlot = 30;
  r.secondAccess = kAccessSnmpV3;
  r.readAccess = kAccessCommunity;
  r.itemValue533 = 0xFFFF;
  for (int i = 0; i < 4; ++i) r.supplyLevels[i] = 0x7FFFFFFF - i;

  std::vector<uint8_t> image(5580, 0);
  Put(&image, 0, 0x01020304, 4);
  Put(&image, 4, 1, 1);
  Put(&image, 5, 1, 1);
  // Offset 6 is deviceKind, which fixes the stored value of kKindMaker at 1. Byte 7 stays 0, and
  // the reference address starts at 8.
  Put(&image, 6, 1, 1);
  Put(&image, 8, 0xC0A80001, 4);
  Put(&image, 12, 1, 1);
  Put(&image, 16, 1, 4);
  for (int i = 0; i < 9; ++i) Put(&image, 20 + 4 * i, 100 + i, 4);
  PutText(&image, 144, "SER123");
  std::memcpy(image.data() + 160, mac, 6);
  // The MAC address ends at 165, byte 166 stays 0, and this text starts at the odd offset 167.
  PutText(&image, 167, "10.1.2.3");
  PutText(&image, 183, "IPX");
  PutText(&image, 205, "2");
  PutText(&image, 216, "node");
  PutText(&image, 472, "nic");
  PutText(&image, 728, "status");
  PutText(&image, 984, "model");
  // 0x4D8 is 1240, or 984 + 256: the fields from nodeName at 216 up to the capabilities at 3032
  // start 256 bytes apart.
  PutText(&image, 0x4D8, "description");
  PutText(&image, 1496, "location");
  PutText(&image, 1752, "fw");
  PutText(&image, 2008, "t5018");
  PutText(&image, 2264, "t82");
  PutText(&image, 2520, "contact");
  PutText(&image, 2776, "detail");
  Put(&image, 3032, 0x3D, 1);
  Put(&image, 3288, 7, 1);
  Put(&image, 4824, 0x11, 1);
  // Index 63 lands on 4824 + 63 = 4887, directly before the supply states at 4888.
  Put(&image, 4887, 0x22, 1);
  for (int i = 0; i < 8; ++i) Put(&image, 4888 + 4 * i, 0x100 + i, 4);
  Put(&image, 4920, 0xFFFFFFFF, 4);
  Put(&image, 4924, 10001, 4);
  PutText(&image, 4928, "http://support");
  Put(&image, 5184, 20017, 4);
  Put(&image, 5188, 5002, 4);
  Put(&image, 5192, 5003, 4);
  Put(&image, 5196, 0x50, 1);
  Put(&image, 5452, 0x4000000, 4);
  // itemValue5130 was set to -1, which is stored as four bytes of 0xFF.
  Put(&image, 5456, 0xFFFFFFFF, 4);
  Put(&image, 5460, 3, 4);
  Put(&image, 5464, 5163, 4);
  Put(&image, 5468, 5164, 4);
  Put(&image, 5472, 414, 4);
  // The nine shorts end at 5493; bytes 5494 and 5495 stay 0 before the next 4-byte value.
  for (int i = 0; i < 9; ++i) Put(&image, 5476 + 2 * i, 0xA000 + i, 2);
  Put(&image, 5496, 0x80000001, 4);
  Put(&image, 5500, 2, 4);
  Put(&image, 5504, 30, 4);
  Put(&image, 5556, 3, 2);
  Put(&image, 5558, 1, 2);
  Put(&image, 5560, 0xFFFF, 2);
  // The fourth level ends at 5564 + 16 = 5580, the full size of the record.
  for (int i = 0; i < 4; ++i) Put(&image, 5564 + 4 * i, 0x7FFFFFFF - i, 4);

  // The sizes must agree before the loop, which would otherwise read past the shorter side. The
  // loop also compares the gaps between fields, so those bytes must be 0 in the struct too.
  ASSERT_EQ(sizeof r, image.size());
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
  for (size_t i = 0; i < image.size(); ++i) ASSERT_EQ(bytes[i], image[i]) << "offset " << i;
}

TEST(DeviceRecord, LongNodeNameKeepsItsTerminator) {
  DeviceRecord r{};
  std::string name(255, 'n');
  // The source has 255 + 8 = 263 characters, of which 255 and the terminator fit. nicText follows
  // directly after nodeName, so its first byte would show an overrun.
  std::snprintf(r.nodeName, sizeof r.nodeName, "%s", (name + "overflow").c_str());
  EXPECT_EQ(r.nodeName[255], '\0');
  EXPECT_EQ(std::strlen(r.nodeName), 255u);
  EXPECT_EQ(r.nicText[0], '\0');
}

// The key is 15 characters of serial number and 12 lower-case hex digits of the MAC address. "ABC"
// is padded on the left with twelve zeros, while an 18-character serial keeps its first 15.
TEST(DeviceKey, SerialAndMacMakeTheKey) {
  const struct {
    const char* serial;
    uint8_t mac[6];
    const char* key;
  } cases[] = {
      {"", {0x02, 0x00, 0x00, 0x0A, 0x0B, 0x0C}, "000000000000000020000" "0a0b0c"},
      {"ABC", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, "000000000000ABC001122334455"},
      {"123456789012345678", {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}, "123456789012345ffeeddccbbaa"},
  };
  for (const auto& c : cases) {
    char key[kDeviceKeyLength + 1];
    BuildDeviceKey(c.serial, c.mac, key);
    EXPECT_STREQ(key, c.key) << c.serial;
  }
}

TEST(DeviceId, AddressPartsBecomeTwelveDigits) {
  const uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  const struct {
    const char* ipv4;
    const char* digits;
  } cases[] = {
      {"10.1.2.3", "010001002003"},  {"10.1", "010001000000"},
      {"10.300.2.3", "010000000000"}, {"", "000000000000"},
      {nullptr, "000000000000"},     {"192.168.0.1.99", "192168000001"},
      {"x.1.2.3", "000000000000"},   {"10.1.2.", "010001002000"},
      {"1.2.3.4567890", "001002003000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ipv4 ? c.ipv4 : "(null)");
    char id[48];
    std::memset(id, 'X', sizeof id);
    ASSERT_EQ(BuildDeviceId("ABC", mac, c.ipv4, sizeof id, id), 0);
    EXPECT_EQ(std::string(id, 27), "000000000000ABC001122334455");
    EXPECT_EQ(std::string(id + 27, 12), c.digits);
    EXPECT_EQ(id[39], '\0');  // the whole buffer was cleared first
  }
  // The identifier needs 27 + 12 characters and a terminator, 40 bytes in all. The refusal must
  // come before the buffer is cleared, so the first X is still there.
  char small[38];
  std::memset(small, 'X', sizeof small);
  EXPECT_EQ(BuildDeviceId("ABC", mac, "1.2.3.4", sizeof small, small), -2);
  EXPECT_EQ(small[0], 'X');
}

// The first 27 characters decide, and either side may be longer. Texts shorter than a key do not
// match even when they are equal.
TEST(DeviceId, KeyLookupComparesOnlyTheKey) {
  EXPECT_TRUE(DeviceKeyMatches("000000000000ABC001122334455",
                               "000000000000ABC001122334455010001002003"));
  EXPECT_TRUE(DeviceKeyMatches("000000000000ABC001122334455999", "000000000000ABC001122334455"));
  EXPECT_FALSE(DeviceKeyMatches("000000000000ABC001122334455", "000000000000ABD001122334455"));
  EXPECT_FALSE(DeviceKeyMatches("short", "short"));
}

TEST(DeviceId, IPv4DigitsOfLookups) {
  // With true, an incomplete address gives all zeros; with false, the parts that were read are
  // kept.
  EXPECT_EQ(MakeIPv4Digits("10.1.2.3", true), "010001002003");
  EXPECT_EQ(MakeIPv4Digits("10.1", true), "000000000000");
  EXPECT_EQ(MakeIPv4Digits("10.1", false), "010001000000");
}

// The PC's own address comes from the environment in these tests.
class UnconfiguredTest : public ::testing::Test {
 protected:
  // had_ tells an unset variable from one set to an empty text, so TearDown can remove it again
  // instead of leaving a test's address behind.
  void SetUp() override {
    const char* old = std::getenv("PELORIN_LOCAL_IPV4");
    had_ = old != nullptr;
    if (had_) saved_ = old;
  }
  void TearDown() override {
    if (had_)
      setenv("PELORIN_LOCAL_IPV4", saved_.c_str(), 1);
    else
      unsetenv("PELORIN_LOCAL_IPV4");
  }
  bool had_ = false;
  std::string saved_;
};

TEST_F(UnconfiguredTest, FlagsAndResults) {
  setenv("PELORIN_LOCAL_IPV4", "10.0.0.7", 1);
  const struct {
    const char* ip;
    const char* ipx;
    uint8_t kind;
    uint8_t use_local;
    uint32_t reference;
    int result;
    bool default_flag;
    bool link_local;
  } cases[] = {
      {"192.0.0.192", "", 1, 0, 0, 0, true, false},
      {"192.0.0.192", "", 0, 0, 0, 0, false, false},             // only the maker's kind
      {"192.0.0.192", "00000001:0000", 1, 0, 0, 0, false, false},  // not with an IPX address
      {"169.254.10.20", "", 0, 0, 0x0A000005, 0, false, true},   // reference 10.0.0.5
      {"169.254.10.20", "", 0, 0, 0xA9FE0101, 0, false, false},  // reference 169.254.1.1
      {"169.254.10.20", "", 0, 1, 0xA9FE0101, 0, false, true},   // the PC's 10.0.0.7
      {"169.254.0.0", "", 0, 0, 0x0A000005, 0, false, false},    // below the range
      {"10.1.2.3", "", 1, 0, 0, 0, false, false},
      {"10.1.2", "", 1, 0, 0, -1, false, false},                 // incomplete
      {"10.1", "IPX", 1, 0, 0, -1, false, false},
      {"", "", 1, 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " kind " + std::to_string(c.kind));
    // Both flags start as true, so a row that expects false proves the function wrote them, also
    // when it returns -1.
    bool default_flag = true, link_local = true;
    EXPECT_EQ(CheckUnconfigured(c.ip, c.ipx, c.kind, c.use_local, c.reference, &default_flag,
                                &link_local),
              c.result);
    EXPECT_EQ(default_flag, c.default_flag);
    EXPECT_EQ(link_local, c.link_local);
  }
}

TEST_F(UnconfiguredTest, RecordAndListEntry) {
  setenv("PELORIN_LOCAL_IPV4", "10.0.0.7", 1);
  DeviceRecord r{};
  std::strcpy(r.ipAddress, "192.0.0.192");
  r.deviceKind = kKindMaker;
  const uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(r.macAddress, mac, 6);
  r.referenceAddress = 0x0A000005;
  r.useLocalAddress = 1;
  EXPECT_TRUE(IsUnconfiguredDevice(r));
  r.deviceKind = kKindOtherVendor;
  EXPECT_FALSE(IsUnconfiguredDevice(r));

  UnconfiguredDevice entry = MakeUnconfiguredDevice(r);
  // The MAC address fills bytes 0 to 5, the reference address 0x0A000005 follows at 8 with its
  // lowest byte first, and the local-address flag is at 12. The bytes between and after them must
  // be 0, since all 16 are compared.
  const uint8_t expected[16] = {1, 2, 3, 4, 5, 6, 0, 0, 0x05, 0x00, 0x00, 0x0A, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&entry, expected, 16), 0);
}

}  // namespace
