/*
 * Turns the catalog text of a setting item into the descriptor object its leaf owns. The GUI type,
 * and for type 79 also the category and item id, selects a recipe that pairs a class tag with a
 * function that builds and parses that class. One entry point reports only the tag; the other runs
 * the function and stores the result in the leaf. Both go through the same selection, so they
 * agree on the class, and no state is kept between calls.
 */
#include "unitconf/items/descriptor_factory.h"

#include <memory>

#include "descriptor_parsers.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

namespace {

constexpr int32_t kFirstGuiType = 1;
// Types outside these bounds are refused before the switch is reached, so a new type above 98
// needs this limit raised as well as a case of its own.
constexpr int32_t kLastGuiType = 98;

// Makes a descriptor of one class from the text; null when the text does not parse.
using Maker = std::unique_ptr<ItemGUIData> (*)(std::u16string_view text,
                                               const SelectionList& selection,
                                               uint32_t item_id);

// The tag and the maker are both derived from one class by the Of helpers below. Filling a Recipe
// by hand could make the reported class differ from the object built.
struct Recipe {
  DescriptorClass descriptorClass;
  Maker make;
};

// The parser is a template argument, so each pairing of class and parser becomes a plain function
// with the common Maker signature. The selection list and item id are ignored here. When parsing
// fails, the half-filled object is destroyed and null returned, so partly read fields never reach
// a leaf.
template <class D, bool (*Parse)(std::u16string_view, D*)>
std::unique_ptr<ItemGUIData> Make(std::u16string_view text, const SelectionList&, uint32_t) {
  auto d = std::make_unique<D>();
  if (!Parse(text, d.get())) return nullptr;
  return d;
}

// For the parsers that also take the item's selection list.
template <class D, bool (*Parse)(std::u16string_view, const SelectionList&, D*)>
std::unique_ptr<ItemGUIData> MakeSelected(std::u16string_view text,
                                          const SelectionList& selection, uint32_t) {
  auto d = std::make_unique<D>();
  if (!Parse(text, selection, d.get())) return nullptr;
  return d;
}

// For the parsers that also take the item's id.
template <class D, bool (*Parse)(std::u16string_view, uint32_t, D*)>
std::unique_ptr<ItemGUIData> MakeForItem(std::u16string_view text, const SelectionList&,
                                         uint32_t item_id) {
  auto d = std::make_unique<D>();
  if (!Parse(text, item_id, d.get())) return nullptr;
  return d;
}

// The parser must take exactly a D*, so pairing a class with another class's parser does not
// compile.
template <class D, bool (*Parse)(std::u16string_view, D*)>
constexpr Recipe Of() {
  return {D::kClass, &Make<D, Parse>};
}
// Use this form when the parser takes the leaf's selection list. A type registered through Of
// ignores that list without any failure.
template <class D, bool (*Parse)(std::u16string_view, const SelectionList&, D*)>
constexpr Recipe OfSelected() {
  return {D::kClass, &MakeSelected<D, Parse>};
}
template <class D, bool (*Parse)(std::u16string_view, uint32_t, D*)>
constexpr Recipe OfItem() {
  return {D::kClass, &MakeForItem<D, Parse>};
}

// These recipes are named because type 79 picks among them; all but kFirmUpConfig also serve GUI
// types of their own in the main switch.
constexpr Recipe kAfterStr = Of<ItemGUIData_AfterStr, ParseAfterStr>();
constexpr Recipe kFirmUpConfig = Of<FirmUpConfig_ItemGUIData, ParseFirmUpConfig>();
constexpr Recipe kRadio = Of<Radio_ItemGUIData, ParseRadio>();
constexpr Recipe kHiddenParam = Of<HiddenParam_ItemGUIData, ParseHiddenParam>();

// GUI type 79 takes its class from the category and the item.
bool RecipeOfType79(int32_t category_id, uint32_t item_id, Recipe* recipe) {
  // In this category only items 607 and 609 have a class; for any other id `recipe` is left as it
  // was.
  if (category_id == kWirelessCategory) {
    if (item_id == 607) *recipe = kHiddenParam;
    if (item_id == 609) *recipe = kRadio;
    return item_id == 607 || item_id == 609;
  }
  // The remaining categories have no type 79 class. That includes kRootCategory, which stands in
  // when a leaf is made without a parent.
  if (category_id != kDeviceCategory) return false;
  switch (item_id) {
    case 5288: case 5289: case 5295: case 5296: case 5495: case 5496:
      *recipe = kAfterStr;
      return true;
    case 304:
      *recipe = kFirmUpConfig;
      return true;
    default:
      return false;
  }
}

// Writes `recipe` only when it returns true. The category and item id matter for type 79 alone;
// every other type is decided by its number.
bool RecipeOf(int32_t gui_type, int32_t category_id, uint32_t item_id, Recipe* recipe) {
  if (gui_type < kFirstGuiType || gui_type > kLastGuiType) return false;
  switch (gui_type) {
    case 1: case 9: case 10: case 12: case 13: case 23: case 25: case 30: case 31: case 35:
    case 41: case 48: case 54: case 71:
      *recipe = kAfterStr;
      return true;
    case 32: case 33: case 38: case 49: case 56: case 93:
      *recipe = Of<JudgeEdit_ItemGUIData, ParseJudgeEdit>();
      return true;
    case 68: case 74:
      *recipe = Of<EditMinMaxLen_ItemGUIData, ParseEditMinMaxLen>();
      return true;
    case 65: case 66:
      *recipe = Of<JudgeEditMinMaxLen_ItemGUIData, ParseJudgeEditMinMaxLen>();
      return true;
    case 94:
      *recipe = Of<EditMaxLenSwitch_ItemGUIData, ParseEditMaxLenSwitch>();
      return true;
    case 82:
      *recipe = Of<JudgeEditMinMaxSwitchLen_ItemGUIData, ParseJudgeEditMinMaxSwitchLen>();
      return true;
    case 55:
      *recipe = Of<JudgePanelLockSett_ItemGUIData, ParseJudgePanelLockSett>();
      return true;
    case 63:
      *recipe = Of<WepKeyEdit_ItemGUIData, ParseWepKeyEdit>();
      return true;
    case 64:
      *recipe = OfSelected<WepKeySizeType_ItemGUIData, ParseWepKeySizeType>();
      return true;
    case 42:
      *recipe = Of<ConfirmPasswd_ItemGUIData, ParseConfirmPasswd>();
      return true;
    case 53:
      *recipe = Of<JudgeConfirmPasswd_ItemGUIData, ParseJudgeConfirmPasswd>();
      return true;
    case 76:
      *recipe = Of<ConfirmMinMaxPasswd_ItemGUIData, ParseConfirmMinMaxPasswd>();
      return true;
    case 4: case 5: case 8: case 29: case 91:
      *recipe = OfSelected<List_ItemGUIData, ParseList>();
      return true;
    case 52: case 57: case 73: case 75: case 88: case 92:
      *recipe = OfSelected<JudgeList_ItemGUIData, ParseJudgeList>();
      return true;
    case 83:
      *recipe = OfSelected<JudgeList_TwoJudge_ItemGUIData, ParseJudgeListTwoJudge>();
      return true;
    case 95:
      *recipe =
          OfSelected<ResponseJudgeList_TwoJudge_ItemGUIData, ParseResponseJudgeListTwoJudge>();
      return true;
    case 59:
      *recipe = OfSelected<SupportedList_ItemGUIData, ParseSupportedList>();
      return true;
    case 39:
      *recipe = OfSelected<SelectedList_ItemGUIData, ParseSelectedList>();
      return true;
    case 58:
      *recipe = Of<ChannelSett_ItemGUIData, ParseChannelSett>();
      return true;
    case 15: case 50:
      *recipe = Of<Button_ItemGUIData, ParseButton>();
      return true;
    // Types 43 and 45 fill one class from different layouts. After the title, type 43 has the
    // value to send, with its condition last and optional; type 45 requires the condition's item
    // id and value first, then the value to send. In a text starting "Reset,5", the 5 is sendValue
    // for type 43 but judgeItemId for type 45.
    case 43:
      *recipe = Of<JudgeButton_ItemGUIData, ParseJudgeButtonOfType43>();
      return true;
    case 45:
      *recipe = Of<JudgeButton_ItemGUIData, ParseJudgeButtonOfType45>();
      return true;
    case 67:
      *recipe = Of<JudgeButtonOpenPage_ItemGUIData, ParseJudgeButtonOpenPage>();
      return true;
    // Types 60, 61 and 62 share a class but not a parser, so the class tag alone does not tell
    // which parser read an item's text.
    case 60:
      *recipe = Of<IndexOneLine_ItemGUIData, ParseIndexOneLineOfType60>();
      return true;
    case 61: case 62:
      *recipe = Of<IndexOneLine_ItemGUIData, ParseIndexOneLineOfType61>();
      return true;
    case 70:
      *recipe = Of<IndexOidRepeat_ItemGUIData, ParseIndexOidRepeat>();
      return true;
    case 69: case 72:
      *recipe = Of<IndexOidSupportRadios_ItemGUIData, ParseIndexOidSupportRadios>();
      return true;
    case 26:
      *recipe = Of<IndexAllShow_ItemGUIData, ParseIndexAllShow>();
      return true;
    case 87:
      *recipe = Of<IndexDataList_ItemGUIData, ParseIndexDataList>();
      return true;
    case 98:
      *recipe = Of<IndexAutoList_ItemGUIData, ParseIndexAutoList>();
      return true;
    case 2: case 11: case 89:
      *recipe = kRadio;
      return true;
    case 40: case 80:
      *recipe = Of<JudgeRadio_ItemGUIData, ParseJudgeRadio>();
      return true;
    case 81:
      *recipe = Of<MultipleJudgeRadio_ItemGUIData, ParseMultipleJudgeRadio>();
      return true;
    case 85:
      *recipe = Of<JudgeRadio_TwoJudge_ItemGUIData, ParseJudgeRadioTwoJudge>();
      return true;
    case 86:
      *recipe = Of<JudgeRadio_ThreeJudge_ItemGUIData, ParseJudgeRadioThreeJudge>();
      return true;
    case 96:
      *recipe = Of<HiddenParam_JudgeRadio_ItemGUIData, ParseHiddenParamJudgeRadio>();
      return true;
    // The one type whose parser also needs the item id, which is why Maker carries it.
    case 36:
      *recipe = OfItem<NotificationOld_ItemGUIData, ParseNotificationOld>();
      return true;
    case 3: case 7:
      *recipe = Of<Spin_ItemGUIData, ParseSpin>();
      return true;
    case 51: case 90:
      *recipe = Of<JudgeSpin_ItemGUIData, ParseJudgeSpin>();
      return true;
    case 97:
      *recipe = Of<CustomStr_Spin_ItemGUIData, ParseCustomStrSpin>();
      return true;
    case 6:
      *recipe = Of<Slider_ItemGUIData, ParseSlider>();
      return true;
    case 17:
      *recipe = Of<DivideText_ItemGUIData, ParseDivideText>();
      return true;
    case 28:
      *recipe = Of<JudgeText_ItemGUIData, ParseJudgeText>();
      return true;
    case 37:
      *recipe = kHiddenParam;
      return true;
    case 19:
      *recipe = Of<TimeData_ItemGUIData, ParseTimeData>();
      return true;
    case 24:
      *recipe = Of<TimeGMTData_ItemGUIData, ParseTimeGMTData>();
      return true;
    case 20:
      *recipe = Of<DuplexSupport_ItemGUIData, ParseDuplexSupport>();
      return true;
    case 27:
      *recipe = Of<NICType_ItemGUIData, ParseNICType>();
      return true;
    case 21:
      *recipe = Of<TextList_ItemGUIData, ParseTextList>();
      return true;
    case 22:
      *recipe = Of<TrayPriority_ItemGUIData, ParseTrayPriority>();
      return true;
    case 34:
      *recipe = OfSelected<MultiSetting_ItemGUIData, ParseMultiSetting>();
      return true;
    case 14: case 77:
      *recipe = Of<MultiList_ItemGUIData, ParseMultiList>();
      return true;
    case 78:
      *recipe = OfSelected<Conditional_List_ItemGUIData, ParseConditionalList>();
      return true;
    case 79:
      return RecipeOfType79(category_id, item_id, recipe);
    // 16, 18, 44, 46, 47 and 84 have no class.
    default:
      return false;
  }
}

}  // namespace

