// CSCheduleUI: the console's editor of one schedule of the scheduler, shared by every console
// dialog that keeps schedules (discovery settings, preferences, log settings). It reads an
// existing schedule from the settings store or starts a new one with the defaults of its
// task kind, lets the administrator choose a time of day (every day, weekly, monthly) or an
// interval, and stores it on OK through the store's Set_Schedule or Edit_Schedule.
//
//   fleetdesk::CSCheduleUI editor;
//   fleetdesk::ScheduleEditRequest request{prefstore::kTaskDiscovery, true, 0};
//   int32_t result = -1;
//   if (editor.EditSchedule(&request, &result) == fleetdesk::kScheduleEditorRan && result == 1)
//     ... reload the caller's schedule list, then
//     fleetdesk::NotifyScheduleChanged(fleetdesk::kDiscoveryScheduleByte);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/discovery/control_states.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/schedule_record.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

class ScopedLibrary;
class TimerManagerBinding;

namespace fleetdesk {

// The request of the store's Set_Schedule and Edit_Schedule: sixteen 32-bit values, each a
// word of the schedule record widened without sign. The store reads the first twelve.
struct ScheduleRequest {
  int32_t task_kind;
  int32_t timing_type;
  int32_t clock_kind;
  int32_t day_of_month;
  int32_t day_of_week;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t interval_unit;
  int32_t interval_count;
  int32_t record_words[2];   // the record's words at 32 and 34, passed on unchanged
  int32_t zero[4];
};
static_assert(sizeof(ScheduleRequest) == 64);
static_assert(offsetof(ScheduleRequest, record_words) == offsetof(prefstore::ScheduleRequest, unused));

ScheduleRequest MakeScheduleRequest(const prefstore::ScheduleRecord& record);

// Which schedule to edit: the n-th schedule of a task kind, or a new one.
struct ScheduleEditRequest {
  int32_t task_kind = prefstore::kTaskDiscovery;
  bool is_new = true;
  int32_t position = 0;
};

// Answers of CSCheduleUI::EditSchedule.
enum EditScheduleAnswer {
  kScheduleEditorRan = 0,       // the result holds the dialog's result (1 OK, 2 Cancel)
  kScheduleStoreMissing = 2,    // the settings store or one of its schedule exports missing
  kScheduleUnreadable = 4,      // the schedule to edit could not be read
};

// The editor's controls (dialog 211).
enum ScheduleControl {
  kSchedSpecifiedTime = 2071,
  kSchedSpecifiedCycle = 2072,
  kSchedStartingTime = 2073,
  kSchedEveryDay = 2074,
  kSchedWeekly = 2075,
  kSchedMonthly = 2076,
  kSchedDayOfWeek = 2077,
  kSchedOnThe = 2078,
  kSchedDateLabel = 2079,
  kSchedTime = 2080,
  kSchedEvery = 2081,
  kSchedInterval = 2082,
  kSchedIntervalSpin = 2083,
  kSchedUnitLabel = 2084,
  kSchedDayOfMonth = 2085,
  kSchedDayOfMonthSpin = 2086,
  kSchedMinuteButton = 2088,
  kSchedHourButton = 2089,
  kSchedCycleGroup = 2166,
  kSchedSpecifiedTimeLabel = 2168,
  kSchedTimeGroup = 2169,
};

// The year and month the editor writes into its own copy of the record (words 8 and 10),
// for the time control only; they never reach the store.
inline constexpr uint16_t kEditorYear = 2007;
inline constexpr uint16_t kEditorMonth = 1;

class CSCheduleUI : public winkit::DialogController {
 public:
  CSCheduleUI();
  ~CSCheduleUI() override;
  CSCheduleUI(const CSCheduleUI&) = delete;
  CSCheduleUI& operator=(const CSCheduleUI&) = delete;

  std::string Kind() const override { return "schedule-editor"; }

  // Edits one schedule (request null: a new discovery schedule). Shows the dialog modally;
  // result (may be null) receives its result. See EditScheduleAnswer.
  int EditSchedule(const ScheduleEditRequest* request, int32_t* result);
  // The first half of EditSchedule: binds the store and reads or makes the record, without
  // showing anything (EditSchedule's answers 0, 2 and 4).
  int Prepare(const ScheduleEditRequest* request);

  void OnInitDialog() override;
  // Reads the controls, stores the schedule and ends with 1; stays open (false) when the
  // store failed to write it.
  bool OnOk() override;

  // The buttons.
  void OnSpecifiedTime();
  void OnSpecifiedCycle();
  void OnClockKind(uint16_t clock_kind);   // Every Day 1, Weekly 2, Monthly 3
  void OnUnitButton(bool minutes);         // the Minute and Hour buttons of kind 1

  const prefstore::ScheduleRecord& Record() const { return record_; }
  const prefstore::ScheduleRecord& UnchangedRecord() const { return unchanged_; }
  const ScheduleRequest& Request() const { return request_; }
  int32_t TaskKind() const { return task_kind_; }

  // What the view shows and the person changes.
  ControlStates controls;
  std::vector<std::u16string> day_names;   // combo 2077, item data 0 to 6
  int day_of_week_index = -1;              // -1: no selection
  int hour = 0;                            // time control 2080 ("HH:mm")
  int minute = 0;
  std::u16string day_of_month_text;        // edit 2085 (spin 1 to 31)
  std::u16string interval_text;            // edit 2082 (spin 1 to 65535)

  static constexpr int kDayOfMonthMin = 1, kDayOfMonthMax = 31;
  static constexpr int kIntervalMin = 1, kIntervalMax = 65535;

 private:
  bool Bind();
  void FillControls();
  void ReadControls();
  void CollectControls();
  void ApplyLayout();
  void SetUnitLabel();

  int32_t task_kind_ = prefstore::kTaskDiscovery;
  bool is_new_ = true;
  int32_t position_ = 0;
  prefstore::ScheduleRecord record_{};
  prefstore::ScheduleRecord unchanged_{};
  ScheduleRequest request_{};
  std::unique_ptr<TimerManagerBinding> timers_;
  std::unique_ptr<ScopedLibrary> store_;
  PFN_Set_Schedule set_schedule_ = nullptr;
  PFN_Edit_Schedule edit_schedule_ = nullptr;
  int day_of_month_ = 1;
  int interval_count_ = 1;
};

// The scheduler's change bytes (ScheduleChangeFlags), one per schedule kind the console edits.
enum ScheduleChangeByte {
  kDiscoveryScheduleByte = 0,
  kStatusRefreshScheduleByte = 1,
  kNetworkLogScheduleByte = 2,
  kLocalLogScheduleByte = 3,
};

// Tells the scheduler service that schedules of one kind may have changed: sets the byte in
// its change block under its timer lock. Nothing is written when the block does not exist
// (the service does not run). true when the byte was set.
bool NotifyScheduleChanged(ScheduleChangeByte byte);

// The stored schedules of a task kind in the scheduler's order (at most 65536 are read); those
// read before a failed read when one fails, none without the timer manager.
std::vector<prefstore::ScheduleRecord> ReadSchedules(int32_t task_kind);

// Deletes the schedules of a task kind picked in a dialog's schedule list (each item's data:
// the schedule's position) through the store's Delete_Schedule, highest position first,
// once the administrator confirmed ("MES000060050"). Nothing picked: nothing asked. A store
// that is null or lacks the export: "MES000161116". true when the schedules were deleted
// (the caller reloads its list).
bool DeletePickedSchedules(const ScopedLibrary* store, const winkit::ListState& list, int32_t task_kind);

}  // namespace fleetdesk
