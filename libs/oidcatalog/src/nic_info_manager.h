// NICInfoManager: describes a device's network card (its print server) from the files in
// nic/: which file describes the card, the card's display name, its pages, rows, help
// topics, selections, send orders, dependent selections and validity lists.
#pragma once

#include <cstdint>
#include <string>

#include "nic_identity.h"

namespace catalog {

// Fixed network-card files.
inline constexpr char kNicParallelFile[] = "NIC000.dat";
inline constexpr char kNicDefaultFile[] = "NIC015.dat";
inline constexpr char kNicPrintServerFile[] = "NIC4000.dat";
inline constexpr char kNicSpecialRomFile[] = "NIC7050.dat";
inline constexpr char kNicCode2183File[] = "NIC8000.dat";

class NICInfoManager {
 public:
  // The card's display name (256 bytes). 0, or the negative result of a message lookup.
  static int GetNicName(int kind, const char* description, const char* card_text,
                        const char* model_name, int language, char* name);

  // The device's network-card file. Guards the process's cache with the catalog critical
  // section. 0 with the path, or negative.
  int FindNicFile(const NicIdentity& identity, std::string* path);
  // The first indexed nic/ file whose MIB version range holds the version: 0 with the path
  // (empty when none), -1 on a read error.
  static int FindNicFileByMibVersion(double version, std::string* path);

  int GetNumOfPage(const NicIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetPageNumList(const NicIdentity& id, const uint8_t* conditions, int max, int32_t* pages);
  int GetNumOfOidResource(const NicIdentity& id, const uint8_t* capabilities, int page,
                          int32_t* count);
  int GetOidResourceIdList(const NicIdentity& id, const uint8_t* capabilities, int page,
                           int max, int32_t* item_ids);
  int GetNumOfMultiPage(const NicIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetMultiPageList(const NicIdentity& id, const uint8_t* conditions, int max, int32_t* rows);
  int GetNumOfMultiResource(const NicIdentity& id, const uint8_t* capabilities, int row,
                            int32_t* count);
  int GetMultiResourceIdList(const NicIdentity& id, const uint8_t* capabilities, int row,
                             int max, int32_t* item_ids);
  int GetNameOfHelp(const NicIdentity& id, int page, char* name);
  int GetNumOfSelectedOid(const NicIdentity& id, int32_t* count);
  int GetSelectedOid(const NicIdentity& id, int max, int32_t* item_ids);
  int GetNumOfSelectedOidValue(const NicIdentity& id, int item_id, int32_t* count);
  int GetSelectedOidValue(const NicIdentity& id, int item_id, int max, int32_t* values);
  int GetNumOfSendOrderOids(const NicIdentity& id, int group, int letter, int32_t* count);
  int GetSendOrderOids(const NicIdentity& id, int group, int letter, int max, int32_t* item_ids);

  // The file of a list request: FindNicFile and the path length check.
  int FileForRequest(const NicIdentity& id, std::string* path);
};

}  // namespace catalog
