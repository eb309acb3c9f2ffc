// The message catalog "string.csv" damaged in many ways (testsupport/file_mutations.h):
// file-mode and block-mode lookups give a clear result and texts within their buffers,
// never crash or hang, and leave the file as it was.
#include <chrono>
#include <string>
#include <vector>

#include "common/message_manager.h"
#include "common_test_support.h"
#include "testsupport/file_mutations.h"

namespace {

using testsupport::FileMutation;
using testsupport::CheckMutationsWithin;

constexpr std::chrono::milliseconds kBudget(2000);

const char kSeed[] =
    "LNG000000001,English,Deutsch\r\n"
    "LNG000000002,en,de\r\n"
    "MES000000001,Hello,Hallo\r\n"
    "MES000000002,\"Quoted, with comma\",\"Mit \"\"Zitat\"\"\"\r\n"
    "PRO000000101,Component missing,Komponente fehlt\r\n"
    "DEV000000005,Device,Geraet\r\n"
    "NIC000000007,Card,Karte\r\n"
    "CTL000000001,Button,Knopf\r\n";

const char* const kIds[] = {"LNG000000001", "MES000000001", "MES000000002", "PRO000000101",
                            "DEV000000005", "NIC000000007", "CTL000000001", "MES000000404"};

class MessageCatalogMutationsTest : public common_test::InstallationTest {
 protected:
  // Every lookup of the manager; each result must be 0 or -1 and each text must end
  // within the buffer it was given.
  void LookUpEverything(MessageManager& manager, const std::string& what) {
    for (const char* id : kIds) {
      for (int column : {1, 2}) {
        int size = 0;
        const int sized = manager.GetMessageSize(id, column, &size);
        EXPECT_TRUE(sized == 0 || sized == -1) << what << " " << id;
        if (sized == 0) {
          EXPECT_GE(size, 1) << what << " " << id;
          EXPECT_LE(size, static_cast<int>(kCatalogFieldSize)) << what << " " << id;
        }
        for (int room : {1, 6, 64}) {
          std::vector<char> text(static_cast<size_t>(room));
          const int got = manager.GetMessage(id, column, room, text.data());
          EXPECT_TRUE(got == 0 || got == -1) << what << " " << id;
          EXPECT_LT(strnlen(text.data(), text.size()), text.size()) << what << " " << id;
          std::vector<char16_t> wide(static_cast<size_t>(room));
          std::u16string wide_id(id, id + 12);
          manager.GetMessageW(wide_id.c_str(), column, room, wide.data());
          EXPECT_LT(std::char_traits<char16_t>::length(wide.data()), wide.size()) << what;
        }
      }
    }
    int count = 0;
    if (manager.GetNumOfLanguageInfo(&count) == 0) {
      ASSERT_GE(count, 0) << what;
      std::vector<uint16_t> numbers(static_cast<size_t>(count));
      const int listed = manager.GetLanguageInfoIdList(numbers.data(), count);
      EXPECT_TRUE(listed == 0 || listed == -1) << what;
    }
    std::vector<char> language(16);
    const int info = manager.GetLanguageInfo(1, 1, 16, language.data());
    EXPECT_TRUE(info == 0 || info == -1) << what;
  }
};

TEST_F(MessageCatalogMutationsTest, LookupsInFileAndBlockGiveClearResults) {
  const std::string seed = kSeed;
  const size_t tried = CheckMutationsWithin(seed, kBudget, [&](const FileMutation& m) {
    common_test::WriteFile(Path("string.csv"), m.bytes);
    {
      MessageManager file_mode;
      LookUpEverything(file_mode, m.what + " (file)");
    }
    {
      MessageManager block_mode;
      const int init = block_mode.Init(2);
      EXPECT_TRUE(init == 0 || init == -1) << m.what;
      LookUpEverything(block_mode, m.what + " (block)");
    }
    EXPECT_EQ(common_test::ReadFile(Path("string.csv")), m.bytes) << m.what;
  });
  EXPECT_GE(tried, 3u);
}

// The language list is sized from a count made a moment earlier; a catalog that gained
// language rows since then must not make the list run past it.
TEST_F(MessageCatalogMutationsTest, LanguageListNeverOutgrowsItsCount) {
  common_test::WriteFile(Path("string.csv"), kSeed);
  MessageManager manager;
  int count = 0;
  ASSERT_EQ(manager.GetNumOfLanguageInfo(&count), 0);
  ASSERT_EQ(count, 2);
  common_test::WriteFile(Path("string.csv"),
                         std::string(kSeed) + "LNG000000003,fr,fr\r\nLNG000000004,it,it\r\n");
  std::vector<uint16_t> numbers(static_cast<size_t>(count));
  EXPECT_EQ(manager.GetLanguageInfoIdList(numbers.data(), count), -1);
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2}));

  ASSERT_EQ(manager.Init(1), 0);   // the block holds four rows now
  EXPECT_EQ(manager.GetLanguageInfoIdList(numbers.data(), count), -1);
  EXPECT_EQ(numbers, (std::vector<uint16_t>{1, 2}));
}

}  // namespace
