// DeviceInfoManager: answers the questions about one device model from the model's file in
// dev/: which file describes the device, its picture, firmware keys, status type,
// error-text table, setting pages, repeated-setting rows, help topics, selections and send
// orders. Every export builds one, makes one request and destroys it.
#pragma once

#include <cstdint>
#include <string>

#include "codec_library.h"
#include "model_identity.h"

struct DeviceRecord;

namespace catalog {

// Status types and sub-types of GetDeviceStatusType.
inline constexpr int kStatusError = 0;
inline constexpr int kStatusWarning = 1;
inline constexpr int kStatusNormal = 2;

inline constexpr size_t kModelTextLimit = 16384;
inline constexpr size_t kPicturePathSize = 261;

class DeviceInfoManager {
 public:
  DeviceInfoManager() = default;
  ~DeviceInfoManager() = default;
  DeviceInfoManager(const DeviceInfoManager&) = delete;
  DeviceInfoManager& operator=(const DeviceInfoManager&) = delete;

  // The device's model file. Holds the catalog critical section throughout. 0 with the
  // path, or -1 when the index search failed.
  int FindModelFile(const ModelIdentity& identity, std::string* path);

  // Whole-device requests.
  int GetDeviceImageInfo(const DeviceRecord* record, char* picture_path, char* picture_name);
  int GetDeviceStatusType(const DeviceRecord* record, int32_t* type, int32_t* sub_type);
  void GetErrStrTableType(const DeviceRecord* record, int32_t* number);
  int GetNumOfFirmKey(const DeviceRecord* record, int32_t* count, uint8_t* found);
  int GetDeviceFirmKey(const DeviceRecord* record, char* key, int index, uint8_t* found);

  // Lists of the model file (count first, then the list into max entries).
  int GetNumOfPage(const ModelIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetPageNumList(const ModelIdentity& id, const uint8_t* conditions, int max,
                     int32_t* pages);
  int GetNumOfOidResource(const ModelIdentity& id, int page, int32_t* count);
  int GetOidResourceIdList(const ModelIdentity& id, int page, int max, int32_t* item_ids);
  int GetNumOfMultiPage(const ModelIdentity& id, const uint8_t* conditions, int32_t* count);
  int GetMultiPageList(const ModelIdentity& id, const uint8_t* conditions, int max,
                       int32_t* rows);
  int GetNumOfMultiResource(const ModelIdentity& id, int row, int32_t* count);
  int GetMultiResourceIdList(const ModelIdentity& id, int row, int max, int32_t* item_ids);
  int GetNameOfHelp(const ModelIdentity& id, int page, char* name);
  int GetNumOfSelectedOid(const ModelIdentity& id, int32_t* count);
  int GetSelectedOid(const ModelIdentity& id, int max, int32_t* item_ids);
  int GetNumOfSelectedOidValue(const ModelIdentity& id, int item_id, int32_t* count);
  int GetSelectedOidValue(const ModelIdentity& id, int item_id, int max, int32_t* values);
  int GetNumOfSendOrderOids(const ModelIdentity& id, int group, int letter, int32_t* count);
  int GetSendOrderOids(const ModelIdentity& id, int group, int letter, int max,
                       int32_t* item_ids);

 private:
  // Searches the device model index for the code or model name; 0 with the path (empty
  // when nothing matched), -1 on a read error.
  int FindModelInIndex(const std::string& code, const std::string& model_name,
                       double firmware, std::string* path);
  bool ModelFileMatches(const std::string& path, const std::string& code,
                        const std::string& model_name, double firmware, bool* read_error);
  // Fills the process's model text from the file; false leaves it empty.
  bool LoadModelText(const std::string& path);
  // The file of a request: FindModelFile, then the length check of the list readers.
  int ModelFileForList(const ModelIdentity& id, std::string* path);
  // A line of the "<Model>", "<Image>" or "<FirmKey>" section as the file holds it:
  // decoded in an encoded file (when the codec takes it), else unchanged.
  std::string SectionLine(const std::string& line, bool encoded, size_t out_size) const;

  // Pictures.
  int FindImageInModelText(int sub_type, const std::string& model_name,
                           std::string* path, std::string* name);
  int FindImageInFile(const std::string& model_path, int sub_type,
                      const std::string& model_name, std::string* path, std::string* name);
  int DecodePictures(const std::string& picture_folder);

  // The status rules: from the model file's "<Error>" rows, else built in.
  int StatusFromModelFile(const DeviceRecord& record, int32_t* type, int32_t* sub_type);

  CodecLibrary codec_;
};

// Built-in status rules; variant 1 and 2 are those of the maker's kinds, 0 the general one.
void BuiltInStatus(const DeviceRecord& record, int variant, int32_t* type, int32_t* sub_type);

}  // namespace catalog
