// The configurator's utility functions: catalog texts and boxes, IPv4 texts, row colours,
// the operating-system version, the start of the SNMP sockets and the current SNMPv3
// profile, against a test installation's own catalog, registry and settings store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/case_names.h"
#include "testsupport/product_installation.h"
#include "unitconf/fakes/fake_engine.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/column_colors.h"
#include "unitconf/shell/ipv4_text.h"
#include "unitconf/shell/local_system.h"
#include "unitconf/shell/snmp_access.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf {
namespace {

using testsupport::PrintTo;

// Fixture with a small catalog of four ids. The catalog language outlives a single test, so it is
// set back to 1 both before and after each test; otherwise a test that ends in language 2 would
// change the texts the next one reads.
class CatalogTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    // The texts of a row stand in language order, so "Two" is what language 2 gives. The doubled
    // backslash puts a backslash and the letter n into the catalog as two characters; turning them
    // into a line break is left to the lookup. The third id has no text at all, which must still
    // count as a known id.
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(),
                                      {{"MES000990001", {"&nbsp;x\\n"}},
                                       {"MES000990002", {"One", "Two"}},
                                       {"MES000990003", {}},
                                       {"PRO000990004", {"Send now?\\nThe device restarts."}}}));
    SetCatalogLanguage(1);
  }
  void TearDown() override { SetCatalogLanguage(1); }

  plat::TestInstallation install_;
};

TEST_F(CatalogTextTest, LooksUpOnlyIdsOfTwelveCharactersAndMakesTheText) {
  struct Case {
    const char* name;
    const char* id;
    int language;
    bool first_language;
    std::u16string text;
    bool found;
  } cases[] = {
      {"nbsp and backslash-n", "MES000990001", 1, false, u" x\n", true},
      {"language 2", "MES000990002", 2, false, u"Two", true},
      {"language 1 asked for", "MES000990002", 2, true, u"One", true},
      {"known id, empty text", "MES000990003", 1, false, u"", true},
      {"12 characters, not held", "MES000990099", 1, false, u"", false},
      {"11 characters", "MES00099000", 1, false, u"", false},
      {"13 characters", "MES0009900010", 1, false, u"", false},
      {"12 characters, no id form", "Printer Name", 1, false, u"", false},
  };
  for (const Case& c : cases) {
    SetCatalogLanguage(c.language);
    // Starts as the opposite of the expected answer, so a lookup that leaves the flag untouched
    // fails the check.
    bool found = !c.found;
    EXPECT_EQ(GetCatalogString(std::string_view(c.id), &found, c.first_language), c.text)
        << c.name;
    EXPECT_EQ(found, c.found) << c.name;
    const std::string id(c.id);
    // The 16-bit overload must agree with the 8-bit one, and a null found pointer must be
    // accepted. Widening character by character is enough because the ids here are plain ASCII.
    EXPECT_EQ(GetCatalogString(std::u16string(id.begin(), id.end()), nullptr, c.first_language),
              c.text)
        << c.name << " (16-bit id)";
  }
}

// One answer is scripted for two boxes. The first box takes IDOK; the second finds none left, so
// it comes back as IDCANCEL and is the one entry counted by Unexpected().
TEST_F(CatalogTextTest, MessageBoxShowsTheTextAndGivesTheButton) {
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  ui.AnswerMessageBox(winkit::IDOK);
  EXPECT_EQ(ShowCatalogMessage("PRO000990004", winkit::MB_OKCANCEL | winkit::MB_ICONWARNING),
            winkit::IDOK);
  // Unanswered: cancelled; an id the catalog lacks shows an empty box.
  EXPECT_EQ(ShowCatalogMessage("PRO000990099", winkit::MB_OKCANCEL), winkit::IDCANCEL);
  const auto asked = ui.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].message_id, "PRO000990004");
  EXPECT_EQ(asked[0].text, u"Send now?\nThe device restarts.");
  EXPECT_EQ(asked[0].flags, winkit::MB_OKCANCEL | winkit::MB_ICONWARNING);
  EXPECT_EQ(asked[1].text, u"");
  EXPECT_EQ(ui.Unexpected().size(), 1u);
}

// The configurator's language is the one winkit's dialog texts use.
TEST_F(CatalogTextTest, LanguageIsTheWindowLayersLanguage) {
  // Checked in both directions: a language set through the configurator shows up in winkit, and
  // one set through winkit shows up in the configurator. Two separate copies of the setting would
  // fail one half.
  SetCatalogLanguage(2);
  EXPECT_EQ(winkit::LanguageId(), 2);
  EXPECT_EQ(GetCatalogString("MES000990002"), u"Two");
  winkit::SetLanguageId(1);
  EXPECT_EQ(CatalogLanguage(), 1);
}

