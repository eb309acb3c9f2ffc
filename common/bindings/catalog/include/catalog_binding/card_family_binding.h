// CardFamilyBinding: the part of the network-card and wireless bindings that is the same:
// both card families export these requests with the same parameters under their own
// prefix ("NICInfoManager_", "WNCInfoManager_"). A family's binding names its prefix and
// the requests of its own; the library is bound with the family's own and the shared
// exports together, all or none.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "catalog_binding/catalog_library_binding.h"

// Each public method forwards to one slot of the table that the base class binds. The family's own
// requests fill the first slots and the shared ones follow, so a shared slot is first_shared_slot_
// plus the request's position in the shared table. The parameter lists also fix the function type
// through which the export is called: a changed type or order here changes the call itself, and
// the compiler can't check it against the library.
class CardFamilyBinding : public CatalogLibraryBinding {
 public:
  // While the table is unbound the result is -1 and count is left unwritten, so a caller tests the
  // result before reading it. The same holds for the output pointers of every request below.
  int32_t GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count);
  int32_t GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* pages);
  int32_t GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t* count);
  int32_t GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* conditions, int32_t max, int32_t* rows);
  int32_t GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  int32_t GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids);
  int32_t GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t* count);
  int32_t GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t max, int32_t* values);
  // name travels without a length, unlike the arrays of the list requests, which have max beside
  // them.
  int32_t GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, char* name);
  int32_t GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  // One max goes with both arrays, so each has to be sized for it.
  int32_t GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* parent_ids);
  // parent_value stands before parent_id. Both are int32_t, so swapped arguments still compile and
  // reach the export in the wrong places.
  int32_t GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count);
  int32_t GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values);
  int32_t GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* count);
  int32_t GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids);
  // Each parent is a value followed by its id, first parent before second, in the same order as
  // the single parent of the two-dimension request.
  int32_t GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count);
  int32_t GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values);
  // Takes only the parent's id, with no parent_value, unlike GetNumOfTwoDimDependSelectOidValue.
  int32_t GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t* count);
  int32_t GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t item_id, int32_t parent_id, int32_t max, int32_t* values);
  int32_t GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t* count);
  int32_t GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t group, int32_t letter, int32_t max, int32_t* item_ids);

 protected:
  // own_requests: the family's own requests, which take the first slots.
  CardFamilyBinding(std::string_view family, std::span<const char* const> own_requests);
  // Protected and not virtual: a binding can't be deleted through a CardFamilyBinding pointer,
  // only as its concrete family type.
  ~CardFamilyBinding() = default;

 private:
  // The number of the family's own requests, which is also the slot of the first shared one: with
  // five own requests they hold slots 0 to 4 and this is 5.
  size_t first_shared_slot_;
};