// Answers from the type, category and id without looking at any text, so true does not promise
// that CreateItemGUIData will succeed. `descriptor_class` may be null when only the existence of a
// class matters, and it is left untouched on false.
bool DescriptorClassOf(int32_t gui_type, int32_t category_id, uint32_t item_id,
                       DescriptorClass* descriptor_class) {
  Recipe recipe{};
  if (!RecipeOf(gui_type, category_id, item_id, &recipe)) return false;
  if (descriptor_class != nullptr) *descriptor_class = recipe.descriptorClass;
  return true;
}

// The leaf's typeInfo and oidList must be filled before this call, since the type, the id and the
// selection list are read from them. False covers a null leaf, a type without a class and a text
// that does not parse alike.
bool CreateItemGUIData(std::u16string_view setting_info, LeafTreeNode* leaf,
                       const InterTreeNode* parent) {
  if (leaf == nullptr) return false;
  // Without a parent the leaf counts as belonging to the root category, which leaves type 79
  // without a descriptor and changes nothing for other types.
  const int32_t category_id = parent != nullptr ? parent->categoryId : kRootCategory;
  Recipe recipe{};
  std::unique_ptr<ItemGUIData> made;
  // With no recipe `made` stays null, and the assignment below then clears the leaf's descriptor.
  // Pointers taken from guiData earlier are therefore dead after this call, even when it returns
  // false.
  if (RecipeOf(leaf->GuiType(), category_id, leaf->ItemId(), &recipe)) {
    made = recipe.make(setting_info, leaf->oidList, leaf->ItemId());
  }
  // The new descriptor replaces the one the leaf held; a failure leaves the leaf without.
  leaf->guiData = std::move(made);
  return leaf->guiData != nullptr;
}

}  // namespace unitconf