struct IPv4Case {
  const char* name;
  const char* text;
  bool reformat;
  int32_t value;
  const char* text_after;
  bool all_ones;
};

class ParseIPv4TextTest : public ::testing::TestWithParam<IPv4Case> {};

// The text is passed by pointer because the parser may rewrite it. With the reformat flag a valid
// address loses its leading zeros; a refused text must come back unchanged even with the flag set.
TEST_P(ParseIPv4TextTest, ReadsOnlyStrictDottedAddresses) {
  const IPv4Case& c = GetParam();
  std::string text = c.text;
  // Inverted first, so the parser has to write the flag on failures as well as on success.
  bool all_ones = !c.all_ones;
  EXPECT_EQ(ParseIPv4Text(&text, c.reformat, &all_ones), c.value);
  EXPECT_EQ(text, c.text_after);
  EXPECT_EQ(all_ones, c.all_ones);
}

// The refused rows each break the form of four parts of one to three digits, none above 255. A
// dotted address has at most 15 characters, as in 255.255.255.255. The row names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIPv4TextTest,
    ::testing::Values(
        IPv4Case{"leading_zeros_rewritten", "192.168.001.010", true, 0x0A01A8C0,
                 "192.168.1.10", false},
        IPv4Case{"kept_without_the_flag", "192.168.001.010", false, 0x0A01A8C0,
                 "192.168.001.010", false},
        IPv4Case{"three_parts", "10.1.2", true, -1, "10.1.2", false},
        IPv4Case{"five_parts", "10.1.2.3.4", true, -1, "10.1.2.3.4", false},
        IPv4Case{"part_of_256", "10.1.256.3", true, -1, "10.1.256.3", false},
        IPv4Case{"empty", "", true, -1, "", false},
        IPv4Case{"four_digits", "10.1.2.0003", true, -1, "10.1.2.0003", false},
        IPv4Case{"sixteen_characters", "010.001.002.0030", true, -1, "010.001.002.0030", false},
        IPv4Case{"empty_part", "10..2.3", true, -1, "10..2.3", false},
        IPv4Case{"trailing_dot", "10.1.2.3.", true, -1, "10.1.2.3.", false},
        IPv4Case{"blank", "10.1.2. 3", true, -1, "10.1.2. 3", false},
        IPv4Case{"sign", "10.1.2.+3", true, -1, "10.1.2.+3", false},
        IPv4Case{"all_ones", "255.255.255.255", true, -1, "255.255.255.255", true},
        IPv4Case{"zeros", "0.0.0.0", true, 0, "0.0.0.0", false}),
    [](const ::testing::TestParamInfo<IPv4Case>& info) { return std::string(info.param.name); });

class ColumnColorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  // Writes one value of the profile section in the test installation's registry. The ASSERT needs
  // a function returning void, and on failure it leaves this helper only, not the test that called
  // it.
  static void Store(const char* key, const char* text) {
    ASSERT_EQ(plat::RegSetString(plat::Hive::CurrentUser,
                                 std::string(kProfileKey) + "\\" + kProfileSection, key, text),
              plat::kRegOk);
  }
  plat::TestInstallation install_;
};

TEST_F(ColumnColorTest, DefaultsAndProfileTextsWithRedInTheLowestByte) {
  EXPECT_EQ(GetColumnColor(kRowDefault), 0xFFFFFFu);
  EXPECT_EQ(GetColumnColor(kRowNoConnect), 0xFFFFFFu);
  EXPECT_EQ(GetColumnColor(kRowReady), 0xCCFFDDu);  // red dd, green ff, blue cc
  EXPECT_EQ(GetColumnColor(kRowWarning), 0x66DDFFu);
  EXPECT_EQ(GetColumnColor(kRowError), 0x9696FFu);
  EXPECT_EQ(GetColumnColor(kRowUnconfigured), 0xF0F0A0u);
  // Numbers on either side of the row kinds, -1 and 6, give 0 rather than the white of the default
  // row.
  EXPECT_EQ(GetColumnColor(-1), 0u);
  EXPECT_EQ(GetColumnColor(6), 0u);

  // A text is read as red from its first two characters, green from the next two and blue from the
  // last two, and red lands in the lowest byte: "123456" gives 0x12, 0x34, 0x56 and so 0x563412.
  // With "12" the same two characters serve as red and as blue, and green is 0.
  struct Case {
    const char* text;
    uint32_t colour;
  } cases[] = {
      {"123456", 0x563412},
      {"zzzzzz", 0},           // no hexadecimal digit: black
      {"1z3456", 0x563401},    // a letter ends red early
      {"ABCDEF", 0xEFCDAB},    // upper case
      {"12345678", 0x783412},  // blue from the last two characters
      {"12", 0x120012},        // no green; blue is the last two again
      {"", 0},
  };
  for (const Case& c : cases) {
    // Each text replaces the one before it under the same key, so this also shows that the colour
    // is read from the profile at every call and not kept from the first.
    Store("ColumnBkColor_Warning", c.text);
    EXPECT_EQ(GetColumnColor(kRowWarning), c.colour) << c.text;
  }
  EXPECT_EQ(GetColumnColor(kRowError), 0x9696FFu);  // other keys keep their defaults
}

