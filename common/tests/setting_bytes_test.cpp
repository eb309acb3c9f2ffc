/*
 * Feeds made-up poll answers to Apply_SettingBytes and checks the setting bytes it leaves in a
 * device record. A test fills answers_ through Answer, NoAnswer or Capabilities, calls Apply, then
 * reads by record offset through Byte and Short. Resetting record_ does not reset answers_, so
 * later steps of a test build on the answers given before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace {

// One poll: positions not mentioned are not requested.
class SettingBytesTest : public ::testing::Test {
 protected:
  // The text is kept in storage_, which lives as long as the answers, so value stays valid even if
  // it only refers to the text.
  void Answer(int position, const std::string& value) {
    storage_[position] = value;
    answers_[position].requested = true;
    answers_[position].error = 0;
    answers_[position].value = storage_[position];
  }
  // Requested but failed, which is not the same as a position that was never requested: some bytes
  // are cleared or set to a default in this case.
  void NoAnswer(int position) {
    answers_[position].requested = true;
    answers_[position].error = 0xFF;
    answers_[position].value = {};
  }
  // The list goes to both places, the record and the answer of position 42. It must fit into
  // record_.capabilities, as the copy has no bound of its own.
  void Capabilities(const std::vector<uint8_t>& list) {
    std::memcpy(record_.capabilities, list.data(), list.size());
    Answer(42, std::string(list.begin(), list.end()));
  }
  uint8_t Byte(int offset) const { return record_.settingBytes[SettingByteIndex(offset)]; }
  // Low byte first: bytes 0 and 1 at offset and offset + 1 read as 256.
  uint16_t Short(int offset) const { return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8); }
  void Apply() { Apply_SettingBytes(answers_, &record_); }

  PollAnswer answers_[kPollPositions];
  std::string storage_[kPollPositions];
  DeviceRecord record_{};
};

TEST_F(SettingBytesTest, SmallNumbersOfPositions43To55) {
  // Position p belongs to offset p + 4781, so position 43 with "3" ends up in 4824 and position 49
  // with "9" in 4830.
  for (int p = 43; p <= 55; ++p) Answer(p, std::to_string(p - 40));
  Answer(50, "123");  // longer than two characters: unchanged
  // Preset to a value other than 0, so that "unchanged" can be told from "cleared".
  record_.settingBytes[SettingByteIndex(4831)] = 0x77;
  NoAnswer(55);
  record_.settingBytes[SettingByteIndex(4836)] = 0x66;
  Apply();
  EXPECT_EQ(Byte(4824), 3);
  EXPECT_EQ(Byte(4830), 9);
  EXPECT_EQ(Byte(4831), 0x77);
  EXPECT_EQ(Byte(4836), 0x66);
}

TEST_F(SettingBytesTest, CommunicationVersionTwo) {
  // Position 135 and item 5131 together choose the one target that becomes 1. For "1", item 3 sets
  // the low byte of the short at 4878 and item 5 its high byte, hence 256.
  const struct {
    const char* pos135;
    int32_t item5131;
    uint8_t b4838, b4868;
    uint16_t s4878;
  } cases[] = {
      {"1", 3, 0, 0, 1},
      {"1", 5, 0, 0, 256},
      {"0", 4, 1, 0, 0},
      {"0", 7, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pos135) + "/" + std::to_string(c.item5131));
    record_ = DeviceRecord{};
    record_.itemValue5131 = c.item5131;
    Answer(56, "1");
    Answer(57, "2.00");
    Answer(135, c.pos135);
    Apply();
    EXPECT_EQ(Byte(4838), c.b4838);
    EXPECT_EQ(Byte(4868), c.b4868);
    EXPECT_EQ(Short(4878), c.s4878);
    EXPECT_EQ(Byte(4837), 0);
  }
  record_ = DeviceRecord{};
  // Position 56 still answers "1" from the loop. With "2.00" it left 4837 at 0; with any text but
  // that one, here "1.00", its number gets through.
  Answer(57, "1.00");
  Apply();
  EXPECT_EQ(Byte(4837), 1);
  record_ = DeviceRecord{};
  NoAnswer(57);
  Answer(56, "5");
  Apply();
  EXPECT_EQ(Byte(4837), 5);
}

TEST_F(SettingBytesTest, SecurityPairAndConsistency) {
  // A failed answer gives the pair 1 and 0, while the answer "0" below gives 0 and 1.
  NoAnswer(61);
  Apply();
  EXPECT_EQ(Byte(4842), 1);
  EXPECT_EQ(Byte(4843), 0);

  record_ = DeviceRecord{};
  Answer(51, "1");  // byte 4832
  Answer(61, "0");
  Apply();
  EXPECT_EQ(Byte(4832), 1);
  EXPECT_EQ(Byte(4842), 0);
  EXPECT_EQ(Byte(4843), 1);

  // Capability 83 = 1 wins over 4842 = 1: the pair and 4875 are cleared.
  record_ = DeviceRecord{};
  Answer(61, "1");
  Answer(51, "1");
  Capabilities({83, 1, 1, 1, 1, 3, 0xFF});
  Apply();
  EXPECT_EQ(Byte(4874), 1);
  EXPECT_EQ(Byte(4842), 0);
  EXPECT_EQ(Byte(4843), 0);
  EXPECT_EQ(Byte(4875), 0);
}

TEST_F(SettingBytesTest, CapabilityBytes) {
  // Triples ended by 0xFF. The third byte is the one that counts: 1 for 61 sets 4864, 0 for 62
  // leaves 4865 at 0, and 1 for 64 sets 4870.
  Capabilities({61, 1, 1, 62, 1, 0, 64, 1, 1, 77, 1, 1, 78, 1, 1, 0xFF});
  Answer(125, "1");
  Apply();
  EXPECT_EQ(Byte(4864), 1);
  EXPECT_EQ(Byte(4865), 0);
  EXPECT_EQ(Byte(4870), 1);
  EXPECT_EQ(Byte(4866), 1);

  // Without capability 77/78 the number of position 125 decides.
  record_ = DeviceRecord{};
  Capabilities({61, 1, 0, 0xFF});
  Answer(125, "3");
  Apply();
  EXPECT_EQ(Byte(4866), 1);
  EXPECT_EQ(Byte(4864), 0);
}

TEST_F(SettingBytesTest, Position134And132Order) {
  Answer(65, "5");
  Answer(134, "1");   // replaces 4847 with 1
  Answer(132, "2");
  NoAnswer(133);      // requested, not usable: 4847 is cleared
  Apply();
  EXPECT_EQ(Byte(4877), 2);
  EXPECT_EQ(Byte(4847), 0);

  // Positions 65, 134 and 132 keep their answers. Only 133 changes, and now that it is usable 4847
  // is no longer cleared.
  record_ = DeviceRecord{};
  Answer(133, "x");
  Apply();
  EXPECT_EQ(Byte(4847), 1);
}

TEST_F(SettingBytesTest, RemainingRows) {
  Answer(68, "3");
  Answer(69, "0");
  Answer(71, "0");
  Answer(72, "4");
  Answer(79, "6");
  Answer(74, "2");
  Answer(75, "2");
  Answer(129, "2");
  Answer(131, "3");
  Answer(138, "1234");
  Answer(140, "1");
  Answer(143, "abc");
  NoAnswer(122);
  // Preset to show that a failed position 122 clears its byte, unlike position 55, which leaves
  // its byte alone.
  record_.settingBytes[SettingByteIndex(4863)] = 9;
  Apply();
  EXPECT_EQ(Byte(4849), 2);
  EXPECT_EQ(Byte(4850), 0xFF);
  EXPECT_EQ(Byte(4852), 0);
  EXPECT_EQ(Byte(4853), 1);
  EXPECT_EQ(Byte(4854), 6);
  EXPECT_EQ(Byte(4856), 1);
  EXPECT_EQ(Byte(4857), 0);
  EXPECT_EQ(Short(4861), 256);
  EXPECT_EQ(Byte(4863), 0);
  EXPECT_EQ(Byte(4871), 1);
  EXPECT_EQ(Byte(4872), 0);
  EXPECT_EQ(Byte(4876), 1);
  // Only the low byte is kept: 1234 - 4 * 256 = 210.
  EXPECT_EQ(Byte(4882), static_cast<uint8_t>(1234));
  EXPECT_EQ(Short(4884), 1);
  EXPECT_EQ(Byte(4886), 0);

  // The record is not reset here, so 4853 really goes from 1 to 0.
  Answer(137, "1");  // position 137 usable clears both 4852 and 4853
  Apply();
  EXPECT_EQ(Byte(4852), 0);
  EXPECT_EQ(Byte(4853), 0);
  EXPECT_EQ(Byte(4881), 1);
}

}  // namespace
