// Each parser's fields and edge cases, through the factory as the tree makes descriptors.
#include <gtest/gtest.h>

#include "item_test_support.h"
#include "platform/test_installation.h"
#include "unitconf/fakes/test_catalog.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {
namespace {

using testing_items::MakeLeaf;
using testing_items::MadeLeaf;

// ---- Edit and password descriptors ------------------------------------------------------

TEST(EditDescriptorTest, FieldsOfEachEditType) {
  {
    // Field order: title, judge item, judge value, the allow-empty flag, then minimum and maximum
    // length.
    MadeLeaf m = MakeLeaf(65, u"Name,205,1,0,4,8");
    auto* d = m.as<JudgeEditMinMaxLen_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, u"Name");
    EXPECT_EQ(d->judgeItemId, 205);
    EXPECT_EQ(d->judgeValue, 1);
    EXPECT_EQ(d->allowEmpty, 0);
    EXPECT_EQ(d->minLength, 4);
    EXPECT_EQ(d->maxLength, 8);
  }
  {
    MadeLeaf m = MakeLeaf(1, u"Location");
    auto* d = m.as<ItemGUIData_AfterStr>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->afterText, u"");
    // The text after the edit field is optional: "Location" leaves it empty, "Timeout,sec" sets
    // it.
    EXPECT_EQ(MakeLeaf(1, u"Timeout,sec").as<ItemGUIData_AfterStr>()->afterText, u"sec");
  }
  {
    MadeLeaf m = MakeLeaf(33, u"Port,12,0,(1-65535)");
    auto* d = m.as<JudgeEdit_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId, 12);
    EXPECT_EQ(d->afterText, u"(1-65535)");
    EXPECT_EQ(MakeLeaf(33, u"Port,12,0").as<JudgeEdit_ItemGUIData>()->afterText, u"");
    // A missing trailing text is accepted, but the judge item and judge value belong together:
    // "Port,12" lacks the value, so no descriptor is made.
    EXPECT_EQ(MakeLeaf(33, u"Port,12").data(), nullptr);
  }
  {
    auto on_leaf = MakeLeaf(68, u"T,1,4,8");
    auto* on = on_leaf.as<EditMinMaxLen_ItemGUIData>();
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->allowEmpty, 1);
    EXPECT_EQ(MakeLeaf(68, u"T,0,4,8").as<EditMinMaxLen_ItemGUIData>()->allowEmpty, 0);
    // A flag of 2 is read as off and does not reject the text. The minimum of 1 checked below
    // shows that the reader moved on to the next field as usual.
    auto two_leaf = MakeLeaf(68, u"T,2,1,8");
    auto* two = two_leaf.as<EditMinMaxLen_ItemGUIData>();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->allowEmpty, 0);  // only 1 is on
    EXPECT_EQ(two->minLength, 1);
  }
  {
    // The switch item and its value come first, then the usual maximum of 32, then the 64 that is
    // meant for the switched state.
    MadeLeaf m = MakeLeaf(94, u"Community,30,1,32,64");
    auto* d = m.as<EditMaxLenSwitch_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->switchItemId, 30);
    EXPECT_EQ(d->switchValue, 1);
    EXPECT_EQ(d->maxLength, 32);
    EXPECT_EQ(d->switchedMaxLength, 64);
    EXPECT_EQ(d->switched, 0);  // maxLength applies until the switch item is seen
  }
  {
    // Two conditions stand side by side: item 10 with value 1 is the judge, item 11 with value 1
    // is the switch. After them come the allow-empty flag, the minimum 8 and the two maximums.
    MadeLeaf m = MakeLeaf(82, u"Key,10,1,11,1,8,63,64");
    auto* d = m.as<JudgeEditMinMaxSwitchLen_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->judgeItemId, 10);
    EXPECT_EQ(d->switchItemId, 11);
    EXPECT_EQ(d->allowEmpty, 1);
    EXPECT_EQ(d->minLength, 8);
    EXPECT_EQ(d->maxLength, 63);
    EXPECT_EQ(d->switchedMaxLength, 64);
    EXPECT_EQ(d->switched, 0);
    // The switched maximum is required, so leaving out the final 64 rejects the whole text.
    EXPECT_EQ(MakeLeaf(82, u"Key,10,1,11,1,8,63").data(), nullptr);
  }
}

