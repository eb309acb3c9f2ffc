// The message catalog shared between processes through its named block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/message_manager.h"
#include "common_test_support.h"
#include "platform/shared_block.h"

#include <sys/stat.h>

namespace {

using common_test::ReadFile;
using common_test::WaitForFile;
using common_test::WriteFile;

std::string Catalog(const std::string& hello_english) {
  return "LNG000000001,English,Deutsch\r\n"
         "MES000000001," + hello_english + ",Hallo\r\n"
         "PRO000000101,Component missing,Komponente fehlt\r\n";
}

// A peer process that initialises the catalog in one language and keeps it until told.
class Peer {
 public:
  Peer(const std::string& folder, int column, const char* id)
      : dir_(folder + "peer" + std::to_string(column)) {
    mkdir(dir_.c_str(), 0777);
    started_ = common_test::StartPeer({"catalog", std::to_string(column), id, dir_}, &process_);
  }
  ~Peer() {
    WriteFile(dir_ + "/go", "1");
    WriteFile(dir_ + "/end", "1");
    int code = 0;
    if (started_) plat::WaitProcess(&process_, 20000, &code);
  }
  // "rc\n<lookup rc> <text>" once the peer has initialised.
  std::string Initialised() {
    return started_ && WaitForFile(dir_ + "/init") ? ReadFile(dir_ + "/init") : "<no report>";
  }
  // The peer's lookup after the test has done its part.
  std::string LookUpAgain() {
    WriteFile(dir_ + "/go", "1");
    return WaitForFile(dir_ + "/after") ? ReadFile(dir_ + "/after") : "<no report>";
  }

 private:
  std::string dir_;
  plat::ProcessHandle process_;
  bool started_ = false;
};

class MessageCatalogProcessTest : public common_test::InstallationTest {
 protected:
  void TearDown() override {
    MessageManager_Exit();
    InstallationTest::TearDown();
  }
  std::string Text(const char* id, int column) {
    char text[4096];
    int rc = MessageManager_GetMessage(id, column, sizeof text, text);
    return std::to_string(rc) + " " + text;
  }
  // Header of the live block as another process sees it.
  static bool BlockHeader(MessageCatalogHeader* header) {
    plat::SharedBlock* block = plat::OpenSharedBlock(kMessageBlockName);
    if (block == nullptr) return false;
    std::memcpy(header, plat::BlockData(block), sizeof *header);
    plat::CloseSharedBlock(block);
    return true;
  }
};

TEST_F(MessageCatalogProcessTest, SecondProgramOfTheSameLanguageReusesTheBlock) {
  WriteFile(Path("string.csv"), Catalog("Hello"));
  Peer peer(install_->folder(), 1, "MES000000001");
  ASSERT_EQ(peer.Initialised(), "0\n0 Hello");

  // Same counts, changed text: a program that reuses the block does not read the texts
  // again, so it still answers with the text the peer loaded.
  WriteFile(Path("string.csv"), Catalog("Howdy"));
  ASSERT_EQ(MessageManager_Init(1), 0);
  EXPECT_EQ(Text("MES000000001", 1), "0 Hello");
  EXPECT_EQ(peer.LookUpAgain(), "0 Hello");
}

TEST_F(MessageCatalogProcessTest, OtherLanguageRefillsAndTheFirstProgramReadsTheFile) {
  WriteFile(Path("string.csv"), Catalog("Hello"));
  Peer peer(install_->folder(), 1, "MES000000001");
  ASSERT_EQ(peer.Initialised(), "0\n0 Hello");

  ASSERT_EQ(MessageManager_Init(2), 0);
  EXPECT_EQ(Text("MES000000001", 2), "0 Hallo");
  MessageCatalogHeader header;
  ASSERT_TRUE(BlockHeader(&header));
  EXPECT_EQ(header.column, 2);
  EXPECT_EQ(header.marker, kMessageBlockMarker);

  // The first program now answers from the file: it sees a change made there.
  WriteFile(Path("string.csv"), Catalog("Hi!!!"));
  EXPECT_EQ(peer.LookUpAgain(), "0 Hi!!!");
  EXPECT_EQ(Text("MES000000001", 1), "0 Hi!!!");
}

// A catalog that grew after the block was made must not be written into the old block:
// the program works from the file, and the block stays valid for the programs using it.
TEST_F(MessageCatalogProcessTest, GrownCatalogFallsBackToFileModeAndLeavesTheBlockAlone) {
  WriteFile(Path("string.csv"), Catalog("Hello"));
  Peer peer(install_->folder(), 1, "MES000000001");
  ASSERT_EQ(peer.Initialised(), "0\n0 Hello");
  plat::SharedBlock* block = plat::OpenSharedBlock(kMessageBlockName);
  ASSERT_NE(block, nullptr);
  size_t block_size = plat::BlockSize(block);
  plat::CloseSharedBlock(block);

  std::string grown = Catalog("Changed");
  for (int i = 0; i < 200; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "MES%09d", 1000 + i);
    grown += std::string(id) + "," + std::string(60, 'e') + "," + std::string(60, 'd') + "\r\n";
  }
  WriteFile(Path("string.csv"), grown);
  ASSERT_GT(grown.size(), block_size);

