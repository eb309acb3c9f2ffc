// Enabling the device-solution interface (KDX) on the selected devices: the per-device
// check, the licence, and the dialogs of the enabling. The enabling itself belongs to the
// device settings transfer area; until that is built its dialogs are stand-ins that show
// what they were given and note their run in the stand-ins' call log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fleetdesk/device_table.h"
#include "fleetdesk/transfer/transfer_stand_ins.h"

namespace fleetdesk {

// Result codes of a device's check.
inline constexpr int kKdxReady = 1;
inline constexpr int kKdxNoAnswer = 4;
inline constexpr int kKdxSecondModelList = 6;

// The installation's licence text of the interface.
inline constexpr const char* kKdxLicenceFile = "KDX_EULA.txt";
// The device object whose value 1 tells that the interface can be enabled.
inline constexpr const char* kKdxStatusOid = "1.3.6.1.4.1.6947.2.4.3.6947.5.33.16.0";

class KdxDevice {
 public:
  KdxDevice() = default;
  KdxDevice(std::string device_id, std::string node_name, std::string ipv4, std::string model)
      : device_id(std::move(device_id)), node_name(std::move(node_name)), ipv4(std::move(ipv4)),
        model(std::move(model)) {}
  // Asks the device (any thread): 1 when its status object answers 1, 6 for another answer,
  // 4 when it does not answer.
  void Check();

  std::string device_id, node_name, ipv4, model;
  int result = 0;
};

struct KdxEnablingInfo {
  int32_t state = 0;
  int32_t detail = 0;
  KdxDevice device;
};

// The enabling (dialog 259).
class CKdxEnablingDlg : public TransferStandInDialog {
 public:
  ~CKdxEnablingDlg() override;
  std::string Kind() const override { return "kdx-enabling"; }
  const char* ClassName() const override { return "CKdxEnablingDlg"; }
  std::vector<std::string> Lines() const override;
  std::vector<std::u16string> result_texts;
  std::vector<KdxEnablingInfo> infos;
  std::string password;
};

// The licence agreement (dialog 257): declined until OK, which accepts it.
class CKdxEulaConfirmDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "kdx-licence"; }
  void OnInitDialog() override;
  bool OnOk() override;
  std::u16string title, agreement;
  int declined = 1;
  int checked = 0;     // the "do not show again" box
};

// The password for the enabling (dialog 258); the entry is wiped when it goes.
class CKdxPasswordDlg : public winkit::DialogController {
 public:
  ~CKdxPasswordDlg() override;
  std::string Kind() const override { return "kdx-password"; }
  void OnInitDialog() override;
  std::string password;
  std::u16string title, label;
};

// The licence: the first line is its version, the rest joined with CR LF.
struct KdxLicence {
  std::string version;
  std::string text;
};
// false when the file cannot be opened.
bool ReadKdxLicence(const std::string& path, KdxLicence* licence);

// How a batch of checks is run: each job on a thread of its own, waited for under the
// modal wait (winkit::RunThreadsModal). Benchmarks and tests may watch the batches.
using KdxBatchRunner = std::function<void(const std::vector<std::function<void()>>& jobs)>;
inline constexpr size_t kKdxBatchSize = 20;

// What a check run gives: the devices with their result codes and the counts.
struct KdxCheckRun {
  std::vector<KdxDevice> devices;
  int ready = 0, silent = 0, second_list = 0;
};
// Checks the rows in batches of 20 between the SNMPv3 layer's start and stop, adding an
// unchecked copy of each device to the enabling dialog's list.
KdxCheckRun CheckKdxDevices(const std::vector<const DeviceListRow*>& rows, CKdxEnablingDlg* enabling,
                            const KdxBatchRunner& run_batch);

// KDX Enable over the rows: the licence, the checks, the licence agreement, the password,
// the enabling. Stops silently without a licence file.
void RunKdxEnable(const std::vector<const DeviceListRow*>& rows, const KdxBatchRunner& run_batch);

}  // namespace fleetdesk
