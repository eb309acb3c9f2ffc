// Filters stored through the model and the editor's checks against the real settings store,
// and the devices the store's filtered list then gives from the fleet's device list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "filter_test_support.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "prefstore/prefstore_api.h"

namespace fleetdesk_test {
namespace {

namespace fs = std::filesystem;
using namespace fleetdesk;

// Adds a documents folder of its own to the console fixture, so that list files named without a
// path are found there and not in the real documents folder.
class FilterStoreTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The folder lies inside the installation made by the base SetUp, which therefore has to run
    // first.
    documents_ = installation_->folder() + "documents";
    fs::create_directories(documents_);
    setenv("PELORIN_DOCUMENTS_DIR", documents_.c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it must not outlive the test whose folder it
    // names.
    unsetenv("PELORIN_DOCUMENTS_DIR");
    ConsoleTest::TearDown();
  }
  // A file in the documents folder; its relative name.
  std::string WriteDocument(const std::string& name, const std::string& content) {
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the name is returned. An existing file of that name is overwritten.
    std::ofstream(documents_ + "/" + name, std::ios::binary) << content;
    return name;
  }
  std::string documents_;
};

uint32_t AddressValue(const std::string& text) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return 0;
  return a << 24 | b << 16 | c << 8 | d;
}

std::string MacText(const uint8_t* mac) {
  // Twelve hex digits and the closing zero.
  char text[13];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

// Puts a colon before every pair but the first: 008077 becomes 00:80:77.
std::u16string ColonMac(const std::string& hex) {
  std::u16string out;
  for (size_t i = 0; i < hex.size(); i += 2) out += (i ? u":" : u"") + winkit::Widen(hex.substr(i, 2));
  return out;
}

TEST_F(FilterStoreTest, StoredFiltersLoadBackAndSelectTheirFleetDevices) {
  UseFleetList();
  const std::vector<DeviceRecord> list = ReadList();
  // Six hex digits are the first three bytes of the address, so the filter built from them takes
  // every device that shares those bytes.
  const std::string server_prefix = Fleet().Of("printserver").mac_text.substr(0, 6);
  const std::string first = Fleet().At(1).address, last = Fleet().At(4).address;
  const std::string model = Fleet().Of("mfp").model;
  const std::string listed = Fleet().Of("printer").address;
  const std::string mfp = Fleet().Of("mfp").address;
  const std::string ip_list = WriteDocument("ip-list.txt", listed + "\n");

  // The expected devices are worked out from the raw device list by a plain test, independent of
  // the store's own filtering.
  struct Case {
    std::u16string name;
    std::function<void(FilterEditorState&)> fill;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {u"Print servers",
       [&](FilterEditorState& s) {
         s.checked[kKindMac] = 1;
         s.texts[kKindMac] = ColonMac(server_prefix) + u":*";
       },
       Addresses(list, [&](const DeviceRecord& r) { return MacText(r.macAddress).rfind(server_prefix, 0) == 0; })},
      {u"First four",
       [&](FilterEditorState& s) {
         s.checked[kKindNodeAddress] = 1;
         s.texts[kKindNodeAddress] = winkit::Widen(first + "-" + last);
       },
       Addresses(list, [&](const DeviceRecord& r) {
         // Both ends of the range belong to it.
         const uint32_t a = AddressValue(r.ipAddress);
         return a >= AddressValue(first) && a <= AddressValue(last);
       })},
      {u"One model",
       [&](FilterEditorState& s) {
         s.checked[kKindDeviceType] = 1;
         s.texts[kKindDeviceType] = winkit::Widen(model);
       },
       Addresses(list, [&](const DeviceRecord& r) { return model == r.modelName; })},
      // Under AND a device of the IP list passes whatever the other kinds say.
      {u"Model and list",
       [&](FilterEditorState& s) {
         s.and_mode = 1;
         s.checked[kKindDeviceType] = 1;
         s.texts[kKindDeviceType] = winkit::Widen(model);
         s.checked[kKindNodeAddress] = 1;
         s.texts[kKindNodeAddress] = winkit::Widen(mfp);
         s.ip_list_file = winkit::Widen(ip_list);
       },
       Addresses(list, [&](const DeviceRecord& r) {
         // The first half is the AND of the two checked kinds; the second lets in the one device
         // that only the list file names.
         return (model == r.modelName && mfp == r.ipAddress) || listed == r.ipAddress;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(winkit::Narrow(c.name));
    // With no expected devices, a filter that matches nothing would pass unnoticed.
    ASSERT_FALSE(c.expected.empty());
    // A refused filter shows its first message id in the failure text, which tells which check
    // stopped it.
    ASSERT_TRUE(MakeFilter(c.name, c.fill)) << (ui_.MessageIds().empty() ? "" : ui_.MessageIds()[0]);
    const int16_t number = FilterNumber(c.name);
    ASSERT_GT(number, 0);
    EXPECT_EQ(FilteredAddresses(number), c.expected);

    // Loaded back and stored again, the record is the same.
    FilterEditorState first_load;
    ASSERT_EQ(PrepareFilterEditor(&first_load, c.name), 0);
    FilterData2Record before{};
    first_load.model->BuildFilterRecord(&before, first_load.ip_list_entries);
    const std::array<std::optional<std::string>, kConditionSlots> texts = first_load.model->texts;
    // Copied into a string now, because the record holds only a pointer and the same model is
    // checked and stored again below. The pointer may be null when there are no addresses.
    const std::string before_addresses = before.addresses ? before.addresses : "";
    ASSERT_TRUE(ValidateConditions(&first_load));
    ASSERT_TRUE(StoreFilter(&first_load));
    // Loaded into a fresh state, so the comparison sees what the store returns and not what the
    // first state still held.
    FilterEditorState second_load;
    ASSERT_EQ(PrepareFilterEditor(&second_load, c.name), 0);
    FilterData2Record after{};
    second_load.model->BuildFilterRecord(&after, second_load.ip_list_entries);
    EXPECT_EQ(second_load.model->texts, texts);
    EXPECT_EQ(after.kindMask, before.kindMask);
    EXPECT_EQ(after.combineMode, before.combineMode);
    EXPECT_EQ(after.ignoreCase, before.ignoreCase);
    EXPECT_STREQ(after.name, winkit::Narrow(c.name).c_str());
    EXPECT_EQ(std::string(after.addresses ? after.addresses : ""), before_addresses);
    // The IP list entries stay with the filter when it is stored again without a file.
    EXPECT_EQ(FilteredAddresses(number), c.expected);
  }
  // Storing a filter again under its own name must not ask whether to replace it, and no case may
  // have shown any other message.
  EXPECT_TRUE(ui_.MessageIds().empty());
}

TEST_F(FilterStoreTest, TheEditorShowsWhatWasStored) {
  ASSERT_TRUE(MakeFilter(u"Office", [](FilterEditorState& s) {
    s.case_sensitive = 1;
    s.checked[kKindMac] = 1;
    s.texts[kKindMac] = u"00:80:77:12:34:ab, 00:80:77:*";
    s.checked[kKindLocation] = 1;
    s.texts[kKindLocation] = u"Floor 1 , Floor 2";
    // Text without its check mark: the store drops it, and the loaded field below is empty.
    s.texts[kKindContact] = u"left unchecked";
  }));
  FilterEditorState state;
  ASSERT_EQ(PrepareFilterEditor(&state, u"Office"), 0);
  EXPECT_EQ(state.new_filter, 0);
  // Loading an existing filter already marks it for replacement, so storing it writes over its
  // record.
  EXPECT_EQ(state.model->replace, 1);
  EXPECT_EQ(state.name, u"Office");
  // MAC items are joined by a bare comma, while the other kinds get a comma and a blank. Both end
  // with the separator. Blanks around an item are trimmed, so "Floor 1 " comes back as "Floor 1".
  EXPECT_EQ(state.texts[kKindMac], u"00:80:77:12:34:ab,00:80:77:*,");
  EXPECT_EQ(state.texts[kKindLocation], u"Floor 1, Floor 2, ");
  EXPECT_EQ(state.texts[kKindContact], u"");
  EXPECT_EQ(state.checked, (std::array<int32_t, kFilterKinds>{1, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(state.and_mode, 0);
  EXPECT_EQ(state.case_sensitive, 1);
  // The default name and an unknown one open an empty OR filter; a name differing from
  // the default only in case is looked up.
  for (const std::u16string& name : {GetDefaultFilterName(), std::u16string(u"nobody")}) {
    CFilter filter;
    // An unknown name is not a failure here: the call succeeds with number 0 and no conditions, so
    // the caller has to look at the number to tell.
    ASSERT_TRUE(filter.LoadFilter(name));
    EXPECT_EQ(filter.number, 0);
    EXPECT_EQ(filter.and_mode, 0);
    EXPECT_EQ(filter.kind_on, (std::array<int32_t, kFilterKinds>{}));
  }
  // The lookup of stored names respects case: only Office exists.
  EXPECT_EQ(FilterNumber(u"office"), -1);
  EXPECT_EQ(PrepareFilterEditor(&state, u" Office"), 4);
}

// BuildFilterRecord is tested alone, on a model filled by hand, with no editor checks before it
// and no store after it.
TEST_F(FilterStoreTest, RecordCarriesEveryListAndThePasswordWhateverTheKinds) {
  CFilter filter;
  // Longer than a record name may be; the record takes the first 30 characters.
  filter.name = std::u16string(40, u'n');
  filter.node_names = {u" alpha ", u"beta"};
  // A single MAC sits in the middle field, which is the start of a range; the end before it stays
  // empty.
  filter.mac_entries = {{u"", u"00:80:77:12:34:ab", u""}};
  filter.header.passwordFlag = 1;
  // Sixteen different bytes, A0 to AF, so a shifted or shortened copy would be noticed.
  for (uint8_t i = 0; i < 16; ++i) filter.header.passwordDigest[i] = static_cast<uint8_t>(0xA0 + i);
  FilterData2Record record{};
  ASSERT_TRUE(filter.BuildFilterRecord(&record, {u"127.0.0.1", u"127.0.0.2-127.0.0.3"}));
  // No kind is switched on, so the mask is 0, yet the texts below are filled. The mask alone says
  // which kinds apply.
  EXPECT_EQ(record.kindMask, 0u);
  EXPECT_EQ(std::string(record.name), std::string(30, 'n'));
  EXPECT_EQ(record.combineMode, 1);
  EXPECT_EQ(record.ignoreCase, 1);
  EXPECT_EQ(record.passwordFlag, 1);
  // The stored digest is passed on unchanged and is not announced as a new password.
  EXPECT_EQ(record.newPasswordFlag, 0);
  EXPECT_EQ(std::memcmp(record.password, filter.header.passwordDigest, 16), 0);
  // Every address or range ends with a line feed, the last one too.
  EXPECT_STREQ(record.addresses, "127.0.0.1\n127.0.0.2-127.0.0.3\n");
  // The colons are dropped for the store and each item is closed with a comma.
  EXPECT_STREQ(record.conditions[kKindMac], "0080771234ab,");
  EXPECT_STREQ(record.conditions[kKindNodeName], "alpha,beta,");
  // A kind without items gives a null pointer and not an empty text, so a reader must test it
  // first.
  EXPECT_EQ(record.conditions[kKindContact], nullptr);
  filter.ReleaseTexts();
  EXPECT_EQ(filter.texts[kKindMac], std::nullopt);
}

TEST_F(FilterStoreTest, NamesComeInCodeUnitOrderAcrossNumberGaps) {
  // Numbers are given in the order of storing: b is 1, gone is 2, A is 3 and a is 4.
  for (const char16_t* name : {u"b", u"gone", u"A", u"a"}) {
    ASSERT_TRUE(MakeFilter(name, [](FilterEditorState& s) {
      s.checked[kKindNodeName] = 1;
      s.texts[kKindNodeName] = u"x";
    }));
  }
  const int16_t gone = FilterNumber(u"gone");
  ASSERT_EQ(gone, 2);
  // Leaves a hole at number 2, so a listing that stopped at the first unused number would lose A
  // and a.
  ASSERT_GE(Fn<PFN_Delete_FilterData>("prefstore", "Delete_FilterData")(gone), 0);
  CFilter filter;
  std::vector<std::u16string> names;
  ASSERT_TRUE(filter.LoadFilterList(&names));
  // The default name leads whatever its letters are. The rest go by code unit: A is 0x41, a is
  // 0x61, b is 0x62.
  EXPECT_EQ(names, (std::vector<std::u16string>{GetDefaultFilterName(), u"A", u"a", u"b"}));
  EXPECT_EQ(filter.GetFilterIndex(GetDefaultFilterName()), 0);
  EXPECT_TRUE(filter.IsFilterExist(u"a"));
  EXPECT_FALSE(filter.IsFilterExist(u"gone"));
}

TEST_F(FilterStoreTest, SaveChecksStopAtTheFirstProblemWithItsMessage) {
  std::u16string many_addresses;
  for (int i = 0; i < 600; ++i) many_addresses += u"127.1." + winkit::Widen(std::to_string(i / 200)) + u"." + winkit::Widen(std::to_string(i % 200)) + u",";
  std::string many_lines;
  for (int i = 0; i < 401; ++i) many_lines += "127.2." + std::to_string(i / 200) + "." + std::to_string(i % 200) + "\n";
  const std::string big_list = WriteDocument("big.txt", many_lines);
  const std::string hash_list = WriteDocument("hash.txt", "# list\n127.0.0.1\n");
  std::u16string many_names;
  // Counts from 0 up to and including 1000, which makes 1001 names.
  for (int i = 0; i <= 1000; ++i) many_names += u"n" + winkit::Widen(std::to_string(i)) + u",";

  struct Case {
    const char* what;
    std::function<void(FilterEditorState&)> fill;
    std::vector<std::string> messages;
  };
  // Builds the fill step for cases that need just one checked kind with a text.
  auto kind = [](int k, std::u16string text) {
    return [k, text](FilterEditorState& s) {
      s.checked[k] = 1;
      s.texts[k] = text;
    };
  };
  // The name is measured in bytes: 16 accented letters take 32 bytes in UTF-8 and are refused like
  // 31 plain ones. With no kind checked, the check refuses without a message. The 600 addresses
  // and the 401 listed ones pass the limit only together.
  const Case cases[] = {
      {"empty name", [](FilterEditorState& s) { s.name.clear(); }, {"MES000020577"}},
      {"leading blank", [](FilterEditorState& s) { s.name = u" A"; }, {"MES000020578"}},
      {"default name", [](FilterEditorState& s) { s.name = GetDefaultFilterName(); }, {"MES000020578"}},
      {"31 bytes", [](FilterEditorState& s) { s.name = std::u16string(31, u'n'); }, {"MES000020579"}},
      {"16 characters of 32 bytes", [](FilterEditorState& s) { s.name = std::u16string(16, u'\u00e9'); }, {"MES000020579"}},
      {"nothing checked", [](FilterEditorState&) {}, {}},
      {"empty MAC", kind(kKindMac, u""), {"MES000020560"}},
      {"wrong MAC", kind(kKindMac, u"00:80"), {"MES000020575"}},
      {"empty node address", kind(kKindNodeAddress, u""), {"MES000020561"}},
      {"node name with leading comma", kind(kKindNodeName, u",alpha"), {"MES000020562"}},
      {"node type with leading comma", kind(kKindNodeType, u",alpha"), {"MES000020563"}},
      {"empty contact", kind(kKindContact, u""), {"MES000020566"}},
      {"1001 node names", kind(kKindNodeName, many_names), {"MES000020583"}},
      {"600 addresses and 401 listed",
       [&](FilterEditorState& s) {
         kind(kKindNodeAddress, many_addresses)(s);
         s.ip_list_file = winkit::Widen(big_list);
       },
       {"MES000020583"}},
      {"list file with a letter",
       [&](FilterEditorState& s) {
         kind(kKindNodeAddress, u"127.0.0.1")(s);
         s.ip_list_file = winkit::Widen(hash_list);
       },
       {"PRO000000107"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    FilterEditorState state;
    ASSERT_EQ(PrepareFilterEditor(&state, u""), 0);
    // Set before the case's own step, so that the cases about names can replace it.
    state.name = u"Checked";
    c.fill(state);
    EXPECT_FALSE(ValidateConditions(&state));
    // Compares the whole list, so a check that went on after its first problem would fail here
    // with a second message.
    EXPECT_EQ(ui.MessageIds(), c.messages);
    // The checks alone must not write anything to the store.
    EXPECT_EQ(FilterNumber(u"Checked"), -1);
  }
  // The pair names the kind.
  winkit::ScriptedInteraction ui;
  winkit::ScopedInteraction use(ui);
  FilterEditorState state;
  ASSERT_EQ(PrepareFilterEditor(&state, u""), 0);
  state.name = u"Checked";
  state.checked[kKindNodeAddress] = 1;
  state.texts[kKindNodeAddress] = many_addresses;
  state.ip_list_file = winkit::Widen(big_list);
  EXPECT_FALSE(ValidateConditions(&state));
  ASSERT_EQ(ui.Asked().size(), 1u);
  // The limit message is the same for every kind, so a second catalog text after the colon tells
  // the user which one is too long.
  EXPECT_EQ(ui.Asked()[0].text, winkit::GetCatalogString("MES000020583") + u" : " + winkit::GetCatalogString("MES000020506"));
}

TEST_F(FilterStoreTest, AddressesInTextAndListAreStoredOnceAndUncheckedKindsLoseTheirItems) {
  const std::string file = WriteDocument("list.txt", "127.0.0.1\n127.0.0.2\n");
  FilterEditorState state;
  ASSERT_EQ(PrepareFilterEditor(&state, u""), 0);
  state.name = u"Both";
  state.checked[kKindNodeAddress] = 1;
  state.texts[kKindNodeAddress] = u"127.0.0.1";
  state.ip_list_file = winkit::Widen(file);
  // Put into the model while its kind is unchecked, to show that the check clears it.
  state.model->node_names = {u"stale"};
  ASSERT_TRUE(ValidateConditions(&state));
  EXPECT_EQ(state.ip_list_entries, std::vector<std::u16string>{u"127.0.0.2"});
  // Once read, the file name is cleared, so the entries are what stands for the list from here on.
  EXPECT_TRUE(state.ip_list_file.empty());
  EXPECT_TRUE(state.model->node_names.empty());
  ASSERT_TRUE(StoreFilter(&state));
  FilterEditorState loaded;
  ASSERT_EQ(PrepareFilterEditor(&loaded, u"Both"), 0);
  EXPECT_EQ(loaded.texts[kKindNodeAddress], u"127.0.0.1, ");
  EXPECT_EQ(loaded.ip_list_entries, std::vector<std::u16string>{u"127.0.0.2"});
  // A node-address kind with only a list file is accepted.
  FilterEditorState only_list;
  ASSERT_EQ(PrepareFilterEditor(&only_list, u""), 0);
  only_list.name = u"Only list";
  only_list.checked[kKindNodeAddress] = 1;
  only_list.ip_list_file = winkit::Widen(file);
  // An empty address text alone would be refused; the list file makes up for it. With nothing
  // typed there is no duplicate either, so both entries stay.
  EXPECT_TRUE(ValidateConditions(&only_list));
  EXPECT_TRUE(only_list.model->node_address_entries.empty());
  EXPECT_EQ(only_list.ip_list_entries.size(), 2u);
}

TEST_F(FilterStoreTest, RenamingOverAnotherFilterAsksAndDeletesOnlyAfterTheStore) {
  auto node_name = [](std::u16string text) {
    return [text](FilterEditorState& s) {
      s.checked[kKindNodeName] = 1;
      s.texts[kKindNodeName] = text;
    };
  };
  ASSERT_TRUE(MakeFilter(u"A", node_name(u"from-a")));
  ASSERT_TRUE(MakeFilter(u"B", node_name(u"from-b")));
  const int16_t a = FilterNumber(u"A"), b = FilterNumber(u"B");

  // No: nothing changes.
  ui_.AnswerMessageBox(winkit::IDNO);
  FilterEditorState refused;
  ASSERT_EQ(PrepareFilterEditor(&refused, u"A"), 0);
  refused.name = u"B";
  // The answer No ends the check like a failed one, so the caller must not go on to StoreFilter.
  EXPECT_FALSE(ValidateConditions(&refused));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000020580"});
  EXPECT_EQ(FilterNumber(u"A"), a);

  // Yes: A stays until the store of its conditions as B succeeded.
  ui_.AnswerMessageBox(winkit::IDYES);
  FilterEditorState state;
  ASSERT_EQ(PrepareFilterEditor(&state, u"A"), 0);
  state.name = u"B";
  ASSERT_TRUE(ValidateConditions(&state));
  EXPECT_EQ(FilterNumber(u"A"), a);
  // After Yes the model takes over B's number, so the store will write over B's record. A is still
  // there at this point and would survive a failed store.
  EXPECT_EQ(state.model->number, b);
  EXPECT_EQ(state.model->replace, 1);
  // Does both steps: writes the conditions under B, then deletes A.
  ASSERT_TRUE(StoreFilter(&state));
  EXPECT_EQ(FilterNumber(u"A"), -1);
  EXPECT_EQ(FilterNumber(u"B"), b);
  FilterEditorState loaded;
  ASSERT_EQ(PrepareFilterEditor(&loaded, u"B"), 0);
  EXPECT_EQ(loaded.texts[kKindNodeName], u"from-a, ");

  // A rename to a free name keeps the filter's number.
  FilterEditorState renamed;
  ASSERT_EQ(PrepareFilterEditor(&renamed, u"B"), 0);
  renamed.name = u"C";
  ASSERT_TRUE(ValidateConditions(&renamed));
  ASSERT_TRUE(StoreFilter(&renamed));
  // The record is renamed where it is, so anything that refers to the filter by number still finds
  // it. No question is asked, since nobody else has the name.
  EXPECT_EQ(FilterNumber(u"C"), b);
  EXPECT_EQ(FilterNumber(u"B"), -1);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(FilterStoreTest, IpListFilesGiveOneEntryPerLineOrNothing) {
  struct Case {
    const char* what;
    std::string content;
    bool read;
    std::vector<std::u16string> entries;
    std::vector<std::string> messages;
  };
  std::string thousand_and_one;
  for (int i = 0; i <= 1000; ++i) thousand_and_one += "127.3." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "\n";
  // Blank lines, blanks around an entry and carriage returns are ignored, and a repeated address
  // is kept once. Only the text before the first comma of a line counts. A range without an end
  // becomes a single address.
  const Case cases[] = {
      {"blank line and duplicate", "127.0.0.1\n\n 127.0.0.9-127.0.0.20 \r\n127.0.0.1\n", true,
       {u"127.0.0.1", u"127.0.0.9-127.0.0.20"}, {}},
      {"first item of a line", "127.0.0.1,127.0.0.2\n", true, {u"127.0.0.1"}, {}},
      {"leading zeros", "127.000.000.005", true, {u"127.0.0.5"}, {}},
      {"open range", "127.0.0.7-\n", true, {u"127.0.0.7"}, {}},
      {"wrong third line", "127.0.0.1\n127.0.0.2\n127.0.0.300\n", false, {}, {"MES000020576"}},
      {"1001 addresses", thousand_and_one, false, {}, {"MES000020583"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    winkit::ScriptedInteraction ui;
    winkit::ScopedInteraction use(ui);
    FilterEditorState state;
    // Old entries must be gone in either outcome: replaced when the file is read, and left empty
    // when one of its lines is refused.
    state.ip_list_entries = {u"left over"};
    state.ip_list_file = winkit::Widen(WriteDocument("case.txt", c.content));
    EXPECT_EQ(ReadIPListFile(&state, true), c.read);
    EXPECT_EQ(state.ip_list_entries, c.entries);
    EXPECT_EQ(ui.MessageIds(), c.messages);
    // With the flag set, the file name is cleared only after a successful read. After a failure it
    // stays in the field for the user to correct.
    EXPECT_EQ(state.ip_list_file.empty(), c.read);
  }
  FilterEditorState missing;
  missing.ip_list_file = u"missing.txt";
  EXPECT_FALSE(ReadIPListFile(&missing, false));
  EXPECT_EQ(missing.ip_list_file, u"missing.txt");
  // A relative name is looked for in the documents folder, an absolute one where it is.
  FilterEditorState kept;
  kept.ip_list_file = winkit::Widen(WriteDocument("kept.txt", "127.0.0.1\n"));
  // With the flag off, the name stays even though the file was read.
  EXPECT_TRUE(ReadIPListFile(&kept, false));
  EXPECT_EQ(kept.ip_list_file, u"kept.txt");
  FilterEditorState absolute;
  absolute.ip_list_file = winkit::Widen(documents_ + "/kept.txt");
  EXPECT_TRUE(ReadIPListFile(&absolute, true));
  EXPECT_EQ(absolute.ip_list_entries, std::vector<std::u16string>{u"127.0.0.1"});
}

}  // namespace
}  // namespace fleetdesk_test
