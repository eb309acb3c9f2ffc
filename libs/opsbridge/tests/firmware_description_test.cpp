// Firmware description files: which line names the firmware.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "../src/firmware_description.h"

namespace {

// The caller's file name matters, since its extension decides whether the content is looked at.
// Binary mode lets CR LF reach the reader unchanged, and the file is removed after each case.
std::string Describe(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  const std::string result = opsbridge::ReadFirmwareName(path.c_str());
  std::remove(path.c_str());
  return result;
}

// The first DATA= line among the first ten lines decides, even when its value is empty: "DATA="
// followed by "DATA=later.bin" gives "". A name of 255 characters is returned whole, while one of
// 256 gives "" instead of a shortened name. A lone line needs its line feed, but a last line after
// others does not.
TEST(FirmwareDescription, NameOfTheFirstDataLine) {
  // Longer than the longest accepted name; the line must be passed over without hiding the DATA
  // line after it.
  const std::string long_line(600, 'x');
  struct {
    const char* what;
    const char* file;
    std::string content;
    std::string name;
  } const cases[] = {
      {"fourth line", "a.djf", "MODEL=QS\nX=1\nY=2\nDATA=qs300.bin\nDATA=other.bin\n", "qs300.bin"},
      {"upper-case extension", "b.DJF", "DATA=up.bin\r\n", "up.bin"},
      {"mixed-case extension", "c.Djf", "\nDATA=mixed.bin\n", "mixed.bin"},
      {"tenth line is read", "d.djf", "1\n2\n3\n4\n5\n6\n7\n8\n9\nDATA=ten.bin\n", "ten.bin"},
      {"eleventh line is not", "e.djf", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nDATA=eleven.bin\n", ""},
      {"other extension", "f.bin", "DATA=x.bin\n", ""},
      {"empty name", "g.djf", "DATA=\nDATA=later.bin\n", ""},
      {"name of 255", "h.djf", "DATA=" + std::string(255, 'n') + "\n", std::string(255, 'n')},
      {"name of 256", "i.djf", "DATA=" + std::string(256, 'n') + "\n", ""},
      {"single line without line feed", "j.djf", "DATA=lone.bin", ""},
      {"last line without line feed", "k.djf", "X=1\nDATA=last.bin", "last.bin"},
      {"tag must begin the line", "l.djf", " DATA=no.bin\n", ""},
      {"over-long first line", "m.djf", long_line + "\nDATA=after.bin\n", "after.bin"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(c.file, c.content), c.name) << c.what;
}

// A missing file and a null path both give an empty name. The extension alone is no description
// path: something must precede ".djf", whose case does not matter.
TEST(FirmwareDescription, MissingFile) {
  EXPECT_EQ(opsbridge::ReadFirmwareName("/nonexistent/x.djf"), "");
  EXPECT_EQ(opsbridge::ReadFirmwareName(nullptr), "");
  EXPECT_FALSE(opsbridge::IsFirmwareDescriptionPath(".djf"));
  EXPECT_TRUE(opsbridge::IsFirmwareDescriptionPath("a.dJf"));
}

}  // namespace