TEST(EditDescriptorTest, PanelLockWepKeysAndPasswords) {
  {
    // Seven fields are the least this type accepts; the variable is named for that. An eighth
    // field becomes the text after the control, and six fields are rejected.
    auto seven_leaf = MakeLeaf(55, u"Lock,5,1,4,Enter the code,Set,Send it?");
    auto* seven = seven_leaf.as<JudgePanelLockSett_ItemGUIData>();
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->codeLength, 4);
    EXPECT_EQ(seven->promptText, u"Enter the code");
    EXPECT_EQ(seven->buttonText, u"Set");
    EXPECT_EQ(seven->confirmText, u"Send it?");
    EXPECT_EQ(seven->afterText, u"");
    EXPECT_EQ(MakeLeaf(55, u"Lock,5,1,4,Enter,Set,Send,digits")
                  .as<JudgePanelLockSett_ItemGUIData>()
                  ->afterText,
              u"digits");
    EXPECT_EQ(MakeLeaf(55, u"Lock,5,1,4,Enter,Set").data(), nullptr);
  }
  {
    // The list of key size items may be empty: the text can end after the judge pair.
    auto none_leaf = MakeLeaf(63, u"Key,-1,0");
    auto* none = none_leaf.as<WepKeyEdit_ItemGUIData>();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->keySizeItemIds.empty());
    auto some_leaf = MakeLeaf(63, u"Key,-1,0,102,102,103");
    auto* some = some_leaf.as<WepKeyEdit_ItemGUIData>();
    ASSERT_NE(some, nullptr);
    // The ids are kept in a set, so 102 given twice is held once.
    EXPECT_EQ(some->keySizeItemIds, (std::set<int32_t>{102, 103}));
  }
  {
    auto all_leaf = MakeLeaf(64, u"Size,-1,0,3,5,1,13,2,10,3");
    auto* all = all_leaf.as<WepKeySizeType_ItemGUIData>();
    ASSERT_NE(all, nullptr);
    // The count 3 is followed by pairs of key length and size: length 5 has size 1, 13 has size 2
    // and 10 has size 3.
    EXPECT_EQ(all->sizeByKeyLength, (std::map<int32_t, int32_t>{{5, 1}, {13, 2}, {10, 3}}));
    EXPECT_EQ(MakeLeaf(64, u"Size,-1,0,3,5,1,13,2").data(), nullptr);  // a pair short
    // With a selection list: pairs up to the list's last number; N is not used.
    auto some_leaf = MakeLeaf(64, u"Size,-1,0,9,5,1,13,2,10,3", {0, 2});
    auto* some = some_leaf.as<WepKeySizeType_ItemGUIData>();
    ASSERT_NE(some, nullptr);
    // Positions 0 and 2 are selected, so the pair 13,2 at position 1 is read and left out. Were
    // the count of 9 obeyed, the text would be six pairs short and rejected.
    EXPECT_EQ(some->sizeByKeyLength, (std::map<int32_t, int32_t>{{5, 1}, {10, 3}}));
    // Position 2 is selected but the text holds pairs 0 and 1 alone, so the parse fails before
    // reaching its last selected pair.
    EXPECT_EQ(MakeLeaf(64, u"Size,-1,0,9,5,1,13,2", {2}).data(), nullptr);
    auto later_leaf = MakeLeaf(64, u"Size,-1,0,2,5,1,5,7");
    auto* later = later_leaf.as<WepKeySizeType_ItemGUIData>();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->sizeByKeyLength.at(5), 7);  // a later pair replaces
  }
  {
    // The label of the confirmation field is required, so a title alone makes no descriptor.
    EXPECT_EQ(MakeLeaf(42, u"Password").data(), nullptr);
    auto p_leaf = MakeLeaf(42, u"Password (%d-%d),Confirm");
    auto* p = p_leaf.as<ConfirmPasswd_ItemGUIData>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->confirmLabel, u"Confirm");
    // Here the judge pair 7,1 stands between the title and the confirm label, which makes the
    // order differ from that of type 76 below.
    auto j_leaf = MakeLeaf(53, u"Password,7,1,Confirm");
    auto* j = j_leaf.as<JudgeConfirmPasswd_ItemGUIData>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->judgeItemId, 7);
    EXPECT_EQ(j->confirmLabel, u"Confirm");
    EXPECT_EQ(MakeLeaf(76, u"Password,Confirm").data(), nullptr);
    // Type 76 puts the confirm label before the judge pair -1,0. The allow-empty flag 1, the
    // minimum 0 and the maximum 32 follow, and ending right after the confirm label is rejected.
    auto m_leaf = MakeLeaf(76, u"Password,Confirm,-1,0,1,0,32");
    auto* m = m_leaf.as<ConfirmMinMaxPasswd_ItemGUIData>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->judgeItemId, -1);
    EXPECT_EQ(m->allowEmpty, 1);
    EXPECT_EQ(m->maxLength, 32);
  }
}

