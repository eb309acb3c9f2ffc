/*
 * Checks the mapping of single bytes between a device's character set and the workstation's, in
 * both directions, under several OEM code pages. The mapping functions take no code page argument
 * and follow the one set through the platform layer, so each test sets it before converting and
 * the fixture puts the old one back. Tables pin chosen bytes, and two sweeps cover 0x80 to 0x9F
 * and the round trip from 0xA1 to 0xFF.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/codepage_map.h"
#include "platform/text.h"

namespace {

// Sets the OEM code page for one test and puts the old one back.
class CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = plat::OemCodePage(); }
  void TearDown() override { plat::SetOemCodePage(saved_); }
  int saved_ = 0;
};

// The output starts as 0xAA, so a call that writes nothing gives a fixed wrong value instead of an
// indeterminate one.
uint8_t Convert(uint8_t byte) {
  uint8_t out = 0xAA;
  Convert_CharByCodePage(byte, &out);
  return out;
}
uint8_t Invert(uint8_t byte) {
  uint8_t out = 0xAA;
  Invert_CharByCodePage(byte, &out);
  return out;
}

TEST_F(CodePageTest, GroupsFollowTheOemCodePage) {
  const struct {
    int code_page;
    int group;
  } cases[] = {{932, 0}, {866, 1}, {1251, 1}, {852, 2}, {1250, 2},
               {857, 3}, {1254, 3}, {437, 4}, {850, 4}};
  for (const auto& c : cases) {
    plat::SetOemCodePage(c.code_page);
    EXPECT_EQ(Get_CodePageGroup(), c.group) << c.code_page;
    // Only group 0, here 932, has no reverse table.
    EXPECT_EQ(Get_InvertTable() == nullptr, c.group == 0) << c.code_page;
  }
}

TEST_F(CodePageTest, MappingsBothWays) {
  const struct {
    int code_page;
    uint8_t device;
    uint8_t workstation;  // Convert(device)
  } forward[] = {
      {866, 0xB0, 0xC0},   // Cyrillic capital A
      {866, 0xA3, 0x83},
      {437, 0xA1, 0xC0},   // A grave
      {437, 0x60, 0x91},
      {437, 0x8C, 0x8C},
      {437, 0xA9, 0x60},
      {437, 0xF6, 0x2D},
      {437, 0xFF, 0x20},
      {857, 0xA0, 0xA0},
      {857, 0xA6, 0x8A},
      {852, 0xA0, 0x20},
      {932, 0xFE, 0x20},
      {932, 0x81, 0x81},
      {1250, 0x41, 0x41},
  };
  for (const auto& c : forward) {
    plat::SetOemCodePage(c.code_page);
    EXPECT_EQ(Convert(c.device), c.workstation) << c.code_page << " " << int(c.device);
  }
  // The way back is not a plain inversion: under 857, 0xA6 goes forward to 0x8A and 0x8A returns
  // as 0xA6, but 0xA6 taken as a workstation byte gives 0x20.
  const struct {
    int code_page;
    uint8_t workstation;
    uint8_t device;  // Invert(workstation)
  } backward[] = {
      {866, 0xC0, 0xB0}, {437, 0xC0, 0xA1}, {437, 0x92, 0x27}, {437, 0x83, 0x20},
      {437, 0xA0, 0x20}, {857, 0x8A, 0xA6}, {857, 0xA6, 0x20}, {932, 0xC0, 0xC0},
      {437, 0x41, 0x41},
  };
  for (const auto& c : backward) {
    plat::SetOemCodePage(c.code_page);
    EXPECT_EQ(Invert(c.workstation), c.device) << c.code_page << " " << int(c.workstation);
  }
}

TEST_F(CodePageTest, ControlRangeBecomesSpacesInGroupsOneToThree) {
  for (int code_page : {866, 852, 857}) {
    plat::SetOemCodePage(code_page);
    for (int byte = 0x80; byte <= 0x9F; ++byte)
      EXPECT_EQ(Convert(static_cast<uint8_t>(byte)), 0x20) << code_page << " " << byte;
  }
}

TEST_F(CodePageTest, RoundTripOfLettersInEveryGroup) {
  // Every device letter comes back unchanged, apart from the bytes the groups fold on
  // purpose (a substituted character, or one the reverse table turns into a space).
  const std::map<int, std::set<int>> folded = {
      {866, {0xA3}}, {852, {}}, {857, {}}, {437, {0xAA, 0xAC, 0xAF, 0xBE}}};
  for (const auto& [code_page, expected] : folded) {
    plat::SetOemCodePage(code_page);
    const uint8_t* convert = Get_ConvertTableOfGroup(Get_CodePageGroup());
    std::set<int> mismatches;
    for (int byte = 0xA1; byte <= 0xFF; ++byte) {
      uint8_t shown = convert[byte];
      // Results below 0x80 are left out: under 437, 0xF6 becomes 0x2D, which is no letter to bring
      // back.
      if (shown >= 0x80 && Invert(shown) != byte) mismatches.insert(byte);
    }
    EXPECT_EQ(mismatches, expected) << code_page;
  }
}

}  // namespace
