// What steers a search, read once at start: the discovery settings of the settings store
// (methods, discovery types and their OID ids, the maker test, broadcast addresses, the
// unicast list) and the wait and thread count of the product key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prefstore/prefstore_api.h"
#include "request_entries.h"

namespace discover {

inline constexpr int32_t kMethodIpBroadcast = 1;
inline constexpr int32_t kMethodIpUnicast = 4;
inline constexpr int32_t kMethodAgentBroadcast = 8;

inline constexpr char kProductKey[] = "SOFTWARE\\Quenmar\\Pelorin Professional 3";
inline constexpr uint32_t kDefaultWaitSeconds = 2;
inline constexpr uint32_t kDefaultThreadCount = 40;
inline constexpr uint32_t kMaxThreadCount = 64;
// Requests in flight at once ("RequestNum_Broadcast"): enough for a /16 in a few dozen waits,
// few enough that their answers fit the receive buffers of the request pool's sockets.
inline constexpr uint32_t kDefaultRequestsInFlight = 4096;
inline constexpr uint32_t kMaxRequestsInFlight = 65536;

struct DiscoveryType {
  int number = 0;
  int32_t ids[4] = {};
};

// The wait per request in seconds ("Wait_Broadcast": a DWORD other than 0, else 2), the
// number of threads ("ThreadNum_Broadcast": a DWORD 1..64, else 40) and the number of
// requests in flight ("RequestNum_Broadcast": a DWORD 1..65536, else 4096).
uint32_t ReadWaitSeconds();
uint32_t ReadThreadCount();
uint32_t ReadRequestsInFlight();

class DiscoverySettings {
 public:
  DiscoverySettings() = default;
  ~DiscoverySettings();
  DiscoverySettings(const DiscoverySettings&) = delete;
  DiscoverySettings& operator=(const DiscoverySettings&) = delete;

  // Loads the settings store and binds its exports; false (with the reason) when one is
  // missing.
  bool Bind(std::string* reason);

  int32_t Method() const;
  // The discovery types whose four ids this program knows.
  std::vector<DiscoveryType> Types() const;
  // The addresses of the IP broadcast list. The all-networks broadcast that the broadcast
  // mode switch stands for is reported through *all_networks and never sent.
  std::vector<std::string> BroadcastAddresses(bool* all_networks) const;
  // The stored unicast list, expanded as the settings store expands it (ascending, each
  // address once, ranges without the addresses ending in .0 and .255), from its lines
  // checked one by one: a line that cannot be searched ends up in list->errors.
  std::vector<uint32_t> UnicastAddresses(RequestList* list) const;
  // Get_MakerFlag: 0 or more (with the device kind in *kind) when the answer is to be added.
  int MakerFlag(int answer_kind, const PrefMakerAnswerEntry* entries, int count,
                uint8_t* kind) const;

 private:
  void* module_ = nullptr;
  PFN_Get_DiscoveryMethod get_method_ = nullptr;
  PFN_Get_NumOfDiscoveryType get_num_types_ = nullptr;
  PFN_Get_DiscoveryOidId get_oid_ids_ = nullptr;
  PFN_Get_MakerFlag get_maker_flag_ = nullptr;
  PFN_Get_IPBroadcastMode get_broadcast_mode_ = nullptr;
  PFN_Get_IPBroadcastNumOfDeviceAddress get_num_broadcast_ = nullptr;
  PFN_Get_IPBroadcastDeviceAddress get_broadcast_ = nullptr;
  PFN_Get_IPListNumOfDeviceStringAddress get_num_unicast_lines_ = nullptr;
  PFN_Get_IPListDeviceStringAddress get_unicast_line_ = nullptr;
};

}  // namespace discover