// ---- Choice lists -----------------------------------------------------------------------

TEST(ListDescriptorTest, PlainJudgedAndResponseLists) {
  {
    // The count 2 comes after the judge pair 205,1 and announces two label and value pairs.
    auto d_leaf = MakeLeaf(52, u"Name,205,1,2,First,0,Second,1");
    auto* d = d_leaf.as<JudgeList_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, u"Name");
    EXPECT_EQ(d->judgeItemId, 205);
    EXPECT_EQ(d->judgeValue, 1);
    EXPECT_EQ(d->labelsByValue, (std::map<int32_t, std::u16string>{{0, u"First"}, {1, u"Second"}}));
    EXPECT_EQ(d->valuesByPosition, (std::map<int32_t, int32_t>{{0, 0}, {1, 1}}));
  }
  {
    // A count of 0 makes a valid list without choices, whereas a missing count rejects the text.
    auto empty_leaf = MakeLeaf(4, u"Mode,0");
    auto* empty = empty_leaf.as<List_ItemGUIData>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->labelsByValue.empty());
    EXPECT_EQ(MakeLeaf(4, u"Mode").data(), nullptr);
    auto same_leaf = MakeLeaf(4, u"Mode,2,A,1,B,1");
    auto* same = same_leaf.as<List_ItemGUIData>();
    ASSERT_NE(same, nullptr);
    // Labels are keyed by value, so B replaces A under value 1. The position map still has two
    // entries, and both lead to value 1.
    EXPECT_EQ(same->labelsByValue, (std::map<int32_t, std::u16string>{{1, u"B"}}));
    EXPECT_EQ(same->valuesByPosition, (std::map<int32_t, int32_t>{{0, 1}, {1, 1}}));
    auto selected_leaf = MakeLeaf(4, u"Timer,3,1 min,1,5 min,5,15 min,15", {0, 2});
    auto* selected = selected_leaf.as<List_ItemGUIData>();
    ASSERT_NE(selected, nullptr);
    // Selected pairs are numbered anew without gaps: pairs 0 and 2 of the text become positions 0
    // and 1, with values 1 and 15.
    EXPECT_EQ(selected->valuesByPosition, (std::map<int32_t, int32_t>{{0, 1}, {1, 15}}));
  }
  {
    // Both conditions, 1,2 and 3,4, come before the count of 2, so the pairs start at the seventh
    // field.
    auto two_leaf = MakeLeaf(83, u"T,1,2,3,4,2,A,0,B,1");
    auto* two = two_leaf.as<JudgeList_TwoJudge_ItemGUIData>();
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->judgeItemId1, 1);
    EXPECT_EQ(two->judgeValue1, 2);
    EXPECT_EQ(two->judgeItemId2, 3);
    EXPECT_EQ(two->judgeValue2, 4);
    EXPECT_EQ(two->labelsByValue.size(), 2u);
  }
  {
    // The last four fields, 0,40,1,2, are the response part: the response value, the item, that
    // item's value and the value to set. They are required together.
    auto r_leaf = MakeLeaf(95, u"T,1,2,3,4,2,A,0,B,1,0,40,1,2");
    auto* r = r_leaf.as<ResponseJudgeList_TwoJudge_ItemGUIData>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->responseValue, 0);
    EXPECT_EQ(r->responseItemId, 40);
    EXPECT_EQ(r->responseItemValue, 1);
    EXPECT_EQ(r->responseSetValue, 2);
    EXPECT_EQ(MakeLeaf(95, u"T,1,2,3,4,2,A,0,B,1,0,40,1").data(), nullptr);  // three of four
    // With a selection list the pairs after it are read and dropped before the response.
    auto filtered_leaf = MakeLeaf(95, u"T,1,2,3,4,3,A,0,B,1,C,2,7,40,1,2", {1});
    auto* filtered = filtered_leaf.as<ResponseJudgeList_TwoJudge_ItemGUIData>();
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->labelsByValue, (std::map<int32_t, std::u16string>{{1, u"B"}}));
    // Pair C,2 lies beyond the last selected position, yet it has to be consumed, or the response
    // value would be read from "C" instead of 7. Type 64 differs, as it has nothing to read after
    // its pairs.
    EXPECT_EQ(filtered->responseValue, 7);
    EXPECT_EQ(filtered->responseSetValue, 2);
  }
}

