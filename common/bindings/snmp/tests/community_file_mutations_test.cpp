// The community file damaged in many ways (testsupport/file_mutations.h): the readers give
// a clear result, hand out only valid names that fit their buffers, never crash or hang,
// and leave the file as it was.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "installation_fixture.h"
#include "snmp_binding/community_names.h"
#include "testsupport/file_mutations.h"

namespace {

using testsupport::FileMutation;
using testsupport::CheckMutationsWithin;

constexpr std::chrono::milliseconds kBudget(1500);

class CommunityFileMutationsTest : public InstallationTest {
 protected:
  std::string ReadCommunityFile() const {
    std::ifstream in(CommunityFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// A name as handed out: at most 32 printable characters.
bool IsValidName(const char* text, size_t size) {
  const size_t length = strnlen(text, size);
  if (length == size || length > kMaxCommunityLength) return false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

TEST_F(CommunityFileMutationsTest, ReadersGiveValidNamesOrNone) {
  const std::string name32(32, 'q');
  for (const std::string& seed : {std::string("public\nprivate\n"), name32 + "\n" + name32 + "\n",
                                  std::string("a b\n\n")}) {
    const size_t tried = CheckMutationsWithin(seed, kBudget, [&](const FileMutation& m) {
      WriteCommunityFile(m.bytes);
      // Buffers exactly as large as a caller may make them: a name must fit with its end.
      for (uint32_t size : {uint32_t{kMaxCommunityLength + 1}, uint32_t{8}}) {
        std::string read(size, 'R'), write(size, 'W');
        const int result = Read_CommunityNames(size, write.data(), size, read.data());
        EXPECT_TRUE(result == 0 || result == 1) << m.what << ": " << result;
        if (result == 1) {
          EXPECT_TRUE(IsValidName(read.data(), size)) << m.what;
          EXPECT_TRUE(IsValidName(write.data(), size)) << m.what;
        }
        std::string file_read(size, 'R'), file_write(size, 'W');
        if (Read_CommunityFile(file_read.data(), size, file_write.data(), size)) {
          EXPECT_TRUE(IsValidName(file_read.data(), size)) << m.what;
          EXPECT_TRUE(IsValidName(file_write.data(), size)) << m.what;
        } else {
          EXPECT_EQ(file_read, std::string(size, 'R')) << m.what << ": changed on failure";
        }
      }
      EXPECT_EQ(ReadCommunityFile(), m.bytes) << m.what << ": changed by a reader";
    });
    EXPECT_GE(tried, 3u);
  }
}

}  // namespace
