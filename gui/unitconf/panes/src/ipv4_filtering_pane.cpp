/*
 * Edits a filter address and its mask, two neighbouring leaves of one settings page, as a pair.
 * The constructor finds the partner of the leaf it is given, ShowPair fills the state from both,
 * and the two commit methods check an edited text, store it and mark it changed. Committing an
 * address also sets the mask, whereas committing a mask leaves the address alone. Neither commit
 * does anything unless both leaves were found.
 */
#include "unitconf/panes/ipv4_filtering_pane.h"

#include <cstdio>

#include "platform/text.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/ipv4_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr uint32_t kFirstFilterItem = 293;
constexpr char16_t kZeroAddress[] = u"0.0.0.0";
constexpr char16_t kAllOnes[] = u"255.255.255.255";

// Item 293 gives the id "NIC002930000"; a missing item gives an empty label.
std::u16string LabelOf(const LeafTreeNode* item) {
  if (item == nullptr) return {};
  char id[32];
  std::snprintf(id, sizeof id, "NIC00%03u0000", static_cast<unsigned>(item->ItemId()));
  return GetCatalogString(id);
}

void Refuse() { ShowCatalogMessage("PRO000100049", winkit::MB_OK); }

}  // namespace

bool AcceptIPv4Text(std::u16string* text) {
  std::string ansi = plat::FromUtf16(*text);
  bool all_ones = false;
  if (ParseIPv4Text(&ansi, true, &all_ones) == -1 && !all_ones) return false;
  *text = plat::ToUtf16(ansi);
  return true;
}

IPv4Filtering::IPv4Filtering(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key)
    : CSettingItemDlg_IPv4_Address_Mask(leaf, page, std::move(value_key)) {
  if (leaf == nullptr || page == nullptr) return;
  // Even offsets from 293 are addresses and odd ones masks: 293 pairs with 294 after it, 294 with
  // 293 before it. The signed 64-bit type keeps ids below 293 from wrapping.
  const bool is_address = (static_cast<int64_t>(leaf->ItemId()) - kFirstFilterItem) % 2 == 0;
  for (size_t i = 0; i < page->children.size(); ++i) {
    if (page->children[i].get() != leaf) continue;
    if (is_address) {
      addressLeaf = leaf;
      maskLeaf = i + 1 < page->children.size() ? page->children[i + 1]->AsLeaf() : nullptr;
    } else {
      maskLeaf = leaf;
      addressLeaf = i > 0 ? page->children[i - 1]->AsLeaf() : nullptr;
    }
    break;
  }
}

std::u16string IPv4Filtering::Shown(const LeafTreeNode& item) const {
  const auto flag = item.changedFlags.find(valueKey);
  // A pending edit, flagged 1 for this key, wins over the value read earlier.
  const ValueTexts& values = flag != item.changedFlags.end() && flag->second == 1 ? item.setValues : item.readValues;
  const auto value = values.find(valueKey);
  return value == values.end() ? std::u16string() : value->second;
}

void IPv4Filtering::StoreMarked(LeafTreeNode* item, const std::u16string& text) {
  item->setValues[valueKey] = text;
  item->changed = 1;
  item->changedFlags[valueKey] = 1;
}

bool IPv4Filtering::TakeNewText(std::u16string* text, const std::u16string& previous) {
  if (!AcceptIPv4Text(text)) {
    Refuse();
    *text = previous;
  }
  // A refused text was just reset to the previous one, so it also ends here and nothing is stored.
  if (*text == previous) {
    StateChanged();
    return false;
  }
  return true;
}

void IPv4Filtering::ShowPair() {
  state = AddressMaskState{};
  state.heading = GetCatalogString("PRO000100010");
  state.addressLabel = LabelOf(addressLeaf);
  state.maskLabel = LabelOf(maskLeaf);
  state.paired = addressLeaf != nullptr && maskLeaf != nullptr;
  if (addressLeaf != nullptr) state.address = Shown(*addressLeaf);
  if (maskLeaf != nullptr) state.mask = Shown(*maskLeaf);
  StateChanged();
}

void IPv4Filtering::CommitAddress() {
  if (!state.paired) return;
  if (!TakeNewText(&state.address, Shown(*addressLeaf))) return;
  state.mask = state.address == kZeroAddress ? kZeroAddress : kAllOnes;
  StoreMarked(addressLeaf, state.address);
  if (state.mask != Shown(*maskLeaf)) StoreMarked(maskLeaf, state.mask);
  StateChanged();
  OnOk();
}

void IPv4Filtering::CommitMask() {
  if (!state.paired) return;
  const std::u16string previous = Shown(*maskLeaf);
  if (!TakeNewText(&state.mask, previous)) return;
  // A zero mask is accepted only beside a zero address.
  if (state.address != kZeroAddress && state.mask == kZeroAddress) {
    Refuse();
    state.mask = previous;
  }
  StoreMarked(maskLeaf, state.mask);
  StateChanged();
  OnOk();
}

}  // namespace unitconf