TEST(WindowsVersionTest, NewerWindowsUnlessTheTestSettingAsksForTheOlder) {
  // Cleared first so that a value in the surroundings of the test run cannot decide the default
  // case.
  unsetenv("PELORIN_WINDOWS_MAJOR");
  int newer = -1;
  EXPECT_EQ(GetWindowsMajorVersion(&newer), 10);
  EXPECT_EQ(newer, 1);
  setenv("PELORIN_WINDOWS_MAJOR", "5", 1);
  // The flag is 0 for version 5 and 1 for 6 and for the default 10, so the step lies between 5 and
  // 6.
  EXPECT_EQ(GetWindowsMajorVersion(&newer), 5);
  EXPECT_EQ(newer, 0);
  setenv("PELORIN_WINDOWS_MAJOR", "6", 1);
  EXPECT_EQ(GetWindowsMajorVersion(&newer), 6);
  EXPECT_EQ(newer, 1);
  setenv("PELORIN_WINDOWS_MAJOR", "five", 1);  // not a version: the default
  EXPECT_EQ(GetWindowsMajorVersion(nullptr), 10);
  unsetenv("PELORIN_WINDOWS_MAJOR");
}

// The environment belongs to the whole process, so the variables set here are removed again and
// HOME is put back for later tests. The folder falls back to "." once both folder variables and
// HOME are gone.
TEST(LocalSystemTest, DocumentsFolderAndLocalAddress) {
  setenv("PELORIN_DOCUMENTS_DIR", "/tmp/unitconf-documents", 1);
  EXPECT_EQ(GetMyDocumentsFolder(), "/tmp/unitconf-documents");
  unsetenv("PELORIN_DOCUMENTS_DIR");
  unsetenv("XDG_DOCUMENTS_DIR");
  const char* home = std::getenv("HOME");
  const std::string saved_home = home != nullptr ? home : "";
  unsetenv("HOME");
  EXPECT_EQ(GetMyDocumentsFolder(), ".");
  if (!saved_home.empty()) setenv("HOME", saved_home.c_str(), 1);

  setenv("PELORIN_LOCAL_IPV4", "192.168.4.21", 1);
  uint32_t address = 0;
  EXPECT_EQ(GetLocalIPv4Address(&address), 0);
  // 192, 168, 4, 21 are C0, A8, 04, 15 in hexadecimal. This byte order is the reverse of the one
  // ParseIPv4Text gives, so the two values cannot be compared directly.
  EXPECT_EQ(address, 0xC0A80415u);  // first number in the highest byte
  unsetenv("PELORIN_LOCAL_IPV4");
  EXPECT_EQ(GetLocalIPv4Address(nullptr), -1);
}

// Goes through three states in order: no wrapper in the seam, a loaded wrapper whose sockets
// start, and the same wrapper with a failing start. The library is loaded by hand first, so that
// the later IsLoaded() result shows a real change from true to false.
TEST(SnmpSocketsTest, AFailedStartMarksTheWrapperNotLoaded) {
  EXPECT_FALSE(StartSnmpSockets());  // no wrapper installed
  fakes::FakeSnmpWrapper wrapper;
  ScopedSeam<SnmpWrapper> use(wrapper);
  ASSERT_TRUE(wrapper.LoadSNMPLibrary());
  EXPECT_TRUE(StartSnmpSockets());
  EXPECT_TRUE(wrapper.IsLoaded());
  wrapper.winsockStartResult = 0;
  EXPECT_FALSE(StartSnmpSockets());
  EXPECT_FALSE(wrapper.IsLoaded());
  // The exact list also proves that the call made before the wrapper was installed did not reach
  // it, and that the successful start did not mark it as not loaded.
  EXPECT_EQ(wrapper.log.Calls(),
            (std::vector<std::string>{"LoadSNMPLibrary", "WinsockStart", "WinsockStart",
                                      "MarkNotLoaded"}));
}

