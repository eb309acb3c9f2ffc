// The file check before a push, as one table of firmware files in the forms the devices take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "firmware_file_check.h"

namespace {

constexpr char kPjl[] = "@PJL ENTER LANGUAGE=PCL\r\n";

// A print-server image: "H=" and the kind in hexadecimal at offset 512 + at.
std::string PrintServerImage(const std::string& kind_field, size_t size = 2048, size_t at = 40) {
  std::string image(size, '\x00');
  // The field overwrites as many bytes as it has, so the image keeps its size: with at = 40,
  // "H=400" lies at 552..556. An empty field leaves only zeros.
  if (!kind_field.empty()) image.replace(512 + at, kind_field.size(), kind_field);
  return image;
}

// A PJL job with the model text placed at an offset (empty: no model text).
std::string PjlJob(const std::string& model, size_t model_at, bool with_language = true,
                   size_t size = 1024) {
  std::string job(size, '\x00');
  // sizeof counts the closing NUL, so one is taken off. The line fills bytes 0..24, and a model
  // text placed below 25 would overwrite part of it.
  if (with_language) job.replace(0, sizeof kPjl - 1, kPjl);
  // With nine characters, a model at 200 ends at 208, inside the second window; at 230 it ends at
  // 238, past 234 but inside the third; at 240 it ends at 248, past 244.
  if (!model.empty()) job.replace(model_at, model.size(), model);
  return job;
}

struct FileCase {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::string bytes;
  int32_t kind;
  const char* model;
  int32_t expected;
};

// GoogleTest finds this through the namespace of FileCase, so it must stay there; without it a
// failure would print the struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class FirmwareFileCheckTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FirmwareFileCheckTest, AcceptsOnlyTheDevicesFirmware) {
  const FileCase& c = GetParam();
  // mkstemp writes the chosen name over the six X's, so this has to be a writable array.
  char path[] = "/tmp/firmware-check-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // The temporary stream is flushed and closed at the end of this statement, before the check
  // opens the file.
  std::ofstream(path, std::ios::binary) << c.bytes;
  // EXPECT, unlike ASSERT, goes on after a mismatch, so the file is still removed.
  EXPECT_EQ(firmpush::CheckFirmwareFile(path, c.kind, c.model), c.expected);
  std::remove(path);
}

// Windows of the model "QM-4055ci" (9 characters): 0..127, 107..234 and 117..244.
INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareFileCheckTest,
    ::testing::Values(
        FileCase{"PrintServerOwnKind", PrintServerImage("H=400"), 1024, "", 0},
        FileCase{"PrintServerKindWithBlank", PrintServerImage("H= 10;"), 16, "", 0},
        FileCase{"PrintServerOtherKind", PrintServerImage("H=401"), 1024, "", -1},
        FileCase{"PrintServerNoKindField", PrintServerImage(""), 2048, "", -1},
        FileCase{"PrintServerKindFieldOutsideWindow", PrintServerImage("H=10", 2048, 130), 16, "", -1},
        FileCase{"PrintServerShorterThan1024", PrintServerImage("H=10", 1023), 16, "", -1},
        FileCase{"PjlModelInFirstWindow", PjlJob("QM-4055ci", 40), 1, "QM-4055ci", 0},
        FileCase{"PjlModelInSecondWindow", PjlJob("QM-4055ci", 200), 1, "QM-4055ci", 0},
        FileCase{"PjlModelOnlyInThirdWindow", PjlJob("QM-4055ci", 230), 1, "QM-4055ci", 0},
        FileCase{"PjlModelBeyondEveryWindow", PjlJob("QM-4055ci", 240), 1, "QM-4055ci", -1},
        FileCase{"PjlWithoutLanguageLine", PjlJob("QM-4055ci", 40, false), 1, "QM-4055ci", -1},
        FileCase{"PjlShorterThan128", PjlJob("QM-4055ci", 40, true, 100), 1, "QM-4055ci", -1},
        FileCase{"PjlOtherModel", PjlJob("QP-2040dn", 40), 1, "QM-4055ci", -1},
        FileCase{"PjlModelCaseCounts", PjlJob("qm-4055ci", 40), 1, "QM-4055ci", -1},
        FileCase{"PjlEmptyModelText", PjlJob("QM-4055ci", 40), 1, "", -1},
        FileCase{"Kv5300WithItsName", PjlJob("KV-5300", 60), 4096, "anything", 0},
        FileCase{"Kv5300WithoutItsName", PjlJob("QM-4055ci", 60), 4096, "QM-4055ci", -1}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(FirmwareFileCheck, MissingFileOrFolderIsRefused) {
  EXPECT_EQ(firmpush::CheckFirmwareFile("/nonexistent/firmware.bin", 1, "QM-4055ci"), -1);
  EXPECT_EQ(firmpush::CheckFirmwareFile("/tmp", 1, "QM-4055ci"), -1);
  EXPECT_EQ(firmpush::CheckFirmwareFile(nullptr, 1, "QM-4055ci"), -1);
}

}  // namespace
