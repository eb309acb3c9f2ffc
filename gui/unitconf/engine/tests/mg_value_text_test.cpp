// The value texts of the engine's own SNMP reads, by the answer's type.
#include <gtest/gtest.h>

#include <cstring>

#include "unitconf/engine/snmp_mg_access.h"

namespace unitconf {
namespace {

// Each case describes one SNMP answer and the text expected from it. The test copies the case into
// an MgAnswer, converts it and checks both the returned flag and the text, which must stay
// untouched when the type has none.
struct ValueCase {
  const char* name;
  int32_t type;
  int32_t number;
  std::vector<uint8_t> bytes;
  bool hasText;
  const char* text;
};

class MgValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(MgValueTextTest, TextByType) {
  const ValueCase& c = GetParam();
  MgAnswer answer;
  answer.type = c.type;
  answer.number = c.number;
  answer.length = static_cast<int32_t>(c.bytes.size());
  // The length set above comes from the bytes, not from the number field; an empty case skips the
  // copy because its data pointer may be null.
  if (!c.bytes.empty()) std::memcpy(answer.value, c.bytes.data(), c.bytes.size());
  std::string text = "unchanged";
  EXPECT_EQ(MgValueText(answer, &text), c.hasText);
  EXPECT_EQ(text, c.hasText ? c.text : "unchanged");
}

// In TextUpToItsLength the number 3 does not shorten the text: four bytes give length 4 and
// "a,bx". Case names become test names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Types, MgValueTextTest,
    ::testing::Values(
        ValueCase{"IntegerInDecimal", SNMP_TYPE_INTEGER, -42, {}, true, "-42"},
        ValueCase{"AddressDotted", SNMP_TYPE_IPADDRESS, 4, {192, 168, 0, 10}, true, "192.168.0.10"},
        ValueCase{"TextUpToItsLength", SNMP_TYPE_OCTET_STRING, 3, {'a', ',', 'b', 'x'}, true, "a,bx"},
        ValueCase{"BytesAsHex", SNMP_TYPE_OPAQUE, 2, {0x0a, 0xff}, true, "0aff"},
        ValueCase{"CounterGivesNoText", SNMP_TYPE_COUNTER32, 7, {}, false, ""},
        ValueCase{"NullGivesNoText", SNMP_TYPE_NULL, 0, {}, false, ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace unitconf