TEST(ListDescriptorTest, DeviceDependentChannelAndFirmwareLists) {
  {
    auto s_leaf = MakeLeaf(59, u"T,30,1,2,A,1,B,1");
    auto* s = s_leaf.as<SupportedList_ItemGUIData>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sourceItemId, 30);
    EXPECT_EQ(s->supportedMark, 1);
    // For equal values the first label is kept here, the opposite of the plain list of type 4,
    // where the later one replaces it.
    EXPECT_EQ(s->allLabelsByValue, (std::map<int32_t, std::u16string>{{1, u"A"}}));  // first stays
    EXPECT_EQ(s->allValuesByPosition, (std::map<int32_t, int32_t>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(s->labelsByValue.empty());  // the resolver fills the offered ones
  }
  {
    // The source item is all this type needs, and fields after it are ignored.
    auto c_leaf = MakeLeaf(58, u"Channel,31,extra,fields");
    auto* c = c_leaf.as<ChannelSett_ItemGUIData>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sourceItemId, 31);
    EXPECT_EQ(MakeLeaf(58, u"Channel").data(), nullptr);
  }
  {
    auto f_leaf = MakeLeaf(79, u"Firmware,2,2XD,Main,3AB", {}, 10, 304);
    auto* f = f_leaf.as<FirmUpConfig_ItemGUIData>();
    ASSERT_NE(f, nullptr);
    // The name of the last pair may be missing and is then empty, so "3AB" stays in the map
    // without a name.
    EXPECT_EQ(f->namesByFirmwareId,
              (std::map<std::u16string, std::u16string>{{u"2XD", u"Main"}, {u"3AB", u""}}));
    // The count of 3 asks for a third firmware id, which the text does not have; a missing id
    // rejects the text even though a missing last name does not.
    EXPECT_EQ(MakeLeaf(79, u"Firmware,3,2XD,Main,3AB", {}, 10, 304).data(), nullptr);
    EXPECT_EQ(MakeLeaf(79, u"Firmware,2,2XD", {}, 10, 304).data(), nullptr);  // name not last
    // When an id is repeated the later name replaces the earlier one, so A ends up with y.
    auto later_leaf = MakeLeaf(79, u"F,2,A,x,A,y", {}, 10, 304);
    auto* later = later_leaf.as<FirmUpConfig_ItemGUIData>();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->namesByFirmwareId.at(u"A"), u"y");
  }
}

class SelectedListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the labels are not checked
    // against a catalog that was never written. TearDown still runs and sets the language back to
    // 1.
    ASSERT_TRUE(install_.ok());
    // Each row gives the text for language 1 and then for language 2, so "Tray" is the base text
    // and "Fach" the one shown under the language set below.
    ASSERT_TRUE(fakes::AddCatalogRows(install_.folder(), {{"MES000990021", {"Tray", "Fach"}},
                                                           {"MES000990022", {"Manual", "Hand"}}}));
    SetCatalogLanguage(2);
  }
  void TearDown() override { SetCatalogLanguage(1); }
  plat::TestInstallation install_;
};

TEST_F(SelectedListTest, LabelsInTheCatalogLanguageAndInLanguageOne) {
  // Three pairs with values 1, 2 and 1. "Other" repeats value 1, so the label already stored there
  // stays in both label maps, while the position map keeps all three entries.
  auto m = MakeLeaf(39, u"Source,50,3,MES000990021,1,MES000990022,2,Other,1");
  auto* d = m.as<SelectedList_ItemGUIData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->sourceItemId, 50);
  EXPECT_EQ(d->title, u"Source");
  EXPECT_EQ(d->allLabelsByValue,
            (std::map<int32_t, std::u16string>{{1, u"Fach"}, {2, u"Hand"}}));
  EXPECT_EQ(d->baseLabelsByValue,
            (std::map<int32_t, std::u16string>{{1, u"Tray"}, {2, u"Manual"}}));
  EXPECT_EQ(d->allValuesByPosition, (std::map<int32_t, int32_t>{{0, 1}, {1, 2}, {2, 1}}));
}

