// Exports of the wireless-settings requests: each builds one WNCInfoManager, makes one
// request and destroys it. A device without a wireless file gets -1 from every request;
// how a request runs is written once for both card families in card_requests.h.
#include "card_requests.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "wnc_info_manager.h"

using catalog::AskCard;
using catalog::WNCInfoManager;

extern "C" {

// A request that the network-card exports do not have. It still runs through AskCard like its
// neighbours: the braces form the identity, the member's address selects the request, and version
// is the only argument left to pass on.
int32_t WNCInfoManager_GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* version) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetDialogVersion, version);
}

// Page follows the identity at once, since the wireless manager takes no capability bytes here.
// This is the difference from NICInfoManager_GetNumOfOidResource, so a call copied from there has
// to lose its capabilities argument.
int32_t WNCInfoManager_GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfOidResource, page, count);
}

// Has to be asked with the same identity and page as the count export above, or the count says
// nothing about this list. Both max and item_ids are passed on without a check at this level.
int32_t WNCInfoManager_GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetOidResourceIdList, page, max, item_ids);
}

// Selects by row where the export for single pages selects by page. The parameter types are the
// same, so passing a page number here compiles and asks about a different list.
int32_t WNCInfoManager_GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t row, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfMultiResource, row, count);
}

int32_t WNCInfoManager_GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t row, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetMultiResourceIdList, row, max, item_ids);
}

// Page requests do take bytes, namely conditions, although the wireless resource requests take
// none. They go between the identity and the output, as in the network-card exports.
int32_t WNCInfoManager_GetNumOfPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfPage, conditions, count);
}

int32_t WNCInfoManager_GetPageNumList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* pages) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetPageNumList, conditions, max, pages);
}

int32_t WNCInfoManager_GetNumOfMultiPage(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfMultiPage, conditions, count);
}

// The rows it fills go with the count from WNCInfoManager_GetNumOfMultiPage, provided identity and
// conditions are the same in both calls.
int32_t WNCInfoManager_GetMultiPageList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    const uint8_t* conditions, int32_t max, int32_t* rows) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetMultiPageList, conditions, max, rows);
}

// Only the identity and the page decide the name. There is no size argument, so the caller must
// bring a buffer large enough for the text.
int32_t WNCInfoManager_GetNameOfHelp(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t page, char* name) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNameOfHelp, page, name);
}

// Needs nothing beyond the identity: no page, row or conditions narrow the selection, so the count
// covers the model's card as a whole.
int32_t WNCInfoManager_GetNumOfSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfSelectedOid, count);
}

int32_t WNCInfoManager_GetSelectedOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetSelectedOid, max, item_ids);
}

// Expects an item's id and not its index. If WNCInfoManager_GetSelectedOid gave 31 and 44, the
// values of the first entry are asked for with item_id 31, not 0.
int32_t WNCInfoManager_GetNumOfSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfSelectedOidValue, item_id, count);
}

int32_t WNCInfoManager_GetSelectedOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t max, int32_t* values) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetSelectedOidValue, item_id, max, values);
}

// Count and list requests take group before letter. Group 3 with letter 2 is passed on as 3, 2
// here and as 3, 2, max in the export below; reversing the pair in one of them would make the
// count describe another list.
int32_t WNCInfoManager_GetNumOfSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t* count) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetNumOfSendOrderOids, group, letter, count);
}

int32_t WNCInfoManager_GetSendOrderOids(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t group, int32_t letter, int32_t max, int32_t* item_ids) {
  return AskCard({description, card_text, version_text, kind}, &WNCInfoManager::GetSendOrderOids, group, letter, max, item_ids);
}

// From here on the requests are function templates shared with the network cards. WNCInfoManager
// as the template argument is what directs them to the wireless family; with NICInfoManager in its
// place the call would still compile and ask the other family.
int32_t WNCInfoManager_GetNumOfTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return catalog::GetNumOfTwoDimDependSelectOid<WNCInfoManager>({description, card_text, version_text, kind}, count);
}

// The two arrays are filled under a single max, so with max 5 the caller needs 5 places in
// item_ids and 5 in parent_ids.
int32_t WNCInfoManager_GetTwoDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* parent_ids) {
  return catalog::GetTwoDimDependSelectOid<WNCInfoManager>({description, card_text, version_text, kind}, max, item_ids, parent_ids);
}

// The parent's value stands before its id. For item 20 whose parent, item 6, is set to 2, the
// numbers are 20, 2, 6.
int32_t WNCInfoManager_GetNumOfTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t* count) {
  return catalog::GetNumOfTwoDimDependSelectOidValue<WNCInfoManager>({description, card_text, version_text, kind}, item_id, parent_value, parent_id, count);
}

// Repeats the item, parent value and parent id of the count export above in the same order; max
// and the array come last.
int32_t WNCInfoManager_GetTwoDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_value, int32_t parent_id, int32_t max, int32_t* values) {
  return catalog::GetTwoDimDependSelectOidValue<WNCInfoManager>({description, card_text, version_text, kind}, item_id, parent_value, parent_id, max, values);
}

int32_t WNCInfoManager_GetNumOfThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t* count) {
  return catalog::GetNumOfThreeDimDependSelectOid<WNCInfoManager>({description, card_text, version_text, kind}, count);
}

// A single max covers three arrays, so all of them should be sized by it, the second parents'
// array included.
int32_t WNCInfoManager_GetThreeDimDependSelectOid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t max, int32_t* item_ids, int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return catalog::GetThreeDimDependSelectOid<WNCInfoManager>({description, card_text, version_text, kind}, max, item_ids, first_parent_ids, second_parent_ids);
}

// The parents come as two pairs, each with its value before its id. Item 20 with parent 6 at value
// 2 and parent 8 at value 4 is passed as 20, 2, 6, 4, 8.
int32_t WNCInfoManager_GetNumOfThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t* count) {
  return catalog::GetNumOfThreeDimDependSelectOidValue<WNCInfoManager>({description, card_text, version_text, kind}, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, count);
}

int32_t WNCInfoManager_GetThreeDimDependSelectOidValue(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t first_parent_value, int32_t first_parent_id, int32_t second_parent_value, int32_t second_parent_id, int32_t max, int32_t* values) {
  return catalog::GetThreeDimDependSelectOidValue<WNCInfoManager>({description, card_text, version_text, kind}, item_id, first_parent_value, first_parent_id, second_parent_value, second_parent_id, max, values);
}

// Takes the parent's id without a value, so the numbers are item_id and then parent_id. For item
// 20 and parent 6 they are 20, 6, whereas the dependent-value request above also needs the
// parent's current value between them.
int32_t WNCInfoManager_GetNumOfTwoDimDependValid(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t* count) {
  return catalog::GetNumOfTwoDimDependValid<WNCInfoManager>({description, card_text, version_text, kind}, item_id, parent_id, count);
}

// Item and parent must be the same as in the count export above for its count to fit this list;
// max then goes in ahead of the array.
int32_t WNCInfoManager_GetTwoDimDependValidList(const char* description, const char* card_text, const char* version_text, int32_t kind,
    int32_t item_id, int32_t parent_id, int32_t max, int32_t* values) {
  return catalog::GetTwoDimDependValidList<WNCInfoManager>({description, card_text, version_text, kind}, item_id, parent_id, max, values);
}

}  // extern "C"
