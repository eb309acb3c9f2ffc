// The MIB resource file: coded values shown through the installation's "idmib.dat", with
// lookups in the page's result file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_installation.h"
#include "unitconf/engine/mib_resource_file.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf::testing_engine {
namespace {

// Group 900 carries valid bytes; group 901 does not; group 20018 shows its lines in item
// order. Labels and units are the test's own catalog rows.
constexpr char kMibFile[] =
    "; comment line one\n"
    "; comment line two\n"
    "stray line outside any group\n"
    "<OID>\n"
    "900,1,Valid group\n"
    "a,DEV990000001,,,3,0\n"
    "b,DEV990000002,,,2,0\n"
    "c,DEV990000003,,,1,0\n"
    "d,DEV990000004,DEV990000009,,,2,1,DEV990000005,2,DEV990000006\n"
    "e,DEV990000007,,901,41,0\n"
    "\n"
    "<OID>\n"
    "901,0,Plain group\n"
    "41,DEV990000008,,,,0\n"
    "<OID>\n"
    "20018,0,Ordered group\n"
    "2,DEV990000002,,,,0\n"
    "1,DEV990000001,,,,0\n";

class MibResourceFileTest : public EngineInstallationTest {
 protected:
  void SetUp() override {
    EngineInstallationTest::SetUp();
    ASSERT_TRUE(fakes::AddCatalogRows(install_->folder(),
                                      {{"DEV990000001", {"Hundredths:"}},
                                       {"DEV990000002", {"Version:"}},
                                       {"DEV990000003", {"Tenths:"}},
                                       {"DEV990000004", {"State:"}},
                                       {"DEV990000005", {"Ready"}},
                                       {"DEV990000006", {"Busy"}},
                                       {"DEV990000007", {"Looked up:"}},
                                       {"DEV990000008", {"Scale:"}},
                                       {"DEV990000009", {" (state)"}}}));
    SetCatalogLanguage(1);
    // The staged file is linked into the installation: replace the link, never write it.
    const std::string mib = install_->folder() + kMibResourceFileName;
    std::filesystem::remove(mib);
    std::ofstream(mib) << kMibFile;
  }
  void WriteResultFile(const std::string& lines) { std::ofstream(UserFile("result.dat")) << lines; }
  std::string Format(int32_t item, const std::string& coded) {
    std::string text = "unchanged";
    EXPECT_EQ(FormatMibData("result.dat", item, coded, &text), 0);
    return text;
  }
};

TEST_F(MibResourceFileTest, EntriesBecomeLinesByTheirItems) {
  // Item 20022's type-0x41 number scales a format-1 number of 0 or 1; item 901's coded
  // value gives the looked-up number.
  WriteResultFile("20022,0,0,4101021388ff\n901,0,0,4101012aff\n");
  struct Case {
    const char* name;
    int32_t item;
    std::string coded;
    std::string text;
  } cases[] = {
      {"hundredths", 900, "0a010204d2ff", "Hundredths: 12.34 \r\n"},
      {"high and low byte", 900, "0b01020105ff", "Version: 1.5 \r\n"},
      {"high and low byte of a longer value", 900, "0b0103000105ff", "Version:  \r\n"},
      {"tenths", 900, "0c010204d2ff", "Tenths: 12.3 \r\n"},
      {"tenths of the scale", 900, "0c010101ff", "Tenths: 50.0 \r\n"},
      {"value table and unit", 900, "0d010102ff", "State: Busy  (state) \r\n"},
      {"unlisted value shows the first text", 900, "0d010107ff", "State: Ready  (state) \r\n"},
      {"looked-up number", 900, "0e010100ff", "Looked up: 42 \r\n"},
      {"valid byte 0 gives no line", 900, "0a000204d2" "0b01020105ff", "Version: 1.5 \r\n"},
      {"types without items", 900, "77010100" "78010100ff", " \r\n"},
      {"entries without a valid byte", 901, "4102138841010aff", "Scale: 5000 \r\nScale: 10 \r\n"},
      {"item order in group 20018", 20018, "010101020102020103ff", "Version: 2 \r\nVersion: 3 \r\nHundredths: 1 \r\n"},
      {"a length beyond the bytes ends the walk", 900, "0a01020102" "0b01ff01", "Hundredths: 2.58 \r\n"},
      {"no group of the item", 950, "0a010204d2ff", ""},
      {"empty value", 900, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.item, c.coded), c.text) << c.name;
}

TEST_F(MibResourceFileTest, OutputIsCutAndMissingFilesGiveNothing) {
  std::string coded;
  for (int i = 0; i < 400; ++i) coded += "0a010204d2";
  const std::string text = Format(900, coded + "ff");
  EXPECT_EQ(text.size(), kLongestMibText);
  // Without a result file a lookup gives -1.
  EXPECT_EQ(Format(900, "0e010100ff"), "Looked up: -1 \r\n");
  std::filesystem::remove(install_->folder() + kMibResourceFileName);
  EXPECT_EQ(Format(900, "0a010204d2ff"), "");
}

}  // namespace
}  // namespace unitconf::testing_engine
