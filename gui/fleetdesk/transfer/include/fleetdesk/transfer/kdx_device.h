// One device of a KDX enabling run: its check over SNMP, its enabling (the password proven
// on the device, then the enabling file sent through filesender), and the enabling file
// every live record shares. The file is assembled from the installation's encoded pieces
// ("kdxpayload.txt", strcodec) into a private "KDX_" temporary file that exists while any
// record lives; records are made and dropped on the window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fleetdesk {

// Results of KdxDevice::Enable (and of the check, which gives 1, 2, 3, 4, 6, -5 or -10).
inline constexpr int kKdxEnabled = 1;
inline constexpr int kKdxStopped = 2;
inline constexpr int kKdxNotOffered = 3;
inline constexpr int kKdxNoAnswer = 4;
inline constexpr int kKdxPasswordRefused = 5;
inline constexpr int kKdxAlreadyEnabled = 6;
inline constexpr int kKdxErrorReply = -5;
inline constexpr int kKdxConnectionBroke = -6;
inline constexpr int kKdxFileUnreadable = -7;
inline constexpr int kKdxNotReady = -8;   // filesender missing, no worker, SNMP manager not bound
inline constexpr int kKdxUnforeseen = -9;
inline constexpr int kKdxOtherError = -10;

// What the check found.
inline constexpr int kKdxStateUnknown = 0;
inline constexpr int kKdxStateReady = 1;
inline constexpr int kKdxStateSilent = 4;
inline constexpr int kKdxStateEnabled = 6;

// The device object: 0 the model does not offer the interface, 1 it can be enabled, 2 enabled.
inline constexpr const char* kKdxStatusOid = "1.3.6.1.4.1.6947.2.4.3.6947.5.33.16.0";
// Installation data files: the encoded pieces of the enabling file, and the model lists
// (lines "A <name>" and "B <name>").
inline constexpr const char* kKdxPayloadFile = "kdxpayload.txt";
inline constexpr const char* kKdxModelFile = "kdxmodels.txt";
inline constexpr size_t kKdxPayloadPieces = 8;

// Raised (as a value) by CheckDevice when the SNMP manager is not bound.
struct KdxFailure {
  int code;
};

class KdxDevice {
 public:
  KdxDevice();
  KdxDevice(std::string device_id, std::string node_name, std::string address, std::string model);
  KdxDevice(const KdxDevice& other);
  // Copies the four texts, the result and the stop flag (not the row, not the state).
  KdxDevice& operator=(const KdxDevice& other);
  virtual ~KdxDevice();

  // 1 ready, 2 stopped, 3 not offered, 4 no answer, 6 enabled already, -5 error reply,
  // -10 another SNMP error; sets the state. Throws KdxFailure{-8} without the SNMP manager.
  int CheckDevice();
  // Runs the enabling; true only for result 1. The result field holds the outcome.
  bool Enable(const std::string& password);

  void RequestStop() { __atomic_store_n(&stop, uint8_t{1}, __ATOMIC_RELAXED); }
  bool StopRequested() const { return __atomic_load_n(&stop, __ATOMIC_RELAXED) != 0; }

  // The shared enabling file while records live (for tests); empty otherwise.
  static std::string PayloadPath();
  static int LiveCount();

  int32_t row = -1;
  int32_t state = kKdxStateUnknown;
  std::string device_id, node_name, address, model;
  int32_t result = 0;
  // Written by the window thread, read by the check, the password check and filesender
  // (atomic byte accesses).
  uint8_t stop = 0;

 private:
  static void LoadPayload();
  int RunEnable(const std::string& password);
};

// The model lists of the installation's file: list A (the interface always there) and list B
// (can be enabled although the status object answers an error). Case-sensitive substrings.
bool ModelInKdxListA(const std::string& model);
bool ModelInKdxListB(const std::string& model);

// The pre-check thread of the command: runs the check and returns 0.
int CheckDeviceThread(KdxDevice* device);

}  // namespace fleetdesk
