/*
 * Checks the text of one edited setting against the rules for its item, GUI type and value type.
 * RunOneEditChecks runs the checks in a fixed order, and the first result other than kPassed ends
 * the run and tells the caller what to do with the entry. Most checks select themselves by page
 * category and item id and pass what does not concern them. Some also write: to a switch item, to
 * an address mode item, to the length limits in a descriptor or to the entry's own text. Directory
 * names and IPv6 addresses are judged by functions from libraries loaded on demand.
 */
#include "one_edit_checks.h"

#include <algorithm>
#include <cstring>

#include "common/scoped_library.h"
#include "pane_values.h"
#include "platform/text.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/setting_item_dlg.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/ipv4_text.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

using pane_values::SetText;

// The buffer is one byte larger than the longest entry, for the terminating zero.
constexpr size_t kLongestEntry = 255;
constexpr size_t kAnsiBuffer = 256;

// What each refusal tells the person: the rule the entry broke and its range.
constexpr char kOneOfTwoNamesMessage[] = "PRO000100173";   // the name pair 351/352
constexpr char kDistinguishedNameMessage[] = "PRO000100174";
constexpr char kSingleByteMessage[] = "PRO000100175";
constexpr char kHexDigitsMessage[] = "PRO000100176";
constexpr char kAtMostMessage[] = "PRO000100177";          // "%d": the longest entry

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
bool AllHex(const std::u16string& t) { return std::all_of(t.begin(), t.end(), IsHexDigit); }

// Returning the result lets a check report and end in one expression.
CheckEnd Refuse(const char* message_id) {
  ShowCatalogMessage(message_id, winkit::MB_OK);
  return CheckEnd::kRefused;
}

// For texts that are already composed; the id is passed along with the text to the message box.
CheckEnd RefuseWithText(const std::u16string& text, const char* message_id) {
  winkit::ShowTextMessage(text, winkit::MB_OK, message_id);
  return CheckEnd::kRefused;
}

// "PRO000000109" with the two bounds.
std::u16string LengthMessage(int32_t shortest, int32_t longest) {
  return winkit::FormatText(GetCatalogString("PRO000000109"), {shortest, longest});
}

// Returns the first leaf with this id, or null. Children that are not leaves are skipped.
LeafTreeNode* PageItem(const OneEditEntry& e, uint32_t id) {
  if (e.page == nullptr) return nullptr;
  for (auto& child : e.page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item != nullptr && item->ItemId() == id) return item;
  }
  return nullptr;
}

// The category must match as well as the id, because ids are only compared within the category a
// check names. The leaf must not be null.
bool Is(const OneEditEntry& e, int32_t category, std::initializer_list<uint32_t> ids) {
  if (e.page == nullptr || e.page->categoryId != category) return false;
  return std::find(ids.begin(), ids.end(), e.leaf->ItemId()) != ids.end();
}

// Without a setting model the item counts as visible.
bool Hidden(LeafTreeNode* item, InterTreeNode* page) {
  SettingModel* model = Seam<SettingModel>();
  return model != nullptr && model->GetItemEditState(item, page, u"0") == kHiddenItem;
}

// The ANSI text in a buffer of 256 bytes, cut short when longer (the IPv6 test, whose
// longer texts are no addresses anyway).
std::string AnsiBuffer(const std::u16string& text) {
  std::string ansi = plat::FromUtf16(text);
  if (ansi.size() >= kAnsiBuffer) ansi.resize(kAnsiBuffer - 1);
  return ansi;
}

CheckEnd Overlong(const OneEditEntry& e) {
  // Only the text in use, plain or masked, is measured. 255 characters pass; 256 ask for the old
  // text back without a message.
  if (!e.maskedEntry && e.plain.size() > kLongestEntry) return CheckEnd::kRestore;
  if (e.maskedEntry && e.masked.size() > kLongestEntry) return CheckEnd::kRestore;
  return CheckEnd::kPassed;
}

