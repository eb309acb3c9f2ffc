// WNCInfoManager: describes the wireless settings of a device's network card from the
// files in wnc/. A device may have no wireless file; every request then fails.
#pragma once

#include <cstdint>
#include <string>

#include "codec_library.h"
#include "nic_identity.h"

namespace catalog {

class WNCInfoManager {
 public:
  WNCInfoManager() = default;
  ~WNCInfoManager() = default;
  WNCInfoManager(const WNCInfoManager&) = delete;
  WNCInfoManager& operator=(const WNCInfoManager&) = delete;

  // The device's wireless file: 0 with the path, or -1 when the device has none. Guards
  // the process's cache with the catalog critical section.
  int FindWncFile(const NicIdentity& identity, std::string* path);
  int GetDialogVersion(const NicIdentity& id, int32_t* version);

  int GetNumOfPage(const NicIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetPageNumList(const NicIdentity& id, const uint8_t* conditions, int max, int32_t* pages);
  int GetNumOfOidResource(const NicIdentity& id, int page, int32_t* count);
  int GetOidResourceIdList(const NicIdentity& id, int page, int max, int32_t* item_ids);
  int GetNumOfMultiPage(const NicIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetMultiPageList(const NicIdentity& id, const uint8_t* conditions, int max, int32_t* rows);
  int GetNumOfMultiResource(const NicIdentity& id, int row, int32_t* count);
  int GetMultiResourceIdList(const NicIdentity& id, int row, int max, int32_t* item_ids);
  int GetNameOfHelp(const NicIdentity& id, int page, char* name);
  int GetNumOfSelectedOid(const NicIdentity& id, int32_t* count);
  int GetSelectedOid(const NicIdentity& id, int max, int32_t* item_ids);
  int GetNumOfSelectedOidValue(const NicIdentity& id, int item_id, int32_t* count);
  int GetSelectedOidValue(const NicIdentity& id, int item_id, int max, int32_t* values);
  int GetNumOfSendOrderOids(const NicIdentity& id, int group, int letter, int32_t* count);
  int GetSendOrderOids(const NicIdentity& id, int group, int letter, int max, int32_t* item_ids);

  // The file of a list request: FindWncFile and the path length check.
  int FileForRequest(const NicIdentity& id, std::string* path);

  // The print-server model name of a description text: from "KV-" up to the first comma,
  // cut before its first blank.
  static std::string PrintServerModelName(const std::string& description);

 private:
  int FindWncFileInIndex(const NicIdentity& identity, double version, std::string* path);
  std::string EncodedModelName(const std::string& description);

  CodecLibrary codec_;
};

}  // namespace catalog