// ---- Buttons ----------------------------------------------------------------------------

TEST(ButtonDescriptorTest, FieldOrdersOfEachButtonType) {
  {
    // A title and a value to send are enough; the button text and the confirm text stay empty.
    // Without the value, as in "Reset" for type 50, no descriptor is made.
    auto b_leaf = MakeLeaf(15, u"Reset,1");
    auto* b = b_leaf.as<Button_ItemGUIData>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sendValue, 1);
    EXPECT_EQ(b->buttonText, u"");
    EXPECT_EQ(b->confirmText, u"");
    EXPECT_EQ(MakeLeaf(50, u"Reset").data(), nullptr);
  }
  {
    auto dropped_leaf = MakeLeaf(43, u"Reset,1,Go,Sure?,205");
    auto* dropped = dropped_leaf.as<JudgeButton_ItemGUIData>();
    ASSERT_NE(dropped, nullptr);
    // The judge pair is optional for type 43 but is taken whole or not at all. With 205 given and
    // its value missing, the item id goes back to -1, the same as when the pair is left out.
    EXPECT_EQ(dropped->judgeItemId, -1);
    EXPECT_EQ(dropped->judgeValue, 0);
    EXPECT_EQ(dropped->confirmText, u"Sure?");
    auto whole_leaf = MakeLeaf(43, u"Reset,1,Go,Sure?,205,3");
    auto* whole = whole_leaf.as<JudgeButton_ItemGUIData>();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->judgeItemId, 205);
    EXPECT_EQ(whole->judgeValue, 3);
    EXPECT_EQ(MakeLeaf(43, u"Reset,1").as<JudgeButton_ItemGUIData>()->judgeItemId, -1);
  }
  {
    // Type 45 reads its condition before the value to send.
    auto b_leaf = MakeLeaf(45, u"Restart,12,1,4,Go");
    auto* b = b_leaf.as<JudgeButton_ItemGUIData>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->judgeItemId, 12);
    EXPECT_EQ(b->judgeValue, 1);
    EXPECT_EQ(b->sendValue, 4);
    EXPECT_EQ(b->buttonText, u"Go");
    // The value to send comes last among the required fields, so a text that ends after the
    // condition is rejected.
    EXPECT_EQ(MakeLeaf(45, u"Restart,12,1").data(), nullptr);
  }
  {
    auto bare_leaf = MakeLeaf(67, u"Mail Test,-1,0");
    auto* bare = bare_leaf.as<JudgeButtonOpenPage_ItemGUIData>();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->buttonText, u"");
    // The text may stop after the judge pair, but once a button text is given both target ids must
    // follow; "Test,19" lacks the second one.
    EXPECT_EQ(MakeLeaf(67, u"Mail Test,-1,0,Test,19").data(), nullptr);
    auto no_rest_leaf = MakeLeaf(67, u"Mail Test,-1,0,Test,19,11");
    auto* no_rest = no_rest_leaf.as<JudgeButtonOpenPage_ItemGUIData>();
    ASSERT_NE(no_rest, nullptr);
    EXPECT_EQ(no_rest->targetId, 19);
    EXPECT_EQ(no_rest->targetSubId, 11);
    EXPECT_EQ(no_rest->targetText, u"");
    auto rest_leaf = MakeLeaf(67, u"Mail Test,-1,0,Test,19,21,a,b");
    auto* rest = rest_leaf.as<JudgeButtonOpenPage_ItemGUIData>();
    ASSERT_NE(rest, nullptr);
    // Everything after the second target id is taken as one text, commas included, and is not
    // split into further fields.
    EXPECT_EQ(rest->targetText, u"a,b");
    EXPECT_EQ(MakeLeaf(67, u"Mail Test").data(), nullptr);
  }
}

// ---- Indexed tables ---------------------------------------------------------------------