// Items 351 and 352: one of the two must hold a name.
CheckEnd NamePair(const OneEditEntry& e) {
  if (!Is(e, kNetworkCategory, {351, 352})) return CheckEnd::kPassed;
  // A name of its own is judged alone. Only an empty one depends on the partner, which must be on
  // the page, visible and holding a valid name.
  if (!e.plain.empty()) {
    return FailsNameRule(e.plain, 1, kNameRuleLongest) ? Refuse(kNameRuleMessage) : CheckEnd::kPassed;
  }
  LeafTreeNode* partner = PageItem(e, e.leaf->ItemId() == 351 ? 352 : 351);
  if (partner == nullptr || Hidden(partner, e.page)) return Refuse(kOneOfTwoNamesMessage);
  if (FailsNameRule(SetText(partner, e.key), 1, kNameRuleLongest)) return Refuse(kOneOfTwoNamesMessage);
  return CheckEnd::kPassed;
}

// Items 24, 120 and 493: a host name of letters, digits, and "-" or "_" after the first.
CheckEnd HostName(const OneEditEntry& e) {
  if (!Is(e, kNetworkCategory, {24, 120, 493})) return CheckEnd::kPassed;
  // An empty text passes because the loop does not run. "a-1" passes, while "-a" is refused at its
  // first character.
  for (size_t i = 0; i < e.plain.size(); ++i) {
    const char16_t c = e.plain[i];
    if (IsLetter(c) || IsDigit(c) || (i > 0 && (c == u'-' || c == u'_'))) continue;
    return Refuse("PRO000100050");
  }
  return CheckEnd::kPassed;
}

// Distinguished names and user names through dncheck, loaded for this check.
CheckEnd DirectoryName(const OneEditEntry& e) {
  const bool user_form = Is(e, kNetworkCategory, {347}) || Is(e, kDeviceCategory, {307});
  const bool dn_form = Is(e, kNetworkCategory, {350}) || Is(e, kDeviceCategory, {281});
  if (!user_form && !dn_form) return CheckEnd::kPassed;
  using Check = int (*)(const char*);
  ScopedLibrary library("dncheck.dll");
  const auto check = library.Get<Check>(user_form ? "vk_ldap_user_dn_check" : "vk_ldap_dn_check");
  // When the check function cannot be loaded, the person is told and the name is accepted
  // unchecked.
  if (check == nullptr) {
    ShowCatalogMessage("PRO000100026", winkit::MB_OK);
    return CheckEnd::kPassed;
  }
  // A name whose 8-bit form does not fit the buffer is refused: its cut form is not the
  // name that would be stored.
  const std::string ansi = plat::FromUtf16(e.plain);
  // The size counts bytes, not characters: 200 characters of two bytes each make 400 and are
  // refused without calling the check. A non-zero return means the name is accepted.
  if (ansi.size() < kAnsiBuffer && check(ansi.c_str()) != 0) return CheckEnd::kPassed;
  // A user name (items 347 and 307, the same check) is told the forms it may take; a
  // distinguished name its own form.
  if (user_form) {
    return RefuseWithText(GetCatalogString("NIC003420007") + u"\n" + GetCatalogString("NIC003420008") + u"\n" +
                              GetCatalogString("NIC003420009") + u"\n" + GetCatalogString("NIC003420010"),
                          "NIC003420007");
  }
  return Refuse(kDistinguishedNameMessage);
}

// Items 545 and 547: item 544 says whether either holds a text.
void TextPairSwitch(const OneEditEntry& e) {
  if (!Is(e, kNetworkCategory, {545, 547})) return;
  LeafTreeNode* switch_item = PageItem(e, 544);
  if (switch_item == nullptr) return;
  LeafTreeNode* partner = PageItem(e, e.leaf->ItemId() == 545 ? 547 : 545);
  // The partner counts with its set text, so clearing one item keeps the switch at 2 while the
  // other still holds something; both empty gives 1.
  const bool any = !e.plain.empty() || (partner != nullptr && !SetText(partner, e.key).empty());
  switch_item->setValues[e.key] = any ? u"2" : u"1";
  if (switch_item->setValues[e.key] != pane_values::ReadText(switch_item, e.key)) {
    pane_values::Mark(switch_item, e.key);
  }
}

CheckEnd SingleByte(const OneEditEntry& e, int32_t category, std::initializer_list<uint32_t> ids) {
  if (!Is(e, category, ids)) return CheckEnd::kPassed;
  return IsSingleByteAnsi(e.plain) ? CheckEnd::kPassed : Refuse(kSingleByteMessage);
}

