// textconv as its callers use it: loaded by name from the staged installation.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/library.h"
#include "platform/text.h"
#include "testsupport/stage_library.h"

namespace {

class TextconvTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    module_ = plat::LoadLibraryByName(PELORIN_STAGE_DIR "/textconv.so");
  }
  static void TearDownTestSuite() {
    plat::FreeLibraryModule(module_);
    module_ = nullptr;
  }
  void SetUp() override { ASSERT_NE(module_, nullptr) << plat::LastLibraryError(); }
  template <class F>
  static F Export(const char* name) {
    return reinterpret_cast<F>(plat::GetLibraryExport(module_, name));
  }
  static void* module_;
};
void* TextconvTest::module_ = nullptr;

TEST_F(TextconvTest, ExportsExactlyItsSevenNames) {
  const std::set<std::string> names = testsupport::ExportedNames(PELORIN_STAGE_DIR "/textconv.so");
  const std::set<std::string> expected = {"Get_VersionInfo", "Check_IPv6Address", "Inet_NtoP6",
                                          "Inet_PtoN6",      "MakeUTF8String",    "UTF8ToAnsi",
                                          "UTF8ToUnicode"};
  EXPECT_EQ(names, expected);
}

TEST_F(TextconvTest, VersionAndIPv6) {
  double version = 0;
  EXPECT_EQ(Export<int (*)(double*)>("Get_VersionInfo")(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.55);

  auto pton = Export<int (*)(const char*, unsigned char*)>("Inet_PtoN6");
  auto ntop = Export<int (*)(const unsigned char*, char*, int)>("Inet_NtoP6");
  auto check = Export<int (*)(const unsigned char*)>("Check_IPv6Address");
  unsigned char address[16];
  ASSERT_EQ(pton("2001:db8:0:0:0:0:0:1", address), 0);
  EXPECT_EQ(pton("1::2::3", address), -1);
  ASSERT_EQ(pton("2001:db8::1", address), 0);
  char text[64];
  std::memset(text, 'Z', sizeof text);
  EXPECT_EQ(ntop(address, text, 40), 0);  // too small: nothing written, still 0
  EXPECT_EQ(text[0], 'Z');
  EXPECT_EQ(ntop(address, text, 46), 0);
  EXPECT_STREQ(text, "2001:DB8::1");
  EXPECT_EQ(check(address), 0);
  ASSERT_EQ(pton("::1", address), 0);
  EXPECT_EQ(check(address), -1);
}

TEST_F(TextconvTest, MakeUTF8String) {
  auto make = Export<int (*)(int, const char*, char*, int)>("MakeUTF8String");
  char out[32];
  // Type 14 is Shift-JIS: "nihon" in kanji.
  EXPECT_EQ(make(14, "\x93\xfa\x96\x7b", out, sizeof out), 0);
  EXPECT_STREQ(out, "\xe6\x97\xa5\xe6\x9c\xac");
  // Type 12 is ISO 8859-5: capital A of the Cyrillic alphabet.
  EXPECT_EQ(make(12, "\xb0", out, sizeof out), 0);
  EXPECT_STREQ(out, "\xd0\x90");
  // Type 3 is ISO 8859-1.
  EXPECT_EQ(make(3, "caf\xe9", out, sizeof out), 0);
  EXPECT_STREQ(out, "caf\xc3\xa9");
  // Type 0: the workstation's ANSI code page (UTF-8 here) passes through.
  EXPECT_EQ(make(0, "abc", out, sizeof out), 0);
  EXPECT_STREQ(out, "abc");
  // A result exactly as long as the buffer: its length, nothing written.
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(make(3, "caf\xe9", out, 5), 5);
  EXPECT_EQ(out[0], 'Z');
  // The empty text clears the whole buffer.
  EXPECT_EQ(make(3, "", out, sizeof out), 0);
  for (char c : out) EXPECT_EQ(c, '\0');
}

TEST_F(TextconvTest, UTF8ToAnsiInPlace) {
  auto to_ansi = Export<int (*)(char*, int)>("UTF8ToAnsi");
  int saved = plat::AnsiCodePage();
  plat::SetAnsiCodePage(1252);
  char buffer[16] = "caf\xc3\xa9";
  EXPECT_EQ(to_ansi(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "caf\xe9");
  char small[4] = {'a', 'b', 'c', 'd'};  // not terminated: read no further than its size
  EXPECT_EQ(to_ansi(small, sizeof small), 0);
  EXPECT_STREQ(small, "abc");
  plat::SetAnsiCodePage(saved);
}

TEST_F(TextconvTest, UTF8ToUnicodeReferences) {
  auto refs = Export<int (*)(const char*, char*, int)>("UTF8ToUnicode");
  char out[32];
  EXPECT_EQ(refs("ab", out, 11), 0);
  EXPECT_STREQ(out, "&#97;&#98;");
  EXPECT_EQ(refs("ab", out, 8), 10);
  EXPECT_STREQ(out, "&#97;");
  // Outside the basic plane: two references, one per surrogate.
  EXPECT_EQ(refs("\xf0\x9f\x98\x80", out, sizeof out), 0);
  EXPECT_STREQ(out, "&#55357;&#56832;");
  EXPECT_EQ(refs("", out, sizeof out), -1);
  EXPECT_EQ(refs("\xc3", out, sizeof out), -1);  // cut sequence
  EXPECT_EQ(refs(nullptr, out, sizeof out), -1);
}

}  // namespace
