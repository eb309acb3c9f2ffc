// The "-x" cache file: layout, refusals and bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "cache_file.h"
#include "platform/files.h"

namespace paramtool {
namespace {

// Gives each test its own temporary file and removes it afterwards. Sample, Store and Bytes let a
// test write a good file, change its bytes and read it back.
class CacheFileTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = plat::CreateTempFile(plat::TempFolder(), "cache"); }
  void TearDown() override { std::remove(path_.c_str()); }

  CacheFile Sample() {
    CacheFile cache;
    cache.firstVersion = 3;
    cache.secondVersion = 1;
    cache.blockSize = 25;
    cache.profile[0] = 3;
    cache.utf8 = 1;
    cache.ipv4Reached = 1;
    EXPECT_TRUE(cache.list.Allocate(2, 255));
    cache.list.itemIds() = {5014, 81};
    cache.list.kinds() = {0, 1};
    // Item 0 is answered and item 1 (status 2) is not, so a test can tell a filled value from an
    // empty one.
    cache.list.statuses() = {0, 2};
    std::strcpy(cache.list.answers()[0].oid, "1.3.6.1.2.1.1.1.0");
    // The text is copied without its terminating zero; number carries its length.
    std::memcpy(cache.list.answers()[0].value, "Quenmar", 7);
    cache.list.answers()[0].number = 7;
    return cache;
  }

  std::vector<uint8_t> Bytes() {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }
  void Store(const std::vector<uint8_t>& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  static void PutInt32(std::vector<uint8_t>* bytes, size_t at, int32_t v) {
    std::memcpy(bytes->data() + at, &v, 4);
  }

  std::string path_;
};

// The magic, both versions, the block size and the flags take 2 bytes each and the profile 120: 2
// + 4 + 2 + 120 + 6 = 134.
constexpr size_t kCountOffset = 134;  // after magic, versions, block size, profile, 3 flags

TEST_F(CacheFileTest, RoundTripIsOwnerOnly) {
  CacheFile written = Sample();
  ASSERT_EQ(WriteCacheFile(path_, written), 0);
  struct stat info = {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // One item takes 4 + 4 + 1 + 1 + 256 + 776 = 1042 bytes, so two items give 134 + 28 + 2084 =
  // 2246.
  EXPECT_EQ(Bytes().size(), kCountOffset + 28 + 2 * (4 + 4 + 1 + 1 + 256 + 776));
  CacheFile read;
  ASSERT_EQ(ReadCacheFile(path_, &read), 0);
  EXPECT_EQ(read.firstVersion, 3);
  EXPECT_EQ(read.secondVersion, 1);
  EXPECT_EQ(read.blockSize, 25);
  EXPECT_EQ(read.utf8, 1);
  EXPECT_EQ(read.list.itemIds(), (std::vector<int32_t>{5014, 81}));
  EXPECT_EQ(read.list.statuses(), (std::vector<uint8_t>{0, 2}));
  read.list.FillValuesFromAnswers();
  EXPECT_STREQ(read.list.value(0), "Quenmar");
  EXPECT_EQ(read.list.lengths()[0], 7);
  EXPECT_EQ(read.list.lengths()[1], 0);  // not answered: empty
}

TEST_F(CacheFileTest, Refusals) {
  CacheFile written = Sample();
  ASSERT_EQ(WriteCacheFile(path_, written), 0);
  const std::vector<uint8_t> good = Bytes();
  // The last case is about missing data: 250 items would need 250 * 1042 = 260500 bytes, far more
  // than the 2246 in the file.
  const struct {
    const char* what;
    size_t at;
    int32_t value;
    int width;
  } cases[] = {
      {"magic bytes FF FE", 0, 0xFEFF, 2},
      {"negative IPv4-reached", 130, -1, 2},
      {"negative count", kCountOffset, -1, 4},
      {"count over the bound", kCountOffset, kMaxDeviceInfoItems + 1, 4},
      {"value length over 256", kCountOffset + 4, 257, 4},
      {"count larger than the file", kCountOffset, 250, 4},
  };
  for (const auto& c : cases) {
    // Each case starts from the good bytes again, so a refusal can only come from the one field
    // patched.
    std::vector<uint8_t> bytes = good;
    if (c.width == 2) {
      const int16_t v = static_cast<int16_t>(c.value);
      std::memcpy(bytes.data() + c.at, &v, 2);
    } else {
      PutInt32(&bytes, c.at, c.value);
    }
    Store(bytes);
    CacheFile read;
    EXPECT_EQ(ReadCacheFile(path_, &read), -1) << c.what;
  }
  CacheFile read;
  EXPECT_EQ(ReadCacheFile(path_ + ".missing", &read), -1);
  // 100 bytes end inside the 134-byte header.
  Store(std::vector<uint8_t>(good.begin(), good.begin() + 100));
  EXPECT_EQ(ReadCacheFile(path_, &read), -1) << "header cut short";
}

TEST_F(CacheFileTest, ShortValuesAndAnswersStopTheReading) {
  CacheFile written = Sample();
  written.blockSize = 101;
  ASSERT_EQ(WriteCacheFile(path_, written), 0);
  std::vector<uint8_t> bytes = Bytes();
  // The answers lie at the end of the file, so cutting 786 bytes takes the second answer and the
  // last 10 bytes of the first. The reading still succeeds with what comes before them.
  bytes.resize(bytes.size() - 776 - 10);  // the second answer and part of the first are gone
  Store(bytes);
  CacheFile read;
  ASSERT_EQ(ReadCacheFile(path_, &read), 0);
  EXPECT_EQ(read.blockSize, kDefaultBlockSize);
  EXPECT_EQ(read.list.answers()[0].type, SNMP_TYPE_NULL);  // left as it was
}

}  // namespace
}  // namespace paramtool