// GUI type 79 pairs whose texts together have a limit.
CheckEnd CombinedLength(const OneEditEntry& e) {
  if (e.leaf->GuiType() != 79 || e.page->categoryId != kDeviceCategory) return CheckEnd::kPassed;
  struct Pair {
    uint32_t first, second;
    int32_t limit;
  };
  // Either item of a pair leads here, and the new text is added to the partner's set text. For
  // 5288 and 5289, 25 and 15 characters make 40 and pass; 25 and 16 make 41 and are refused.
  for (const Pair& pair : {Pair{5288, 5289, 40}, Pair{5495, 5496, 235}}) {
    const uint32_t id = e.leaf->ItemId();
    if (id != pair.first && id != pair.second) continue;
    LeafTreeNode* first = PageItem(e, pair.first);
    LeafTreeNode* second = PageItem(e, pair.second);
    // With one of the pair missing from the page there is no combined limit to apply.
    if (first == nullptr || second == nullptr) return CheckEnd::kPassed;
    LeafTreeNode* partner = id == pair.first ? second : first;
    if (static_cast<int64_t>(e.plain.size() + SetText(partner, e.key).size()) <= pair.limit) return CheckEnd::kPassed;
    const auto title = [](LeafTreeNode* item) { return item->guiData ? item->guiData->title : std::u16string(); };
    return RefuseWithText(title(first) + u" & " + title(second) + u"\n" + LengthMessage(0, pair.limit),
                          "PRO000000109");
  }
  return CheckEnd::kPassed;
}

// An empty text passes when it is allowed, even if the shortest length is above 0. Otherwise both
// bounds are inclusive.
bool LengthHolds(const std::u16string& text, int32_t allow_empty, int32_t shortest, int32_t longest) {
  const auto n = static_cast<int64_t>(text.size());
  return (text.empty() && allow_empty != 0) || (n >= shortest && n <= longest);
}

CheckEnd JudgedLength(const OneEditEntry& e, const JudgeEditMinMaxLen_ItemGUIData& d) {
  const std::u16string& text = e.maskedEntry ? e.masked : e.plain;
  if (LengthHolds(text, d.allowEmpty, d.minLength, d.maxLength)) return CheckEnd::kPassed;
  if (e.maskedEntry) {
    // An empty masked entry of unfit length ends the run without a message.
    if (text.empty()) return CheckEnd::kSilent;
    winkit::ShowTextMessage(LengthMessage(d.minLength, d.maxLength), winkit::MB_OK, "PRO000000109");
    return CheckEnd::kRefused;
  }
  if (Is(e, kDeviceCategory, {262})) return Refuse("PRO000100081");
  winkit::ShowTextMessage(LengthMessage(d.minLength, d.maxLength), winkit::MB_OK, "PRO000000109");
  return CheckEnd::kRefused;
}

// An item missing from the page never matches.
bool SetValueIs(const OneEditEntry& e, uint32_t id, const char16_t* value) {
  LeafTreeNode* item = PageItem(e, id);
  return item != nullptr && SetText(item, e.key) == value;
}

// GUI type 74: hexadecimal keys; item 536's length follows items 623 and 535.
CheckEnd HexKey(OneEditEntry& e, EditMinMaxLen_ItemGUIData* d) {
  if (Is(e, kNetworkCategory, {536})) {
    // 40 digits apply only when 623 is "0" and 535 is "2"; anything else, a missing item included,
    // means 32. The limits are written into the descriptor, so the length test and message below
    // use them.
    const int32_t length = SetValueIs(e, 623, u"0") && SetValueIs(e, 535, u"2") ? 40 : 32;
    d->minLength = d->maxLength = length;
  }
  if (!LengthHolds(e.plain, d->allowEmpty, d->minLength, d->maxLength)) {
    // An empty entry gets no message, but its text is still replaced below.
    if (!e.plain.empty()) {
      winkit::ShowTextMessage(LengthMessage(d->minLength, d->maxLength), winkit::MB_OK, "PRO000000109");
    }
    const std::u16string set = SetText(e.leaf, e.key);
    const bool wrong_length = static_cast<int64_t>(set.size()) != d->maxLength;
    // The stored key comes back unless the page has item 623 and the key no longer fits the limit.
    // A stored key of 40 digits under a limit of 32 is shown as empty.
    e.plain = PageItem(e, 623) != nullptr && wrong_length ? std::u16string() : set;
    return CheckEnd::kShowPlain;
  }
  // An empty text that got past the length test passes here too, since it has no digit to fail.
  return AllHex(e.plain) ? CheckEnd::kPassed : Refuse(kHexDigitsMessage);
}

