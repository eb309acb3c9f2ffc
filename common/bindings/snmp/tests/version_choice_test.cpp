// Which access the binding tries first and next, for each protocol mode and device record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "snmp_binding/snmp_manager_binding.h"

namespace {

// A non-null identifier without zero bytes, so the cases that use it turn on the record and the
// flag, not on a blank serial part.
constexpr char kListedDevice[] = "QPA00025010000021ce0000001127000010001";

// Builds a record whose access fields are all 0 and whose capability list is the given bytes
// followed by the end mark 0xFF. The bytes are stored without a bounds check, so the list must be
// at least one byte shorter than the capabilities array.
DeviceRecord RecordWith(bool answered, std::initializer_list<uint8_t> capabilities) {
  DeviceRecord r;
  std::memset(&r, 0, sizeof r);
  r.answered = answered ? 1 : 0;
  std::memset(r.capabilities, 0, sizeof r.capabilities);
  size_t i = 0;
  for (uint8_t b : capabilities) r.capabilities[i++] = b;
  r.capabilities[i] = 0xFF;
  return r;
}

// Two entries, each laid out as type, length, bytes: type 0x10 holds one byte (5), and type 0x3D,
// which is 61, holds the two bytes 0 and 1. The last byte of entry 61 is not zero, so the lookup
// is expected to give 3.
DeviceRecord V3Capable() { return RecordWith(true, {0x10, 1, 5, 0x3D, 2, 0, 1}); }

TEST(FindSnmpCapability, EntryOfType61WithNonZeroLastByte) {
  struct {
    const char* what;
    DeviceRecord record;
    uint16_t expected;
  } const cases[] = {
      {"answered, entry 61 = 01", RecordWith(true, {0x3D, 1, 1}), 3},
      {"last of two bytes counts", RecordWith(true, {0x3D, 2, 0, 1}), 3},
      {"last byte zero", RecordWith(true, {0x3D, 2, 1, 0}), 0},
      {"after other entries", V3Capable(), 3},
      {"not answered", RecordWith(false, {0x3D, 1, 1}), 0},
      {"no entry 61", RecordWith(true, {0x3E, 1, 1}), 0},
      {"entry longer than 4 bytes", RecordWith(true, {0x3D, 6, 1, 1, 1, 1, 1, 1}), 0},
      {"empty entry", RecordWith(true, {0x3D, 0}), 0},
      {"behind the end mark", RecordWith(true, {0x10, 1, 1, 0xFF, 0x3D, 1, 1}), 0},
  };
  for (const auto& c : cases) {
    // 99 is expected by no case, so a lookup that leaves the output unwritten fails here instead
    // of passing by chance.
    uint16_t value = 99;
    EXPECT_EQ(SnmpManagerBinding::FindSnmpCapability(&c.record, &value), c.expected) << c.what;
    EXPECT_EQ(value, c.expected) << c.what;
  }
  // A null record must still write 0 to the output, not just return it.
  uint16_t value = 99;
  EXPECT_EQ(SnmpManagerBinding::FindSnmpCapability(nullptr, &value), 0);
  EXPECT_EQ(value, 0);
}

// One binding serves all four rows, so every call has to replace the state left by the row before
// it.
TEST(SetProtocolMode, FlagsGiveMode) {
  SnmpManagerBinding binding;
  const struct {
    bool v1v2c, v3;
    int32_t mode;
  } cases[] = {{true, true, 2}, {true, false, 0}, {false, true, 1}, {false, false, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(binding.SetProtocolMode(c.v1v2c, c.v3), 0);
    EXPECT_EQ(binding.ProtocolMode(), c.mode);
    EXPECT_EQ(binding.CommunityEnabled(), c.v1v2c);
    EXPECT_EQ(binding.V3Enabled(), c.v3);
  }
}

// In first and fallback, 1 stands for community access, 3 for v3 and 0 for no attempt.
struct ChoiceCase {
  const char* what;
  bool v1v2c, v3;
  uint8_t use_last;
  const char* device_id;
  DeviceRecord record;
  uint16_t first, fallback;
  int32_t result;
};

// Takes the record by value, so the shared plain and v3 records stay unchanged from row to row.
DeviceRecord WithAccess(DeviceRecord r, uint16_t second, uint16_t read, uint16_t item533) {
  r.secondAccess = second;
  r.readAccess = read;
  r.itemValue533 = item533;
  return r;
}

// With both protocols on, the flag decides which field counts. With it, readAccess 3 puts v3
// first; without it, secondAccess 3 does. The row "no flag, 533 = 1" has readAccess 3 and still
// expects 1, and "flag, 533 = 1" has secondAccess 3 and also expects 1.
TEST(ChooseVersion, Table) {
  // Only zero bytes make the serial blank. The character '0' is a non-zero byte, which is why the
  // row with a serial of '0' characters goes on to use the record and expects 3 first.
  static const char kBlankSerial[40] = {};   // zero bytes where the serial part stands
  const DeviceRecord plain = RecordWith(true, {});
  const DeviceRecord v3 = V3Capable();
  // A fallback of 0 means that no second attempt follows. With the flag set and readAccess 1, item
  // 533 = 2 expects 3 then 0, while 533 = 3 expects 3 then 1.
  const ChoiceCase cases[] = {
      {"community only", true, false, 0, kListedDevice, v3, 1, 0, 0},
      {"community only, flag", true, false, 1, kListedDevice, WithAccess(v3, 3, 3, 2), 1, 0, 0},
      {"v3 only", false, true, 0, kListedDevice, plain, 3, 0, 0},
      {"neither", false, false, 0, kListedDevice, v3, 0, 0, -1},
      {"both, serial part zero bytes", true, true, 0, kBlankSerial, WithAccess(v3, 3, 3, 2), 1, 3,
       0},
      {"both, no identifier", true, true, 1, nullptr, WithAccess(v3, 3, 3, 2), 1, 3, 0},
      {"both, serial of '0' characters is a serial", true, true, 0,
       "000000000000000021ce0000001", WithAccess(v3, 3, 0, 0), 3, 1, 0},
      {"both, no v3 capability", true, true, 0, kListedDevice, WithAccess(plain, 3, 1, 2), 1, 3,
       0},
      {"both, no v3 capability, last answered over v3", true, true, 0, kListedDevice,
       WithAccess(plain, 0, 3, 0), 3, 1, 0},
      {"both, no v3 capability, last answered over v3, flag", true, true, 1, kListedDevice,
       WithAccess(plain, 0, 3, 0), 3, 1, 0},
      {"both, not answered", true, true, 1, kListedDevice,
       WithAccess(RecordWith(false, {0x3D, 1, 1}), 3, 3, 2), 1, 3, 0},
      {"flag, last read by v3", true, true, 1, kListedDevice, WithAccess(v3, 0, 3, 1), 3, 1, 0},
      {"flag, 533 = 2", true, true, 1, kListedDevice, WithAccess(v3, 0, 1, 2), 3, 0, 0},
      {"flag, 533 = 3", true, true, 1, kListedDevice, WithAccess(v3, 0, 1, 3), 3, 1, 0},
      {"flag, 533 = 1", true, true, 1, kListedDevice, WithAccess(v3, 3, 1, 1), 1, 3, 0},
      {"flag, 533 unset", true, true, 1, kListedDevice, WithAccess(v3, 3, 0, 0xFFFF), 1, 3, 0},
      {"no flag, second access v3", true, true, 0, kListedDevice, WithAccess(v3, 3, 1, 1), 3, 1,
       0},
      {"no flag, 533 = 1", true, true, 0, kListedDevice, WithAccess(v3, 1, 3, 1), 1, 0, 0},
      {"no flag, 533 = 2", true, true, 0, kListedDevice, WithAccess(v3, 1, 3, 2), 3, 0, 0},
      {"no flag, 533 unset", true, true, 0, kListedDevice, WithAccess(v3, 0, 0, 0xFFFF), 3, 0, 0},
  };
  for (const ChoiceCase& c : cases) {
    // A new binding for each row keeps the protocol mode of one case from reaching the next.
    SnmpManagerBinding binding;
    binding.SetProtocolMode(c.v1v2c, c.v3);
    uint16_t first = 99, fallback = 99;
    int32_t result = 99;
    // The outcome is reported twice, as the return value and through the result pointer, and both
    // must agree.
    const int returned =
        binding.ChooseVersion(&first, &fallback, c.use_last, &result, c.device_id, &c.record);
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_EQ(fallback, c.fallback) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(returned, c.result) << c.what;
  }
}

TEST(NormalizeLoadResult, PassedOnOrFive) {
  for (int kept : {0, -1, 1, 2, 3, 4, -2, -3, -10, -11}) {
    EXPECT_EQ(NormalizeLoadResult(kept, false), kept);
    EXPECT_EQ(NormalizeLoadResult(kept, true), kept);
  }
  // These four codes pass unchanged only when the second argument is true; otherwise they become
  // 5, like an unlisted code.
  for (int v3_only : {-12, -21, -24, -27}) {
    EXPECT_EQ(NormalizeLoadResult(v3_only, true), v3_only);
    EXPECT_EQ(NormalizeLoadResult(v3_only, false), 5);
  }
  // Uses true, the more permissive setting. -20 and -28 lie just outside -21 and -27, so a range
  // check that is one too wide fails here.
  for (int other : {5, 6, 18, -4, -20, -28, -100}) EXPECT_EQ(NormalizeLoadResult(other, true), 5);
}

// The order matters: 10 is checked before the first set, and the final 50 shows that an earlier
// raise to 1 does not stick.
TEST(BlockSize, NeverBelowOne) {
  SnmpManagerBinding binding;
  EXPECT_EQ(binding.BlockSize(), 10);
  binding.SetBlockSize(0);
  EXPECT_EQ(binding.BlockSize(), 1);
  binding.SetBlockSize(-5);
  EXPECT_EQ(binding.BlockSize(), 1);
  binding.SetBlockSize(50);
  EXPECT_EQ(binding.BlockSize(), 50);
}

}  // namespace
