// Exports of the network-card requests: each builds one NICInfoManager, makes one request
// and destroys it. The dependent selections and validity lists come from the card's file;
// how a request runs is written once for both card families in card_requests.h.
#include "card_requests.h"
#include "export_guard.h"
#include "nic_info_manager.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::AskCard;
using catalog::Guard;
using catalog::NICInfoManager;

extern "C" {

// Calls a static member, so unlike the other requests here it needs no manager object and no card
// identity. It does not go through AskCard and therefore puts Guard around the call itself. The
// order differs too: kind comes first, and model_name and language take the place of the version
// text.
int32_t NICInfoManager_GetNicName(int32_t kind, const char* description, const char* card_text,
                                  const char* model_name, int32_t language, char* name) {
  return Guard([&] {
    return NICInfoManager::GetNicName(kind, description, card_text, model_name, language, name);
  });
}

// The braces build the card identity by position: description, card text, version text, kind. The
// three texts have one type, so a swap compiles and selects by the wrong text. The member's
// address names the request, and the arguments after it keep the order of that member's parameters
// following the identity.
int32_t NICInfoManager_GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t page, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfOidResource, capabilities, page, count);
}

// Takes the same capabilities and page as the count export above, because the count describes this
// list only for equal inputs. The caller's max stands before the array, as in the other list
// requests.
int32_t NICInfoManager_GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetOidResourceIdList, capabilities, page, max, item_ids);
}

// Here the number after the capability bytes is a row instead of a page. The resource requests
// take capabilities, while the page and multi-page list requests take conditions; both are const
// uint8_t*, so nothing but the argument's position and the caller's care keeps them apart.
int32_t NICInfoManager_GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t row, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfMultiResource, capabilities, row, count);
}

int32_t NICInfoManager_GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetMultiResourceIdList, capabilities, row, max, item_ids);
}

// Asks which pages exist, so it takes the condition bytes and no page number. The page numbers
// themselves come from the export below, called with the same identity and conditions.
int32_t NICInfoManager_GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfPage, conditions, count);
}

int32_t NICInfoManager_GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* pages) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetPageNumList, conditions, max, pages);
}

int32_t NICInfoManager_GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfMultiPage, conditions, count);
}

// Fills rows, where NICInfoManager_GetPageNumList fills pages. The two exports have identical
// parameter types, so only the member named in the call separates them.
int32_t NICInfoManager_GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* rows) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetMultiPageList, conditions, max, rows);
}

// Neither capabilities nor conditions take part: the identity and the page alone decide the name.
// No size is passed for name, so the buffer must be large enough beforehand.
int32_t NICInfoManager_GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, char* name) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNameOfHelp, page, name);
}

int32_t NICInfoManager_GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfSelectedOid, count);
}

int32_t NICInfoManager_GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetSelectedOid, max, item_ids);
}

// The item is named by its id, not by its position in the list from NICInfoManager_GetSelectedOid.
// If that list holds 40 and 52, the values of the second entry are asked for with item_id 52, not
// 1.
int32_t NICInfoManager_GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfSelectedOidValue, item_id, count);
}

int32_t NICInfoManager_GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t max, int32_t* values) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetSelectedOidValue, item_id, max, values);
}

// Group and letter are both int32_t and must keep this order here and in the list export below,
// since a swapped pair compiles and asks for another list.
int32_t NICInfoManager_GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetNumOfSendOrderOids, group, letter, count);
}

int32_t NICInfoManager_GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &NICInfoManager::GetSendOrderOids, group, letter, max, item_ids);
}

// A dependent selection is asked through a function template and not through a member's address.
// NICInfoManager has to be written out as the template argument, because neither the braced
// identity nor count tells the compiler which card family is meant.
int32_t NICInfoManager_GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return catalog::GetNumOfTwoDimDependSelectOid<NICInfoManager>({description, card_text, version_text, kind}, count);
}

// One max serves two arrays, so the caller should size both by it: with max 8, item_ids and
// parent_ids each need room for 8 numbers.
int32_t NICInfoManager_GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return catalog::GetTwoDimDependSelectOid<NICInfoManager>({description, card_text, version_text, kind}, max, item_ids, parent_ids);
}

// The parent's value comes before the parent's id. To ask about item 12 while its parent, item 7,
// has the value 3, the call passes 12, 3, 7. All of them are int32_t, so the order is the only
// thing that tells them apart.
int32_t NICInfoManager_GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return catalog::GetNumOfTwoDimDependSelectOidValue<NICInfoManager>({description, card_text, version_text, kind}, item_id, parent_value, parent_id, count);
}

int32_t NICInfoManager_GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return catalog::GetTwoDimDependSelectOidValue<NICInfoManager>({description, card_text, version_text, kind}, item_id, parent_value, parent_id, max, values);
}

int32_t NICInfoManager_GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return catalog::GetNumOfThreeDimDependSelectOid<NICInfoManager>({description, card_text, version_text, kind}, count);
}

// The same max goes along with three arrays here, so with max 8 each of item_ids, first_parent_ids
// and second_parent_ids needs 8 places.
int32_t NICInfoManager_GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return catalog::GetThreeDimDependSelectOid<NICInfoManager>({description, card_text, version_text, kind}, max, item_ids, first_parent_ids, second_parent_ids);
}

// Each parent is given as value, then id, the first parent before the second. For item 12 with
// parent 7 at value 3 and parent 9 at value 1, the numbers are 12, 3, 7, 1, 9.
int32_t NICInfoManager_GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return catalog::GetNumOfThreeDimDependSelectOidValue<NICInfoManager>({description, card_text, version_text, kind}, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, count);
}

int32_t NICInfoManager_GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return catalog::GetThreeDimDependSelectOidValue<NICInfoManager>({description, card_text, version_text, kind}, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values);
}

// A validity request names the parent only by its id and takes no parent value, so parent_id
// directly follows item_id. Code copied from the dependent-value exports above, where the parent's
// value stands in that place, would compile only after an argument is dropped, and it must be the
// value.
int32_t NICInfoManager_GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t* count) {
  return catalog::GetNumOfTwoDimDependValid<NICInfoManager>({description, card_text, version_text, kind}, item_id, parent_id, count);
}

int32_t NICInfoManager_GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return catalog::GetTwoDimDependValidList<NICInfoManager>({description, card_text, version_text, kind}, item_id, parent_id, max, values);
}

}  // extern "C"