TEST(AccessModesTest, NoDeviceListStoreGivesMinusOneAndLeavesTheModes) {
  plat::TestInstallation install;
  ASSERT_TRUE(install.ok());
  std::filesystem::remove(install.folder() + "rosterlib.so");
  // A value put in beforehand: finding 7 afterwards shows that the failed call neither cleared nor
  // extended the list.
  std::vector<int32_t> modes{7};
  EXPECT_EQ(GetSnmpAccessModes("000QPA0002501021ce00009c5127000010001", true, true, nullptr, 1,
                               &modes),
            -1);
  EXPECT_EQ(modes, (std::vector<int32_t>{7}));
}

// Fixture that holds its own handle on the settings store, so that tests can write profiles
// through the store's exports and then read them through the configurator's function.
class CurrentProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    store_ = plat::LoadLibraryByName("prefstore");
    ASSERT_NE(store_, nullptr) << plat::LastLibraryError();
  }
  // Runs even when SetUp stopped early, hence the null check. It runs before install_ is
  // destroyed, so the library is released while its installation still exists.
  void TearDown() override {
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
  }
  // F must be the exact function type of the named export: the cast checks nothing, and a wrong
  // type would fail only when called.
  template <class F>
  F Store(const char* name) {
    return reinterpret_cast<F>(plat::GetLibraryExport(store_, name));
  }

  testsupport::ProductInstallation install_;
  void* store_ = nullptr;
};

TEST_F(CurrentProfileTest, CopiesTheSnmpV3PartOfTheCurrentProfile) {
  // Two profiles; the second is current.
  prefstore::SnmpProfile profiles[2] = {};
  std::strcpy(profiles[0].name, "first");
  std::strcpy(profiles[0].userName, "admin");
  std::strcpy(profiles[1].name, "second");
  std::strcpy(profiles[1].userName, "pelorin-sha");
  profiles[1].authAlgorithm = 3;
  // The secret is bytes with a length, not a terminated string: exactly the 12 characters are
  // copied, and the length field has to say so.
  std::memcpy(profiles[1].authSecret, "pelorin-auth", 12);
  profiles[1].authSecretLength = 12;
  std::strcpy(profiles[1].contextName, "ctx");
  int32_t count = 2;
  ASSERT_EQ(Store<PFN_SetAllSnmpProfile>("SetAllSnmpProfile")(&count, profiles), 1);
  // Profiles are numbered from 0, so 1 selects the second. Making the first one current would not
  // show a function that ignores the setting.
  ASSERT_EQ(Store<PFN_SetSnmpCurrentProfile>("SetSnmpCurrentProfile")(1), 1);
  prefstore::SnmpProfile stored{};
  // Read back so that the comparison below uses the bytes as the store gives them, not as this
  // test filled them in.
  ASSERT_EQ(Store<PFN_GetSnmpProfile>("GetSnmpProfile")(1, &stored), 1);

  uint8_t part[kSnmpV3PartSize + 1];
  part[kSnmpV3PartSize] = 0xA5;  // nothing is written past the part
  ASSERT_EQ(GetCurrentSnmpProfile(part), 0);
  // The part is one unbroken stretch of the profile structure, starting at kSnmpV3PartOffset, so a
  // plain byte comparison covers every field and any padding in it.
  EXPECT_EQ(std::memcmp(part, reinterpret_cast<const uint8_t*>(&stored) + kSnmpV3PartOffset,
                        kSnmpV3PartSize),
            0);
  EXPECT_STREQ(reinterpret_cast<const char*>(part + 2), "pelorin-sha");  // the user name
  EXPECT_EQ(part[kSnmpV3PartSize], 0xA5);
}

TEST_F(CurrentProfileTest, NoProfileOrNoStoreGivesMinusOne) {
  int32_t none = 0;
  prefstore::SnmpProfile unused{};
  // A count of 0 empties the store's list; the profile passed along only supplies a pointer.
  ASSERT_EQ(Store<PFN_SetAllSnmpProfile>("SetAllSnmpProfile")(&none, &unused), 1);
  uint8_t part[kSnmpV3PartSize] = {};
  EXPECT_EQ(GetCurrentSnmpProfile(part), -1);
  // Without the settings store.
  plat::FreeLibraryModule(store_);
  // Set to null because the handle has just been released; TearDown would otherwise release it a
  // second time.
  store_ = nullptr;
  std::filesystem::remove(install_.Path("prefstore.so"));
  EXPECT_EQ(GetCurrentSnmpProfile(part), -1);
}

}  // namespace
}  // namespace unitconf
