// Settings files: what a save writes (checked pages and items, edit states, GUI 71 texts),
// what a load does with model lines, sections out of order and pages the tree lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "common/device_record.h"
#include "engine_installation.h"
#include "platform/text.h"
#include "unitconf/engine/settings_files.h"

namespace unitconf::testing_engine {
namespace {

// Saves and loads settings files against a small tree of two device pages with four leaves, then
// compares the written bytes, the results and the values and marks a load leaves in the tree.
// SetUp gives the leaves read values only, so the pending values a test finds come from a load.
// Load writes its text to a file in the user folder and hands it to ReadSettingsFile with the same
// root_, so a later load in one test works on the tree as the earlier one left it.
class SettingsFilesTest : public EngineInstallationTest {
 protected:
  void SetUp() override {
    EngineInstallationTest::SetUp();
    std::strcpy(record_.modelName, "QM-4055ci");
    device_ = root_.AddChildNode(kDeviceCategory, u"Device", 1);
    page1_ = device_->AddChildNode(1, u"General", 0);
    page2_ = device_->AddChildNode(2, u"Paper", 0);
    name_ = Add(page1_, 20, 1, u"Name", u"office");
    text_ = Add(page1_, 21, 71, u"Note %d", u"AB");
    text_->typeInfo.firstNumber = 8;
    // This leaf has a read value like the others, but its value type 10 keeps it out of the file:
    // no expected text below has a line for item 22.
    readonly_ = Add(page1_, 22, 10, u"Serial", u"QMA1");
    size_ = Add(page2_, 30, 1, u"Size", u"A4");
  }
  LeafTreeNode* Add(InterTreeNode* page, uint32_t id, int16_t gui, const std::u16string& text,
                    const std::u16string& value) {
    OidTypeInfo info{};
    info.itemId = id;
    info.valueType = gui;
    LeafTreeNode* leaf = page->AddLeaf(info, text, {}, u"", 0);
    // The value goes in under key "0" as read from the device; setValues stays empty until a load
    // fills it.
    leaf->readValues[u"0"] = value;
    return leaf;
  }
  std::string Path(const char* name) const { return UserFile(name); }
  std::string Contents(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Load(const std::string& text, std::vector<DeviceRecord> records = {}) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadSettingsFile opens it.
    std::ofstream(Path("load.uxs"), std::ios::binary) << text;
    // An empty list stands for the fixture's own device, so a test names records only when the
    // model check matters.
    if (records.empty()) records = {record_};
    return ReadSettingsFile(records, &root_, plat::ToUtf16(Path("load.uxs")));
  }

  DeviceRecord record_{};
  InterTreeNode root_{kRootCategory, -1, u"", 0};
  InterTreeNode* device_;
  InterTreeNode* page1_;
  InterTreeNode* page2_;
  LeafTreeNode *name_, *text_, *readonly_, *size_;
};

TEST_F(SettingsFilesTest, SaveWritesEditableItemsOfThePagesAsked) {
  ASSERT_EQ(WriteSettingsFile(record_, &root_, plat::ToUtf16(Path("all.uxs")), 0), 0);
  // With 0 as the last argument the check marks do not count: both pages are written although
  // neither is checked. The value type 71 text goes out as one decimal reference a character, "AB"
  // as &#65;&#66;.
  EXPECT_EQ(Contents("all.uxs"),
            "<Model>\nQM-4055ci\n\n"
            "<Page>\n\n<FuncID>\n10\n<SubID>\n1\n<Settings>\n20,0,0,office\n21,0,0,&#65;&#66;\n\n"
            "<Page>\n\n<FuncID>\n10\n<SubID>\n2\n<Settings>\n30,0,0,A4\n\n");
  // Checked pages and, in them, checked items only; a page of no checked item keeps its tags.
  page2_->checked = 1;
  ASSERT_EQ(WriteSettingsFile(record_, &root_, plat::ToUtf16(Path("checked.uxs")), 1), 0);
  EXPECT_EQ(Contents("checked.uxs"),
            "<Model>\nQM-4055ci\n\n<Page>\n\n<FuncID>\n10\n<SubID>\n2\n<Settings>\n\n");
  EXPECT_EQ(WriteSettingsFile(record_, &root_, u"/no/such/folder/x.uxs", 0), -1);
}

TEST_F(SettingsFilesTest, LoadMakesValuesPendingAndMarksTheChangedOnes) {
  ASSERT_EQ(WriteSettingsFile(record_, &root_, plat::ToUtf16(Path("saved.uxs")), 0), 0);
  // The saved GUI 71 text comes back as the text it was, not as its references.
  EXPECT_EQ(ReadSettingsFile({record_}, &root_, plat::ToUtf16(Path("saved.uxs"))), 0);
  EXPECT_EQ(text_->setValues[u"0"], u"AB");
  EXPECT_EQ(text_->changedFlags[u"0"], 1);
  EXPECT_EQ(text_->checked, 0);  // equal to the read value: pending, not marked
  EXPECT_EQ(page1_->checked, 0);

  // The load has to get past all of this and still return 0: a line before the model tag, a model
  // line shorter than the record's name, text behind a tag, a stray line after the page's first
  // number, item 99 that the page lacks and a page 11/7 that the tree lacks.
  EXPECT_EQ(Load("junk\n<Model>\nQM-4055\n\n<Page>\n<FuncID>x\n10\nnote\n<SubID>\n2\n<Settings>\n"
                 "30,0,0,Letter\n99,0,0,nobody\n<Page>\n\n<FuncID>\n11\n<SubID>\n7\n<Settings>\n"
                 "1,0,0,no such page\n"),
            0);
  EXPECT_EQ(size_->setValues[u"0"], u"Letter");
  // "Letter" differs from the read value "A4", so the item is marked and its page with it, unlike
  // the equal "AB" above.
  EXPECT_EQ(size_->checked, 1);
  EXPECT_EQ(page2_->checked, 1);
}

TEST_F(SettingsFilesTest, LoadFailures) {
  DeviceRecord printer{};
  std::strcpy(printer.modelName, "QP-2040dn");
  struct Case {
    const char* name;
    std::string text;
    std::vector<DeviceRecord> records;
    // -2 stands for a file without a complete, well-ordered page, and -3 for a model line that
    // does not suit the records. One unsuitable record is enough: the line fits record_, but
    // printer beside it gives -3. A page that ends right after its settings tag is complete, only
    // empty, and gives 0.
    int result;
  } cases[] = {
      {"no page", "<Model>\nQM-4055ci\n\n", {}, -2},
      {"model line missing at the end", "<Model>\n", {}, -2},
      {"another model", "<Model>\nQM-4055ci\n\n<Page>\n", {record_, printer}, -3},
      {"SubID before FuncID", "<Model>\nQM\n<Page>\n<SubID>\n1\n<FuncID>\n10\n<Settings>\n", {}, -2},
      {"page cut short", "<Model>\nQM\n<Page>\n<FuncID>\n10\n<SubID>\n", {}, -2},
      {"negative page", "<Page>\n<FuncID>\n10\n<SubID>\n-1\n<Settings>\n", {}, -2},
      {"ends after Settings", "<Model>\n\n<Page>\n<FuncID>\n10\n<SubID>\n1\n<Settings>\n", {printer}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.text, c.records), c.result) << c.name;
  // Called directly because Load creates its file first and so cannot show the -1 of a file that
  // is not there.
  EXPECT_EQ(ReadSettingsFile({record_}, &root_, u"/no/such/file.uxs"), -1);
}

}  // namespace
}  // namespace unitconf::testing_engine
