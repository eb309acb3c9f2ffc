// Exports of the device model requests: each builds one DeviceInfoManager, makes one
// request and destroys it.
#include "device_info_manager.h"
#include "export_guard.h"
#include "oidcatalog/oidcatalog_exports.h"

using catalog::DeviceInfoManager;
using catalog::Guard;
using catalog::ModelIdentity;

namespace {
// Gathers the identity arguments of the model requests into the one value the manager's methods
// take first. The texts go in by position: t1 becomes id_text, t2 model_name, t3 firmware_text and
// t5 card_type. They share the type const char*, so a swapped pair still compiles and asks about
// another model.
ModelIdentity Identity(const char* id_text, const char* model_name, const char* firmware_text,
                       int32_t kind, const char* card_type) {
  return ModelIdentity::FromArgs(id_text, model_name, firmware_text, kind, card_type);
}
}  // namespace

extern "C" {

// The record goes to the manager as it came, without a ModelIdentity. The manager is a temporary
// that lives until the end of the return statement, so its answer is complete before it is
// destroyed, and nothing it loaded carries over to the next export call.
int32_t DeviceInfoManager_GetDeviceFirmKey(const DeviceRecord* record, char* key, int32_t index,
                                           uint8_t* found) {
  // Capturing by reference holds because Guard hands back the body's own answer, so the body has
  // run while the parameters still exist.
  return Guard([&] { return DeviceInfoManager().GetDeviceFirmKey(record, key, index, found); });
}

// Both outputs are char* and no sizes come with them: the path buffer goes first, the name buffer
// second, and the caller must provide enough room in each.
int32_t DeviceInfoManager_GetDeviceImageInfo(const DeviceRecord* record, char* picture_path,
                                             char* picture_name) {
  return Guard(
      [&] { return DeviceInfoManager().GetDeviceImageInfo(record, picture_path, picture_name); });
}

int32_t DeviceInfoManager_GetDeviceStatusType(const DeviceRecord* record, int32_t* type,
                                              int32_t* sub_type) {
  return Guard([&] { return DeviceInfoManager().GetDeviceStatusType(record, type, sub_type); });
}

int32_t DeviceInfoManager_GetErrStrTableType(const DeviceRecord* record, int32_t* number) {
  return Guard([&] {
    // The manager's own result, if it has one, is not looked at. The export answers 0 once the
    // call returns, and -1 comes only from Guard, so a caller learns the outcome of the lookup
    // from number and not from the return value.
    DeviceInfoManager().GetErrStrTableType(record, number);
    return 0;
  });
}

int32_t DeviceInfoManager_GetNumOfFirmKey(const DeviceRecord* record, int32_t* count,
                                          uint8_t* found) {
  return Guard([&] { return DeviceInfoManager().GetNumOfFirmKey(record, count, found); });
}

// In the parameter list conditions stands between kind and t5, but only t5 belongs to the
// identity. The call therefore puts t5 back beside kind and passes conditions as a separate
// argument after the identity. The page-list and multi-page exports below follow the same pattern.
int32_t DeviceInfoManager_GetNumOfPage(const char* t1, const char* t2, const char* t3,
                                       int32_t kind, const uint8_t* conditions, const char* t5,
                                       int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfPage(Identity(t1, t2, t3, kind, t5), conditions, count);
  });
}

// The list counterpart of DeviceInfoManager_GetNumOfPage. It must be asked with the same identity
// and conditions for the count to describe this list. Neither max nor pages is checked at this
// level; both reach the manager unchanged.
int32_t DeviceInfoManager_GetPageNumList(const char* t1, const char* t2, const char* t3,
                                         int32_t kind, const uint8_t* conditions, const char* t5,
                                         int32_t max, int32_t* pages) {
  return Guard([&] {
    return DeviceInfoManager().GetPageNumList(Identity(t1, t2, t3, kind, t5), conditions, max,
                                              pages);
  });
}

// A request for one page's items needs no conditions, so page follows the identity directly. The
// list export below takes the same identity and page, plus max and the array to fill.
int32_t DeviceInfoManager_GetNumOfOidResource(const char* t1, const char* t2, const char* t3,
                                              int32_t kind, const char* t5, int32_t page,
                                              int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfOidResource(Identity(t1, t2, t3, kind, t5), page, count);
  });
}

