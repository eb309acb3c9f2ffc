/*
 * Joins a card family's own request names with the shared ones into one table, has the base class
 * bind that table, and forwards each shared request to its slot. SlotOf finds the position within
 * the shared table at compile time; the offset of that table depends on the family and is added at
 * run time. Because forwarders look slots up by name, the shared names can be reordered freely,
 * but a forwarder must add first_shared_slot_, or it would call one of the family's own exports or
 * the wrong shared one.
 */
#include "catalog_binding/card_family_binding.h"

#include <iterator>
#include <vector>

#include "export_slots.h"

namespace {

// The requests both families export with the same parameters, in slot order after the
// family's own.
constexpr const char* kSharedRequests[] = {
    "GetNumOfPage",
    "GetPageNumList",
    "GetNumOfMultiPage",
    "GetMultiPageList",
    "GetNumOfSelectedOid",
    "GetSelectedOid",
    "GetNumOfSelectedOidValue",
    "GetSelectedOidValue",
    "GetNameOfHelp",
    "GetNumOfTwoDimDependSelectOid",
    "GetTwoDimDependSelectOid",
    "GetNumOfTwoDimDependSelectOidValue",
    "GetTwoDimDependSelectOidValue",
    "GetNumOfThreeDimDependSelectOid",
    "GetThreeDimDependSelectOid",
    "GetNumOfThreeDimDependSelectOidValue",
    "GetThreeDimDependSelectOidValue",
    "GetNumOfTwoDimDependValid",
    "GetTwoDimDependValidList",
    "GetNumOfSendOrderOids",
    "GetSendOrderOids",
};

// Returns a new vector holding only pointers to the names, not copies of the characters, so the
// name strings must outlive its use; those in the shared table are literals and do. With five own
// names the result has 5 + 21 = 26 entries, and with none it is just the shared table.
std::vector<const char*> FamilyRequests(std::span<const char* const> own_requests) {
  std::vector<const char*> requests(own_requests.begin(), own_requests.end());
  // Appending at the end keeps the own names at the positions they have in the family's table,
  // which lets a family use SlotOf on that table without an offset.
  requests.insert(requests.end(), std::begin(kSharedRequests), std::end(kSharedRequests));
  return requests;
}

}  // namespace

// The joined vector is a temporary that lives until the base constructor has returned. That is
// long enough, because the base builds its own full export names and keeps no pointer to the list.
// The offset is set even if binding fails, which does no harm: Forward tests the library handle
// before it touches a slot.
CardFamilyBinding::CardFamilyBinding(std::string_view family,
                                     std::span<const char* const> own_requests)
    : CatalogLibraryBinding(family, FamilyRequests(own_requests)),
      first_shared_slot_(own_requests.size()) {}

// With five own requests, "GetNumOfPage" is at position 0 of the shared table, so the call goes to
// slot 5 + 0 = 5. The argument types, taken by value in this order, become the parameter types of
// the function pointer in Forward.
int32_t CardFamilyBinding::GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfPage"), description, card_text, version_text, kind, conditions, count);
}

// Position 1, so slot 6 after five own requests. max goes before the array it belongs to, as in
// the other list requests.
int32_t CardFamilyBinding::GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* pages) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetPageNumList"), description, card_text, version_text, kind, conditions, max, pages);
}

// Position 2. Its arguments have the same types as those of GetNumOfPage, so only the name given
// to SlotOf separates the two calls.
int32_t CardFamilyBinding::GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfMultiPage"), description, card_text, version_text, kind, conditions, count);
}

// Same signature as GetPageNumList; a wrong name copied into SlotOf would compile and fill rows
// from the other export.
int32_t CardFamilyBinding::GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* rows) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetMultiPageList"), description, card_text, version_text, kind, conditions, max, rows);
}

// Takes no conditions, so the function type is one pointer shorter than that of the page requests.
int32_t CardFamilyBinding::GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfSelectedOid"), description, card_text, version_text, kind, count);
}

int32_t CardFamilyBinding::GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetSelectedOid"), description, card_text, version_text, kind, max, item_ids);
}

// item_id goes between kind and the output, narrowing the request to one item.
int32_t CardFamilyBinding::GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfSelectedOidValue"), description, card_text, version_text, kind, item_id, count);
}

int32_t CardFamilyBinding::GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t max, int32_t* values) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetSelectedOidValue"), description, card_text, version_text, kind, item_id, max, values);
}

// Position 8. page is a plain int32_t and name a char pointer, so this is the one shared request
// with a text output.
int32_t CardFamilyBinding::GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, char* name) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNameOfHelp"), description, card_text, version_text, kind, page, name);
}

int32_t CardFamilyBinding::GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfTwoDimDependSelectOid"), description, card_text, version_text, kind, count);
}

// Both arrays are passed after a single max, item_ids first; they have the same type, so the order
// here is what keeps the items and parents apart.
int32_t CardFamilyBinding::GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetTwoDimDependSelectOid"), description, card_text, version_text, kind, max, item_ids, parent_ids);
}

// The parent's value goes before its id, matching the declaration. For example, value 3 of parent
// 40 is passed as item_id, 3, 40.
int32_t CardFamilyBinding::GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfTwoDimDependSelectOidValue"), description, card_text, version_text, kind, item_id, parent_value, parent_id, count);
}

int32_t CardFamilyBinding::GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetTwoDimDependSelectOidValue"), description, card_text, version_text, kind, item_id, parent_value, parent_id, max, values);
}

// Position 13, giving slot 18 after five own requests.
int32_t CardFamilyBinding::GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfThreeDimDependSelectOid"), description, card_text, version_text, kind, count);
}

// Three arrays share one max. All are int32_t pointers, so their order must follow the export's:
// items, first parents, second parents.
int32_t CardFamilyBinding::GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetThreeDimDependSelectOid"), description, card_text, version_text, kind, max, item_ids, first_parent_ids, second_parent_ids);
}

// Five int32_t values follow kind: the item, then a value and id for each of the two parents. A
// mix-up among them is not caught by the compiler.
int32_t CardFamilyBinding::GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfThreeDimDependSelectOidValue"), description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, count);
}

// The same five values as in the counting request, with max and values in place of count.
int32_t CardFamilyBinding::GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetThreeDimDependSelectOidValue"), description, card_text, version_text, kind, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values);
}

// Passes parent_id directly after item_id, since this request has no parent value.
int32_t CardFamilyBinding::GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfTwoDimDependValid"), description, card_text, version_text, kind, item_id, parent_id, count);
}

int32_t CardFamilyBinding::GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetTwoDimDependValidList"), description, card_text, version_text, kind, item_id, parent_id, max, values);
}

// Position 19, so slot 24 after five own requests. group goes before letter.
int32_t CardFamilyBinding::GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t* count) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetNumOfSendOrderOids"), description, card_text, version_text, kind, group, letter, count);
}

// The last shared name, at position 20: after five own requests it takes slot 25, the final one of
// 26.
int32_t CardFamilyBinding::GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return Forward(first_shared_slot_ + SlotOf(kSharedRequests, "GetSendOrderOids"), description, card_text, version_text, kind, group, letter, max, item_ids);
}