  EXPECT_EQ(MessageManager_Init(2), -1);  // file mode
  EXPECT_EQ(Text("MES000001199", 2), "0 " + std::string(60, 'd'));
  EXPECT_EQ(Text("MES000000001", 2), "0 Hallo");

  MessageCatalogHeader header;
  ASSERT_TRUE(BlockHeader(&header));
  EXPECT_EQ(header.column, 1);
  EXPECT_EQ(header.marker, kMessageBlockMarker);
  EXPECT_EQ(peer.LookUpAgain(), "0 Hello");  // still from the block, untouched
}

// Refills by other processes, back and forth between two languages, while this process
// reads from the block: every lookup gives the right text, never a mix of two columns.
TEST_F(MessageCatalogProcessTest, ReadersNeverSeeAHalfWrittenBlock) {
  constexpr int kRows = 1500;
  std::string catalog = "LNG000000001,English,Deutsch\r\n";
  for (int i = 0; i < kRows; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "MES%09d", i + 1);
    // Both columns have texts of the same length at the same offsets: a torn read shows.
    catalog += std::string(id) + "," + std::string(80, 'a' + i % 20) + "," +
               std::string(80, 'A' + i % 20) + "\r\n";
  }
  WriteFile(Path("string.csv"), catalog);
  ASSERT_EQ(MessageManager_Init(1), 0);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> lookups{0};
  std::thread reader([&] {
    char text[256];
    int i = 0;
    while (!stop) {
      char id[16];
      int row = (i++ * 37) % kRows;
      std::snprintf(id, sizeof id, "MES%09d", row + 1);
      int rc = MessageManager_GetMessage(id, 1, sizeof text, text);
      if (rc != 0 || std::string(text) != std::string(80, 'a' + row % 20)) ++wrong;
      ++lookups;
    }
  });
  for (int round = 0; round < 12; ++round) {
    EXPECT_EQ(common_test::RunPeer({"init", "2"}), 0);
    EXPECT_EQ(common_test::RunPeer({"init", "1"}), 0);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(lookups.load(), 0);
}

// Another process refills the block again and again in the same language from a changed
// "string.csv" (one row more, the rows in reverse order, other texts), while threads of
// this process read from it. Column and marker are the same before and after each refill,
// so a reader that slept through a whole refill cannot tell from them that it read half
// of one catalog and half of the other; the block's generation tells it. Every lookup
// gives the whole text of its id from one of the two catalogs.
TEST_F(MessageCatalogProcessTest, SameLanguageRefillsNeverHandOutATornText) {
  constexpr int kRows = 3000;
  constexpr int kReaders = 12;
  auto id_of = [](int row) {
    char id[16];
    std::snprintf(id, sizeof id, "MES%09d", row + 1);
    return std::string(id);
  };
  auto text_of = [](char catalog, int row) {
    return std::string(1, catalog) + std::to_string(row) + std::string(catalog == 'a' ? 50 : 10, catalog);
  };
  std::string first = "LNG000000001,English,Deutsch\r\n";
  std::string second = first;
  for (int row = 0; row < kRows; ++row) first += id_of(row) + "," + text_of('a', row) + ",x\r\n";
  for (int row = kRows; row >= 0; --row) second += id_of(row) + "," + text_of('b', row) + ",y\r\n";
  WriteFile(Path("first.csv"), first);
  WriteFile(Path("second.csv"), second);
  WriteFile(Path("string.csv"), first);
  ASSERT_EQ(MessageManager_Init(1), 0);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> lookups{0};
  std::string example;
  std::mutex example_lock;
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      char text[256];
      for (int i = r; !stop; i += 7) {
        const int row = (i * 131) % kRows;
        const int rc = MessageManager_GetMessage(id_of(row).c_str(), 1, sizeof text, text);
        ++lookups;
        if (rc == 0 && (text == text_of('a', row) || text == text_of('b', row))) continue;
        ++wrong;
        std::lock_guard<std::mutex> hold(example_lock);
        example = id_of(row) + " gave " + std::to_string(rc) + " \"" + text + "\"";
      }
    });
  }
  EXPECT_EQ(common_test::RunPeer({"refill", "1", Path("first.csv"), Path("second.csv"), "20"}), 0);
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0) << example;
  EXPECT_GT(lookups.load(), 0);
}

}  // namespace