int32_t DeviceInfoManager_GetOidResourceIdList(const char* t1, const char* t2, const char* t3,
                                               int32_t kind, const char* t5, int32_t page,
                                               int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetOidResourceIdList(Identity(t1, t2, t3, kind, t5), page, max,
                                                    item_ids);
  });
}

int32_t DeviceInfoManager_GetNumOfMultiPage(const char* t1, const char* t2, const char* t3,
                                            int32_t kind, const uint8_t* conditions,
                                            const char* t5, int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfMultiPage(Identity(t1, t2, t3, kind, t5), conditions,
                                                 count);
  });
}

int32_t DeviceInfoManager_GetMultiPageList(const char* t1, const char* t2, const char* t3,
                                           int32_t kind, const uint8_t* conditions,
                                           const char* t5, int32_t max, int32_t* rows) {
  return Guard([&] {
    return DeviceInfoManager().GetMultiPageList(Identity(t1, t2, t3, kind, t5), conditions, max,
                                                rows);
  });
}

// Works like DeviceInfoManager_GetNumOfOidResource, but the number is a row and not a page. Both
// are int32_t, so the compiler does not notice when one is given for the other.
int32_t DeviceInfoManager_GetNumOfMultiResource(const char* t1, const char* t2, const char* t3,
                                                int32_t kind, const char* t5, int32_t row,
                                                int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfMultiResource(Identity(t1, t2, t3, kind, t5), row, count);
  });
}

int32_t DeviceInfoManager_GetMultiResourceIdList(const char* t1, const char* t2, const char* t3,
                                                 int32_t kind, const char* t5, int32_t row,
                                                 int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetMultiResourceIdList(Identity(t1, t2, t3, kind, t5), row, max,
                                                      item_ids);
  });
}

// No buffer size comes with name, so the caller's buffer has to hold whatever text the manager
// writes for this page.
int32_t DeviceInfoManager_GetNameOfHelp(const char* t1, const char* t2, const char* t3,
                                        int32_t kind, const char* t5, int32_t page, char* name) {
  return Guard([&] {
    return DeviceInfoManager().GetNameOfHelp(Identity(t1, t2, t3, kind, t5), page, name);
  });
}

int32_t DeviceInfoManager_GetNumOfSelectedOid(const char* t1, const char* t2, const char* t3,
                                              int32_t kind, const char* t5, int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfSelectedOid(Identity(t1, t2, t3, kind, t5), count);
  });
}

int32_t DeviceInfoManager_GetSelectedOid(const char* t1, const char* t2, const char* t3,
                                         int32_t kind, const char* t5, int32_t max,
                                         int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetSelectedOid(Identity(t1, t2, t3, kind, t5), max, item_ids);
  });
}

// Narrows the selected-item requests to one item: item_id follows the identity, and the values are
// then fetched by the export below with the same identity and item_id.
int32_t DeviceInfoManager_GetNumOfSelectedOidValue(const char* t1, const char* t2,
                                                   const char* t3, int32_t kind, const char* t5,
                                                   int32_t item_id, int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfSelectedOidValue(Identity(t1, t2, t3, kind, t5), item_id,
                                                        count);
  });
}

int32_t DeviceInfoManager_GetSelectedOidValue(const char* t1, const char* t2, const char* t3,
                                              int32_t kind, const char* t5, int32_t item_id,
                                              int32_t max, int32_t* values) {
  return Guard([&] {
    return DeviceInfoManager().GetSelectedOidValue(Identity(t1, t2, t3, kind, t5), item_id, max,
                                                   values);
  });
}

// The pair of group and letter picks the list, always in that order. With group 2 and letter 1 the
// manager receives identity, 2, 1, count; the list export below, asked for at most 10 items,
// passes identity, 2, 1, 10, item_ids. Count and list agree only when both numbers are the same in
// the two calls.
int32_t DeviceInfoManager_GetNumOfSendOrderOids(const char* t1, const char* t2, const char* t3,
                                                int32_t kind, const char* t5, int32_t group,
                                                int32_t letter, int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfSendOrderOids(Identity(t1, t2, t3, kind, t5), group,
                                                     letter, count);
  });
}

int32_t DeviceInfoManager_GetSendOrderOids(const char* t1, const char* t2, const char* t3,
                                           int32_t kind, const char* t5, int32_t group,
                                           int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetSendOrderOids(Identity(t1, t2, t3, kind, t5), group, letter,
                                                max, item_ids);
  });
}

}  // extern "C"
