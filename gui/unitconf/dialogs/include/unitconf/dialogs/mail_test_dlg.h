// CSettingDlg_MailTest (dialog 178, "Test E-mail Send Configulation"): hands the mail settings
// being edited, and optionally a test mail and its destination address, to probewait's mail
// test, polls it once a second (timer 240, at most 60 ticks) and shows the device's outcome;
// a failure with details shows the details read from the device. Only reads the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/dialogs/device_test_program.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

inline constexpr int kMailTestTimer = 240;
inline constexpr int kMailTestTicks = 60;
inline constexpr uint32_t kMailSwitchItem = 489;
inline constexpr uint32_t kMailAddressItem = 490;
inline constexpr uint32_t kLongAddressItem = 621;

// One entry of a group: "id-[alt][flag]".
struct MailTestEntry {
  int32_t itemId = 0;
  int32_t alternativeId = 0;
  int32_t flagId = 0;
};
// A group "(...)", with the condition "id:value" before its "(" when there is one.
struct MailTestGroup {
  bool conditional = false;
  int32_t conditionItem = 0;
  std::u16string conditionValue;
  bool opened = false;  // its "(" comes before a ")"
  std::vector<MailTestEntry> entries;
};
struct MailTestParameters {
  int32_t tid = -1;
  int32_t rid = -1;
  std::vector<MailTestGroup> groups;
};
// Reads the parameter text "tid,rid,groups" (runs of commas are one separator).
MailTestParameters ParseMailTestParameters(const std::u16string& text);

// The lines the parameter text's groups give for the page's values at `key` ("%d,9,0,%s"
// each), and whether the test-mail switch and the address are to be shown.
struct MailCommandLines {
  std::vector<std::string> lines;
  bool switchShown = false;
  bool addressShown = false;
};
MailCommandLines MailCommandLinesOf(const MailTestParameters& parameters, InterTreeNode* page,
                                    const std::u16string& key);

// The message id "NIC%05d%04x" of a result item and a code (the ids are formed in hex).
std::string MailTestMessageId(int32_t rid, int32_t code);

enum MailTestRunState : int32_t { kMailReady = 0, kMailRunning = 1, kMailFinished = 2 };

struct MailTestState {
  std::u16string caption, startText, cancelText;
  std::u16string status;                 // 1092
  std::u16string addressLabel;           // 1095
  std::u16string address;                // 1096, at most 255 characters
  std::u16string switchText;             // 1097
  bool sendTestMail = false;
  bool switchShown = false, switchEnabled = false;
  bool addressShown = false, addressEnabled = false;
  bool startEnabled = true;
  bool detailsShown = false;             // 1262 and 1263
  std::u16string details;                // 1262
  std::u16string hint;                   // 1263
};

class CSettingDlg_MailTest : public winkit::DialogController, public winkit::TimerClient {
 public:
  CSettingDlg_MailTest(LeafTreeNode* button, InterTreeNode* page, std::u16string key,
                       const DeviceRecord& record, std::u16string device_id);
  std::string Kind() const override { return "unitconf-mail-test"; }
  void OnInitDialog() override;
  // Start: begins the test (state 0), closes (state 2), nothing while running.
  bool OnOk() override;
  // Closes at once; a running test goes on and its files stay until the exit removes them.
  void OnCancel() override;
  void OnTimer(int id);

  int32_t RunState() const { return runState_; }
  const std::string& CommandFile() const { return commandFile_; }
  const std::string& ResultFile() const { return resultFile_; }
  const std::string& CommandLine() const { return commandLine_; }

  MailTestState state;

 private:
  // Tells why the test cannot run (the message `id` names) and leaves only Cancel.
  void Unusable(const char* id);
  void Start();
  void Finish(int exit_code);
  void ShowOutcome(int32_t code);
  void ShowDetails(int32_t code);
  bool AppendTestLines();
  size_t AddressLimit() const;

  LeafTreeNode* button_;
  InterTreeNode* page_;
  std::u16string key_;
  DeviceRecord record_;
  std::u16string deviceId_;
  int32_t runState_ = kMailReady;
  MailTestParameters parameters_;
  std::string commandFile_, resultFile_, commandLine_;
  std::unique_ptr<DeviceTestProcess> process_;
  int ticks_ = 0;
};

// The text of one OID read from the device over its access modes (up to three passes), as the
// mail test reads its failure details; empty when it cannot be read.
std::u16string ReadDeviceText(const DeviceRecord& record, const std::u16string& device_id,
                              const std::string& oid);

}  // namespace unitconf
