// The eleven kinds of device data set that the settings export and import move between
// devices and XML files: each kind's data path on the device, its file name, the element
// by which the capability reply announces it and the sign by which an import file is
// recognised, in one table; and the fixed orders in which the dialogs walk the kinds.
#pragma once

#include <array>
#include <string>

namespace fleetdesk {

enum DataSetKind : int {
  kAddressSpeed = 0,
  kAddressGroups = 1,
  kShortCut = 2,
  kScanProfile = 3,
  kCACertificate = 4,
  kCertificate = 5,
  kAddressOneTouch = 6,
  kServerPublicKey = 7,
  kClientKeyPair = 8,
  kScanFileName = 9,
  kScreen = 10,
};
inline constexpr int kDataSetKindCount = 11;

struct DataSetKindInfo {
  const char* path;                // before the session token
  const char* query_tail;          // after the token ("" when none)
  const char* file_name;           // export file name, import display, traces
  const char* capability_element;  // announced by the capability reply
  const char* book_type;           // "bdi:type" of a shared "bdi:GeneralBook"; null otherwise
  const char* dial_kind;           // import sign: top-level "ba:dialkind"; null otherwise
  const char* sign_element;        // import sign: an element of this name; null otherwise
};

bool IsDataSetKind(int kind);
// The row of a kind (0..10); callers check the kind first.
const DataSetKindInfo& KindInfo(int kind);
std::string DataSetFileName(int kind);
std::u16string DataSetFileName16(int kind);
// The kind's data path with the session token inserted verbatim; "" outside 0..10.
std::string DataSetPath(int kind, const std::string& token);

using KindOrder = std::array<int, kDataSetKindCount>;
inline constexpr KindOrder kDisplayOrder = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10};
// Reading (import) and exporting: certificates before shortcuts.
inline constexpr KindOrder kReadOrder = {0, 1, 3, 4, 5, 2, 6, 7, 8, 9, 10};
// Deleting is writing reversed: the address books are written first and deleted last.
inline constexpr KindOrder kDeleteOrder = {10, 5, 4, 2, 3, 9, 8, 7, 1, 6, 0};
inline constexpr KindOrder kWriteOrder = {0, 6, 1, 7, 8, 9, 3, 2, 4, 5, 10};

}  // namespace fleetdesk