TEST(TableDescriptorTest, LineTextsRepeatsRadiosOmissionsAndLists) {
  {
    auto sixty_leaf = MakeLeaf(60, u"Addresses,Address");
    auto* sixty = sixty_leaf.as<IndexOneLine_ItemGUIData>();
    ASSERT_NE(sixty, nullptr);
    EXPECT_EQ(sixty->title, u"Addresses");
    EXPECT_EQ(sixty->lineText, u"Address");
    auto sixty_one_leaf = MakeLeaf(61, u"Address");
    auto* sixty_one = sixty_one_leaf.as<IndexOneLine_ItemGUIData>();
    ASSERT_NE(sixty_one, nullptr);
    EXPECT_EQ(sixty_one->title, u"");
    EXPECT_EQ(sixty_one->lineText, u"Address");
    // An empty text has no label to read, so types 61 and 62 reject it. Type 60 also rejects a
    // title without a line text.
    EXPECT_EQ(MakeLeaf(62, u"").data(), nullptr);
    EXPECT_EQ(MakeLeaf(60, u"Addresses").data(), nullptr);
  }
  {
    auto r_leaf = MakeLeaf(70, u"Row,3,10,10,11");
    auto* r = r_leaf.as<IndexOidRepeat_ItemGUIData>();
    ASSERT_NE(r, nullptr);
    // A vector keeps order and repeats, so item 10 appears twice, unlike the set of key size items
    // in type 63.
    EXPECT_EQ(r->repeatedItemIds, (std::vector<int32_t>{10, 10, 11}));
    EXPECT_EQ(MakeLeaf(70, u"Row,3,10,10").data(), nullptr);
    // A negative count is accepted and gives an empty list, because the read loop never starts.
    EXPECT_TRUE(MakeLeaf(70, u"Row,-2").as<IndexOidRepeat_ItemGUIData>()->repeatedItemIds.empty());
  }
  {
    // The source item 300 and the mark 1 come before the count of 2; every radio then takes five
    // fields: its title and two label and value pairs.
    auto m = MakeLeaf(69, u"Functions,300,1,2,Copy,Off,0,On,1,Scan,No,0,Yes,2");
    auto* d = m.as<IndexOidSupportRadios_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sourceItemId, 300);
    EXPECT_EQ(d->supportedMark, 1);
    ASSERT_EQ(d->indexRadios.size(), 2u);
    EXPECT_EQ(d->indexRadios[1]->title, u"Scan");
    EXPECT_EQ(d->indexRadios[1]->label2, u"Yes");
    EXPECT_EQ(d->indexRadios[1]->value2, 2);
    EXPECT_EQ(d->indexRadios[1]->descriptorClass, DescriptorClass::Radio_ItemGUIData);
    // The second radio lacks its last value. The complete "Copy" radio is lost with it, since a
    // failed parse leaves the item without a descriptor.
    EXPECT_EQ(MakeLeaf(72, u"Functions,300,1,2,Copy,Off,0,On,1,Scan,No,0").data(), nullptr);
  }
  {
    auto a_leaf = MakeLeaf(26, u"All,2,0,-");
    auto* a = a_leaf.as<IndexAllShow_ItemGUIData>();
    ASSERT_NE(a, nullptr);
    // Omitted values are kept as text and not as numbers, which is why "-" is as valid as "0".
    EXPECT_EQ(a->omittedValues, (std::vector<std::u16string>{u"0", u"-"}));
    EXPECT_EQ(MakeLeaf(26, u"All,2,0").data(), nullptr);
  }
  {
    auto d_leaf = MakeLeaf(87, u"Entry,5353,5354,5355");
    auto* d = d_leaf.as<IndexDataList_ItemGUIData>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->countItemId, 5353);
    EXPECT_EQ(d->valueItemId, 5355);
    // The text gives ids alone, so the entry count and both maps start out empty after parsing.
    EXPECT_EQ(d->entryCount, 0);
    EXPECT_TRUE(d->labelsByIndex.empty() && d->valuesByLabel.empty());
  }
  {
    // Keyed by position, so equal values stay two choices; the selection list is not used.
    auto a_leaf = MakeLeaf(98, u"Auto,40,2,A,5,B,5", {1});
    auto* a = a_leaf.as<IndexAutoList_ItemGUIData>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->labelsByValue, (std::map<int32_t, std::u16string>{{0, u"A"}, {1, u"B"}}));
    EXPECT_EQ(a->valuesByPosition, (std::map<int32_t, int32_t>{{0, 5}, {1, 5}}));
    // Flags and match texts get one entry per position, 0 and an empty string, so they have the
    // same keys as the two list maps.
    EXPECT_EQ(a->matchFlags, (std::map<int32_t, int32_t>{{0, 0}, {1, 0}}));
    EXPECT_EQ(a->matchTexts.size(), 2u);
    // The second pair has a label but no value, which rejects the whole text.
    EXPECT_EQ(MakeLeaf(98, u"Auto,40,2,A,5,B").data(), nullptr);
  }
}

}  // namespace
}  // namespace unitconf
