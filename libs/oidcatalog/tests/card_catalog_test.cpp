// Network-card and wireless descriptions against the shipped nic/ and wnc/ files: the choice
// of a device's file, capability conditions, dependent selections and validity lists, and
// the per-process caches used by several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "catalog_test_support.h"

namespace {

using catalog_test::CatalogInstallation;
using catalog_test::WriteCatalogFile;

class CardCatalog : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test asks for
  // exports of an installation that could not be made.
  void SetUp() override { ASSERT_TRUE(catalog_.ok()); }

  // The help topic of page 1 names the file that describes a card.
  std::string NicHelp(const char* description, const char* card, const char* version, int kind) {
    // The answer is folded into one string: the topic on success, "fail" on any other result. The
    // table below can then compare one value for each device.
    auto help = catalog_.Export<NICInfoManager_GetNameOfHelp_Fn>("NICInfoManager_GetNameOfHelp");
    char name[256] = {};
    // The return value is a std::string, so the text is copied out before the local buffer goes
    // away.
    return help(description, card, version, kind, 1, name) == 0 ? name : "fail";
  }

  CatalogInstallation catalog_;
};

// Each row is one device identity. The last four rows show the fallback: a version text with no
// number, a null version, and the kinds 0 and 3 all end at the topic network_basic instead of
// failing.
TEST_F(CardCatalog, ChoiceOfTheCardFile) {
  struct Case {
    const char* description;
    const char* card;
    const char* version;
    int kind;
    const char* help;
  } cases[] = {
      {"Quenmar QS-300 Print Server", "17", "3.12", 2, "print_server_tcpip"},  // NIC4000
      {"", "1027", "2.5", 1, "parallel_card"},                                 // NIC000
      {"", "2183", "2.5", 1, "network_tcpip"},                                 // NIC8000
      {"ROM 61KQ35", "12", "2.5", 1, "network_tcpip"},                         // NIC7050
      {"Quenmar QP-2040dn", "3", "2R7_2000.003.012", 1, "network_tcpip"},      // NIC5100 by version
      {"Quenmar QP-2040dn", "3", "3.4", 1, "network_tcpip"},                   // NIC5200 by version
      {"Quenmar QP-2040dn", "3", "x", 1, "network_basic"},                     // version 0: NIC015
      {"Quenmar QP-2040dn", "3", nullptr, 1, "network_basic"},
      {"", "3", "2.5", 0, "network_basic"},
      {"", "3", "2.5", 3, "network_basic"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NicHelp(c.description, c.card, c.version, c.kind), c.help) << c.card << c.kind;
  }
  // NIC7050 and NIC8000 differ in their second page.
  auto count_of = catalog_.Export<NICInfoManager_GetNumOfOidResource_Fn>("NICInfoManager_GetNumOfOidResource");
  int32_t count = 0;
  // Four rows above expect the same topic, network_tcpip, so the topic alone does not tell their
  // files apart. Here page 2 has two items for the ROM 61KQ35 device, while for card 2183 the same
  // request fails with -1. A null capability list is accepted.
  EXPECT_EQ(count_of("ROM 61KQ35", "12", "2.5", 1, nullptr, 2, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(count_of("", "2183", "2.5", 1, nullptr, 2, &count), -1);
}

TEST_F(CardCatalog, CapabilityConditionsOfItems) {
  auto list_of = catalog_.Export<NICInfoManager_GetOidResourceIdList_Fn>("NICInfoManager_GetOidResourceIdList");
  auto count_of = catalog_.Export<NICInfoManager_GetNumOfOidResource_Fn>("NICInfoManager_GetNumOfOidResource");
  struct Case {
    // The bytes are a run of records, each a capability number, a length and that many value
    // bytes, closed by 0xFF. For example {64, 1, 1, 0xFF} is capability 64 with the one-byte value
    // 1, and {64, 5, 1, 1, 1, 1, 1, 0xFF} is the same capability with five value bytes.
    std::vector<uint8_t> capabilities;
    // Item 621 is the conditional one: it appears when 64 is on and 62 is not. The other four
    // items are expected in all five cases.
    std::vector<int32_t> page4;
  } cases[] = {
      {{0xFF}, {470, 480, 481, 482}},                         // no capabilities
      {{64, 1, 1, 0xFF}, {470, 480, 481, 482, 621}},          // 64 on, 62 not there
      {{64, 1, 1, 62, 1, 1, 0xFF}, {470, 480, 481, 482}},     // 62 on excludes
      {{64, 1, 2, 0xFF}, {470, 480, 481, 482}},               // value byte 2 is not on
      {{64, 5, 1, 1, 1, 1, 1, 0xFF}, {470, 480, 481, 482}},   // a 5-byte value counts as missing
  };
  for (const Case& c : cases) {
    // The request takes a 255-byte array, so the short case list is copied to its front and the
    // rest stays zero behind the 0xFF mark.
    uint8_t capabilities[255] = {};
    std::copy(c.capabilities.begin(), c.capabilities.end(), capabilities);
    int32_t count = 0;
    EXPECT_EQ(count_of("", "3", "2.5", 1, capabilities, 4, &count), 0);
    // Fatal on purpose: the count sizes the vector and is passed on as the room of the list
    // request.
    ASSERT_EQ(count, static_cast<int32_t>(c.page4.size()));
    std::vector<int32_t> items(count);
    EXPECT_EQ(list_of("", "3", "2.5", 1, capabilities, 4, count, items.data()), 0);
    EXPECT_EQ(items, c.page4);
  }
  // With 0xFF as the first byte the list holds no record at all.
  uint8_t none[255] = {0xFF};
  int32_t items[4] = {};
  EXPECT_EQ(list_of("", "3", "2.5", 1, none, 3, -1, items), -1);  // a negative max
  // The page list: page 42 (wired 802.1x) holds when setting byte 34 (the card's 802.1x
  // answer) is 1; the four pages of the editor panes' items (12, 22, 37, 38) have no condition.
  auto pages_of = catalog_.Export<NICInfoManager_GetNumOfPage_Fn>("NICInfoManager_GetNumOfPage");
  // Here the conditions are plain bytes looked up by index, unlike the number, length and value
  // records used for the items above.
  uint8_t conditions[64] = {};
  int32_t count = 0;
  EXPECT_EQ(pages_of("", "3", "2.5", 1, conditions, &count), 0);
  EXPECT_EQ(count, 7);
  conditions[40] = 1;   // SNMPv3 support opens nothing here
  EXPECT_EQ(pages_of("", "3", "2.5", 1, conditions, &count), 0);
  EXPECT_EQ(count, 7);
  conditions[34] = 1;
  // The one byte adds one page, from 7 to 8. Byte 40 is still set from the step before and still
  // adds nothing.
  EXPECT_EQ(pages_of("", "3", "2.5", 1, conditions, &count), 0);
  EXPECT_EQ(count, 8);
}

TEST_F(CardCatalog, DependentSelectionsAndValidity) {
  auto n_two = catalog_.Export<NICInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn>(
      "NICInfoManager_GetNumOfTwoDimDependSelectOidValue");
  auto two = catalog_.Export<NICInfoManager_GetTwoDimDependSelectOidValue_Fn>(
      "NICInfoManager_GetTwoDimDependSelectOidValue");
  auto n_valid = catalog_.Export<NICInfoManager_GetNumOfTwoDimDependValid_Fn>(
      "NICInfoManager_GetNumOfTwoDimDependValid");
  int32_t count = -1;
  // After the identity the arguments are the dependent item, the value of its parent and the
  // parent item: the values item 1001 may take while item 1000 is 5.
  EXPECT_EQ(n_two("", "3", "2.5", 1, 1001, 5, 1000, &count), 0);
  EXPECT_EQ(count, 4);
  int32_t values[4] = {};
  // A max below the full count is not an error. The first two values are filled in order and the
  // request still returns 0.
  EXPECT_EQ(two("", "3", "2.5", 1, 1001, 5, 1000, 2, values), 0);  // room for two of four
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 1);
  // A parent value without a row is a success with count 0, not -1. Callers can thus tell "nothing
  // to choose" from a device that has no file.
  EXPECT_EQ(n_two("", "3", "2.5", 1, 1001, 7, 1000, &count), 0);  // no such parent value
  EXPECT_EQ(count, 0);
  EXPECT_EQ(n_valid("", "3", "2.5", 1, 1004, 1000, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(n_two("", "3", "2.5", 7, 1001, 5, 1000, &count), 0);  // NIC015 has no blocks
  EXPECT_EQ(count, 0);

  auto n3 = catalog_.Export<WNCInfoManager_GetNumOfThreeDimDependSelectOidValue_Fn>(
      "WNCInfoManager_GetNumOfThreeDimDependSelectOidValue");
  auto three = catalog_.Export<WNCInfoManager_GetThreeDimDependSelectOidValue_Fn>(
      "WNCInfoManager_GetThreeDimDependSelectOidValue");
  // The three-way form takes the item, then a value and its parent item twice: item 2002 while
  // item 424 is 1 and item 428 is 17.
  EXPECT_EQ(n3("Quenmar QM-4055ci", "2201", "2.0", 1, 2002, 1, 424, 17, 428, &count), 0);
  EXPECT_EQ(count, 3);
  // The array still holds the four places used above, so a max of 3 fits.
  EXPECT_EQ(three("Quenmar QM-4055ci", "2201", "2.0", 1, 2002, 1, 424, 17, 428, 3, values), 0);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
}

// The block edge cases, on a wireless file of the test's own.
TEST(DependBlocks, EdgeCasesOfTheBlocks) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  // A block's first line names the dependent item and its parent: "30,20" is item 30 under item
  // 20. Each later line starts with a parent value, so "1,5,6,7" allows 5, 6 and 7 while item 20
  // is 1. A heading such as "[40,1" opens a three-way block instead: item 40 while the first
  // parent has value 1, with both parents, 20 and 30, on the next line. The file is written before
  // the library is loaded below.
  WriteCatalogFile(installation.folder() + "wnc/AAA.dat",
                   "<NodeType>\n4321 test card\n<Depend Select>\n30,20\n1,5,6,7\n2,8\n9,5,x,7\n"
                   "<Depend Select>\n[40,1\n20,30\n2,9,10\n<Depend Select>\n[40,2\n20,30\n2,11\n"
                   "<Depend Valid>\n50,20\n1,2\n3\n<Page>\n");
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  auto get = [&](const char* name) { return plat::GetLibraryExport(module, name); };
  auto n_two = reinterpret_cast<WNCInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn>(
      get("WNCInfoManager_GetNumOfTwoDimDependSelectOidValue"));
  auto two = reinterpret_cast<WNCInfoManager_GetTwoDimDependSelectOidValue_Fn>(
      get("WNCInfoManager_GetTwoDimDependSelectOidValue"));
  auto pairs = reinterpret_cast<WNCInfoManager_GetTwoDimDependSelectOid_Fn>(
      get("WNCInfoManager_GetTwoDimDependSelectOid"));
  auto n_blocks3 = reinterpret_cast<WNCInfoManager_GetNumOfThreeDimDependSelectOid_Fn>(
      get("WNCInfoManager_GetNumOfThreeDimDependSelectOid"));
  auto blocks3 = reinterpret_cast<WNCInfoManager_GetThreeDimDependSelectOid_Fn>(
      get("WNCInfoManager_GetThreeDimDependSelectOid"));
  auto three = reinterpret_cast<WNCInfoManager_GetThreeDimDependSelectOidValue_Fn>(
      get("WNCInfoManager_GetThreeDimDependSelectOidValue"));
  auto n_valid = reinterpret_cast<WNCInfoManager_GetNumOfTwoDimDependValid_Fn>(
      get("WNCInfoManager_GetNumOfTwoDimDependValid"));
  auto valid = reinterpret_cast<WNCInfoManager_GetTwoDimDependValidList_Fn>(
      get("WNCInfoManager_GetTwoDimDependValidList"));
  const char* d = "";
  const char* card = "4321";
  struct Case {
    // Value 3 has no line in the block and gives an empty list. Value 9 has the line "9,5,x,7",
    // where the x is skipped and 5 and 7 remain.
    int parent_value;
    std::vector<int32_t> values;
  } cases[] = {{1, {5, 6, 7}}, {2, {8}}, {3, {}}, {9, {5, 7}}};
  for (const Case& c : cases) {
    // Starting at -1 tells a count of 0 that was really written from a count left untouched.
    int32_t count = -1;
    EXPECT_EQ(n_two(d, card, "", 1, 30, c.parent_value, 20, &count), 0);
    ASSERT_EQ(count, static_cast<int32_t>(c.values.size())) << c.parent_value;
    // One element more than counted, so that data() points at real storage even when the count is
    // 0. It is dropped again before the comparison.
    std::vector<int32_t> values(count + 1, -7);
    EXPECT_EQ(two(d, card, "", 1, 30, c.parent_value, 20, count, values.data()), 0);
    values.pop_back();
    EXPECT_EQ(values, c.values);
  }
  int32_t items[4] = {}, parents[4] = {}, seconds[4] = {};
  EXPECT_EQ(pairs(d, card, "", 1, 4, items, parents), 0);
  EXPECT_EQ(items[0], 30);
  EXPECT_EQ(parents[0], 20);
  int32_t count = 0;
  EXPECT_EQ(n_blocks3(d, card, "", 1, &count), 0);
  // The two "[40" blocks name the same item and parents and differ only in the first parent's
  // value, yet they count as two.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(blocks3(d, card, "", 1, 2, items, parents, seconds), 0);
  EXPECT_EQ(items[1], 40);
  EXPECT_EQ(parents[1], 20);
  EXPECT_EQ(seconds[1], 30);
  int32_t values[4] = {};
  // First-parent value 1 picks the block "[40,1" and second-parent value 2 picks its line
  // "2,9,10", so the second value is 10. The next request changes only the first-parent value to 2
  // and reaches the other block, whose line gives 11.
  EXPECT_EQ(three(d, card, "", 1, 40, 1, 20, 2, 30, 4, values), 0);
  EXPECT_EQ(values[1], 10);
  EXPECT_EQ(three(d, card, "", 1, 40, 2, 20, 2, 30, 4, values), 0);
  EXPECT_EQ(values[0], 11);
  // A validity block has no parent value in front of its lines: "1,2" and "3" run together into
  // the three values 1, 2 and 3.
  EXPECT_EQ(n_valid(d, card, "", 1, 50, 20, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(valid(d, card, "", 1, 50, 20, 3, values), 0);
  EXPECT_EQ(values[2], 3);
  // A card no wireless file names, and a print server, have no wireless catalog.
  EXPECT_EQ(n_valid(d, "12345", "", 1, 50, 20, &count), -1);
  // The card is one the file names, so the kind, 2 in place of 1, is what makes this request fail.
  EXPECT_EQ(n_valid(d, card, "", 2, 50, 20, &count), -1);
  plat::FreeLibraryModule(module);
}

TEST_F(CardCatalog, WirelessFileChoiceAndDialogVersion) {
  auto version_of = catalog_.Export<WNCInfoManager_GetDialogVersion_Fn>("WNCInfoManager_GetDialogVersion");
  int32_t version = -1;
  EXPECT_EQ(version_of("Quenmar QM-4055ci", "2201", "2.0", 1, &version), 0);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(version_of("Quenmar QM-4055ci", "2201", "0.5", 1, &version), -1);  // below ROM 1.0
  // The variable held 2 from the request before, so the 0 shows that a failed request also resets
  // its output.
  EXPECT_EQ(version, 0);
  EXPECT_EQ(version_of("Quenmar QP-2040dn", "3", "2.0", 1, &version), -1);
  EXPECT_EQ(version_of("Quenmar QM-4055ci", "2201", "2.0", 2, &version), -1);
  EXPECT_EQ(version_of("Quenmar QM-4055ci", "1027", "2.0", 1, &version), -1);
  // A print server named by its encoded model name in "<Node>".
  EXPECT_EQ(version_of("Quenmar KV-6100h print server, FID 5", "77", "2.0", 1, &version), 0);
  // The card number 77 is not what finds the file. The model name taken from this description runs
  // from "KV-" to the first comma and is cut at its first blank, which leaves KV-6100h.
  EXPECT_EQ(version, 2);
  char help[261] = {};
  auto help_of = catalog_.Export<WNCInfoManager_GetNameOfHelp_Fn>("WNCInfoManager_GetNameOfHelp");
  // An empty description is enough when the card number, 2202, finds the file.
  EXPECT_EQ(help_of("", "2202", "1.5", 1, 5, help), 0);
  EXPECT_STREQ(help, "WirelessSettings");
}

TEST_F(CardCatalog, CardNames) {
  auto name_of = catalog_.Export<NICInfoManager_GetNicName_Fn>("NICInfoManager_GetNicName");
  char name[256] = {};
  EXPECT_EQ(name_of(3, "x", "Card 10", "", 1, name), 0);
  EXPECT_STREQ(name, "Card 10");
  // The buffer still holds "Card 10" here, so the empty text shows that the request cleared it.
  // Having no name is a success, not a failure.
  EXPECT_EQ(name_of(0, "x", "Card 10", "", 1, name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(name_of(1, "Quenmar AB-100", "9", "", 1, name), 0);  // no comma: no name
  EXPECT_STREQ(name, "");
}

// Many threads of one process ask about two cards in turn; every answer belongs to the card
// asked about, because the process's file-choice caches are used under the catalog lock.
TEST_F(CardCatalog, CachesServeSeveralThreads) {
  auto nic_help = catalog_.Export<NICInfoManager_GetNameOfHelp_Fn>("NICInfoManager_GetNameOfHelp");
  auto wnc_version = catalog_.Export<WNCInfoManager_GetDialogVersion_Fn>("WNCInfoManager_GetDialogVersion");
  // The threads only add up wrong answers, and the sum is judged once after all of them have
  // ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop goes on changing it. Everything else
    // is captured by reference and stays alive until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Threads with an even and an odd number ask opposite questions at the same step: at i = 0
        // thread 0 asks about the print server and thread 1 about card 1027. Each thread also
        // switches at every step, so a cached choice is wanted for one device and then at once for
        // the other.
        bool server = (i + t) % 2 == 0;
        char name[256] = {};
        nic_help(server ? "Quenmar QS-300" : "", server ? "17" : "1027", "3.12", server ? 2 : 1, 1, name);
        if (std::string(name) != (server ? "print_server_tcpip" : "parallel_card")) ++wrong;
        int32_t version = -1;
        int result = wnc_version("Quenmar QM-4055ci", server ? "2201" : "3", "2.0", 1, &version);
        // Card 2201 must give result 0 and version 2. Card 3 has no wireless file and must give
        // -1, so an answer kept from the other card shows up in either direction.
        if (server ? (result != 0 || version != 2) : result != -1) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
