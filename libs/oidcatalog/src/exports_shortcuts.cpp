// Shortcut requests on a device's answers: the device is given by the values of a poll
// instead of a record. Values 0..3 carry the model identity; the network-card and wireless
// forms take their identity texts from values 0..3 in their own order, and the network-card
// page requests read the capability list from value 4.
#include <algorithm>
#include <cstring>

#include "conditions.h"
#include "device_info_manager.h"
#include "export_guard.h"
#include "nic_info_manager.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "value_set.h"
#include "wnc_info_manager.h"

using catalog::DeviceInfoManager;
using catalog::Guard;
using catalog::ModelIdentity;
using catalog::NICInfoManager;
using catalog::NicIdentity;
using catalog::ValueLength;
using catalog::ValueText;
using catalog::WNCInfoManager;

namespace {

// Values 0 to 3 go in as id text, model name, firmware text and card type, with the caller's kind
// placed before the last. The strings behind c_str() live only until the return statement ends, so
// the identity must not rely on those pointers afterwards.
ModelIdentity DeviceIdentity(const SnmpValueSet* set, int32_t kind) {
  return ModelIdentity::FromArgs(ValueText(set, 0).c_str(), ValueText(set, 1).c_str(),
                                 ValueText(set, 2).c_str(), kind, ValueText(set, 3).c_str());
}

NicIdentity CardIdentity(const SnmpValueSet* set, int32_t kind) {
  // Value 3 is preferred as the version and value 1 stands in when value 3 has length 0. The
  // choice is kept in a named string so that its c_str() stays valid throughout FromArgs.
  std::string version = ValueLength(set, 3) != 0 ? ValueText(set, 3) : ValueText(set, 1);
  return NicIdentity::FromArgs(ValueText(set, 2).c_str(), ValueText(set, 0).c_str(),
                               version.c_str(), kind);
}

// Takes values 2 and 0 in the same places as CardIdentity, but the version is value 1 in every
// case; value 3 is not consulted.
NicIdentity WirelessIdentity(const SnmpValueSet* set, int32_t kind) {
  return NicIdentity::FromArgs(ValueText(set, 2).c_str(), ValueText(set, 0).c_str(),
                               ValueText(set, 1).c_str(), kind);
}

// A zero-filled 255-byte copy of value 4, the device's capability list.
struct CapabilityCopy {
  // The zero fill matters: the manager gets only a pointer without a length, so a shorter or
  // absent value must leave defined bytes up to the end of the array.
  uint8_t bytes[catalog::kCapabilityListSize] = {};
  explicit CapabilityCopy(const SnmpValueSet* set) {
    int32_t length = ValueLength(set, 4);
    // The length is tested before the pointers, and the values array before its entry 4. Leaving
    // early keeps the list all zero, which is what a request then sees for a poll without value 4.
    if (length <= 0 || !set->values || !set->values[4]) return;
    // The cast follows the test for a positive length, so a negative one cannot turn into a huge
    // size. A value of 300 bytes is cut to 255; one of 20 bytes is copied whole and leaves 235
    // zeros behind it.
    size_t n = std::min<size_t>(static_cast<size_t>(length), sizeof(bytes));
    std::memcpy(bytes, set->values[4], n);
  }
};

}  // namespace

extern "C" {

// The identity is built inside the guarded body because making its strings can fail for lack of
// memory; that failure then ends as -1 instead of leaving the export.
int32_t Get_NumOfDevOidResource(const SnmpValueSet* set, int32_t kind, int32_t page,
                                int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfOidResource(DeviceIdentity(set, kind), page, count);
  });
}

int32_t Get_DevOidResourceIdList(const SnmpValueSet* set, int32_t kind, int32_t page,
                                 int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetOidResourceIdList(DeviceIdentity(set, kind), page, max,
                                                    item_ids);
  });
}

int32_t Get_NumOfDevSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                                  int32_t letter, int32_t* count) {
  return Guard([&] {
    return DeviceInfoManager().GetNumOfSendOrderOids(DeviceIdentity(set, kind), group, letter,
                                                     count);
  });
}

// Uses the same DeviceIdentity as the count export above, so the same poll, kind, group and letter
// describe the same list in both calls.
int32_t Get_DevSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                             int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return DeviceInfoManager().GetSendOrderOids(DeviceIdentity(set, kind), group, letter, max,
                                                item_ids);
  });
}

int32_t Get_NumOfNicOidResource(const SnmpValueSet* set, int32_t kind, int32_t page,
                                int32_t* count) {
  return Guard([&] {
    // The copy is a local of the body and outlives the manager's call, which reads it through a
    // plain pointer.
    CapabilityCopy capabilities(set);
    return NICInfoManager().GetNumOfOidResource(CardIdentity(set, kind), capabilities.bytes,
                                                page, count);
  });
}

int32_t Get_NicOidResourceIdList(const SnmpValueSet* set, int32_t kind, int32_t page,
                                 int32_t max, int32_t* item_ids) {
  return Guard([&] {
    CapabilityCopy capabilities(set);
    return NICInfoManager().GetOidResourceIdList(CardIdentity(set, kind), capabilities.bytes,
                                                 page, max, item_ids);
  });
}

// A send-order request takes no capability bytes, so value 4 is not read and no copy is made.
int32_t Get_NumOfNicSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                                  int32_t letter, int32_t* count) {
  return Guard([&] {
    return NICInfoManager().GetNumOfSendOrderOids(CardIdentity(set, kind), group, letter, count);
  });
}

int32_t Get_NicSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                             int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return NICInfoManager().GetSendOrderOids(CardIdentity(set, kind), group, letter, max,
                                             item_ids);
  });
}

// The wireless manager takes no capability list for its resources; page follows the identity
// directly, and value 4 plays no part.
int32_t Get_NumOfWncOidResource(const SnmpValueSet* set, int32_t kind, int32_t page,
                                int32_t* count) {
  return Guard([&] {
    return WNCInfoManager().GetNumOfOidResource(WirelessIdentity(set, kind), page, count);
  });
}

int32_t Get_WncOidResourceIdList(const SnmpValueSet* set, int32_t kind, int32_t page,
                                 int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return WNCInfoManager().GetOidResourceIdList(WirelessIdentity(set, kind), page, max,
                                                 item_ids);
  });
}

int32_t Get_NumOfWncSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                                  int32_t letter, int32_t* count) {
  return Guard([&] {
    return WNCInfoManager().GetNumOfSendOrderOids(WirelessIdentity(set, kind), group, letter,
                                                  count);
  });
}

// The list that belongs to the count export above: both go through WirelessIdentity, so they must
// be given the same set and kind as well as the same group and letter.
int32_t Get_WncSendOrderOids(const SnmpValueSet* set, int32_t kind, int32_t group,
                             int32_t letter, int32_t max, int32_t* item_ids) {
  return Guard([&] {
    return WNCInfoManager().GetSendOrderOids(WirelessIdentity(set, kind), group, letter, max,
                                             item_ids);
  });
}

}  // extern "C"