CheckEnd DeviceCode(const OneEditEntry& e) {
  if (!Is(e, kDeviceCategory, {267, 268, 269})) return CheckEnd::kPassed;
  if (e.leaf->ItemId() == 267) {
    // Item 267 takes up to 12 single-byte characters. The other two take nothing or exactly four
    // hexadecimal digits, such as "00A1".
    return e.plain.size() <= 12 && IsSingleByteAnsi(e.plain) ? CheckEnd::kPassed : Refuse("PRO000100106");
  }
  return e.plain.empty() || (e.plain.size() == 4 && AllHex(e.plain)) ? CheckEnd::kPassed : Refuse("PRO000100105");
}

// An item whose descriptor is not of the kind its GUI type expects passes without a length check.
CheckEnd LengthByGuiType(OneEditEntry& e) {
  ItemGUIData* data = e.leaf->guiData.get();
  switch (e.leaf->GuiType()) {
    case 65:
    case 66:
      if (auto* d = DescriptorAs<JudgeEditMinMaxLen_ItemGUIData>(data)) return JudgedLength(e, *d);
      return CheckEnd::kPassed;
    case 68:
      if (auto* d = DescriptorAs<EditMinMaxLen_ItemGUIData>(data)) {
        if (!LengthHolds(e.plain, d->allowEmpty, d->minLength, d->maxLength)) {
          winkit::ShowTextMessage(LengthMessage(d->minLength, d->maxLength), winkit::MB_OK, "PRO000000109");
          return CheckEnd::kRefused;
        }
      }
      return CheckEnd::kPassed;
    case 74:
      if (auto* d = DescriptorAs<EditMinMaxLen_ItemGUIData>(data)) return HexKey(e, d);
      return CheckEnd::kPassed;
    case 94:
      if (auto* d = DescriptorAs<EditMaxLenSwitch_ItemGUIData>(data)) {
        // A switch value of 1 selects the second limit. This type has no lower bound, unlike type
        // 82 below.
        const int32_t longest = d->switched == 1 ? d->switchedMaxLength : d->maxLength;
        if (static_cast<int64_t>(e.plain.size()) > longest) {
          return RefuseWithText(winkit::FormatText(GetCatalogString(kAtMostMessage), {longest}), kAtMostMessage);
        }
      }
      return CheckEnd::kPassed;
    case 82:
      if (auto* d = DescriptorAs<JudgeEditMinMaxSwitchLen_ItemGUIData>(data)) {
        const int32_t longest = d->switched == 1 ? d->switchedMaxLength : d->maxLength;
        if (!LengthHolds(e.plain, d->allowEmpty, d->minLength, longest)) {
          winkit::ShowTextMessage(LengthMessage(d->minLength, longest), winkit::MB_OK, "PRO000000109");
          return CheckEnd::kRefused;
        }
      }
      return CheckEnd::kPassed;
    case 71:
      return DeviceCode(e);
    default:
      return CheckEnd::kPassed;
  }
}

// Item 262: empty, or 1 to 255 in digits without a leading zero.
CheckEnd DeviceNumber(const OneEditEntry& e) {
  if (!Is(e, kDeviceCategory, {262}) || e.plain.empty()) return CheckEnd::kPassed;
  const bool digits = std::all_of(e.plain.begin(), e.plain.end(), IsDigit);
  // At most three digits reach the conversion, so the number stays small. "025" is refused here
  // for its leading zero, "256" by the range test below.
  if (!digits || e.plain.size() > 3 || e.plain.front() == u'0') return Refuse("PRO000100081");
  const int32_t n = pane_values::NumberOf(e.plain);
  return n >= 1 && n <= 255 ? CheckEnd::kPassed : Refuse("PRO000100081");
}

// After a new address the page's address mode item is set to 7 (fixed address).
void FollowAddress(const OneEditEntry& e) {
  LeafTreeNode* mode = nullptr;
  // The address item and its mode item are fixed pairs on page 3: 12 with 15 for the network
  // category, 455 with 458 for the wireless one.
  if (e.page->categoryId == kNetworkCategory && e.page->pageId == 3 && e.leaf->ItemId() == 12) mode = PageItem(e, 15);
  if (e.page->categoryId == kWirelessCategory && e.page->pageId == 3 && e.leaf->ItemId() == 455) mode = PageItem(e, 458);
  if (mode != nullptr) pane_values::SetAndMark(mode, e.key, u"7");
}

CheckEnd IPv4Address(OneEditEntry& e) {
  if (e.leaf->ValueType() != 3) return CheckEnd::kPassed;
  std::string text = plat::FromUtf16(e.plain);
  bool all_ones = false;
  // All ones is accepted although the parser returns -1 for it; another -1 is refused.
  if (ParseIPv4Text(&text, true, &all_ones) == -1 && !all_ones) return Refuse("PRO000100049");
  e.plain = plat::ToUtf16(text);
  // Reached only once the address is accepted, so a refused text leaves the mode item alone.
  FollowAddress(e);
  return CheckEnd::kPassed;
}

// textconv's parser and reserved-address test; without them the text counts as valid.
CheckEnd IPv6Address(const OneEditEntry& e) {
  if (e.leaf->ValueType() != 7) return CheckEnd::kPassed;
  if (e.plain.empty()) return CheckEnd::kPassed;
  // Tested before the conversion, which would cut a longer text to fit its buffer.
  if (e.plain.size() > kLongestEntry) return Refuse("PRO000100049");
  using Parse = int (*)(const char*, unsigned char*);
  using Check = int (*)(const unsigned char*);
  ScopedLibrary library("textconv.dll");
  const auto parse = library.Get<Parse>("Inet_PtoN6");
  const auto check = library.Get<Check>("Check_IPv6Address");
  if (parse == nullptr || check == nullptr) return CheckEnd::kPassed;
  const std::string ansi = AnsiBuffer(e.plain);
  unsigned char address[16] = {};
  // The order matters: the second function reads the 16 bytes that the first one fills, and is
  // skipped when parsing fails.
  if (parse(ansi.c_str(), address) < 0 || check(address) < 0) return Refuse("PRO000100049");
  return CheckEnd::kPassed;
}

}  // namespace

// Equal sizes rule out characters that take more than one byte, and the way back rules out those
// the conversion does not preserve. Both tests are needed, since a substituted character can also
// be one byte long.
bool IsSingleByteAnsi(const std::u16string& text) {
  const std::string ansi = plat::FromUtf16(text);
  return ansi.size() == text.size() && plat::ToUtf16(ansi) == text;
}

CheckEnd RunOneEditChecks(OneEditEntry& e) {
  // The checks below use the leaf and page without testing them again, so this has to come first.
  if (e.leaf == nullptr || e.page == nullptr) return CheckEnd::kRestore;
  // These four share one signature and only read the entry. HexKey and IPv4Address may change its
  // text, so later checks see the changed form.
  for (auto check : {Overlong, NamePair, HostName, DirectoryName}) {
    if (const CheckEnd end = check(e); end != CheckEnd::kPassed) return end;
  }
  TextPairSwitch(e);
  if (const CheckEnd end = SingleByte(e, kNetworkCategory, {591}); end != CheckEnd::kPassed) return end;
  if (const CheckEnd end = CombinedLength(e); end != CheckEnd::kPassed) return end;
  if (const CheckEnd end = LengthByGuiType(e); end != CheckEnd::kPassed) return end;
  if (const CheckEnd end = SingleByte(e, kDeviceCategory, {263, 264}); end != CheckEnd::kPassed) return end;
  if (const CheckEnd end = DeviceNumber(e); end != CheckEnd::kPassed) return end;
  // Comes after the length and character checks, so the address mode changes only for an entry
  // that passed them. The IPv6 check cannot refuse it afterwards, because value types 3 and 7
  // exclude each other.
  if (const CheckEnd end = IPv4Address(e); end != CheckEnd::kPassed) return end;
  return IPv6Address(e);
}

}  // namespace unitconf
