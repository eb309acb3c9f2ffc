/*
 * Edits one schedule in a modal dialog and offers helpers to list schedules, delete them and
 * signal a change to the scheduler. Prepare binds the store's functions and fills record_, either
 * from the store or with defaults, and the dialog then works on that record. FillControls carries
 * the record into the controls; ReadControls followed by CollectControls carries them back, which
 * has to happen before the next FillControls or the user's input is lost. OnOk converts the record
 * into a ScheduleRequest and passes it to the store as a new or a changed schedule.
 */
#include "fleetdesk/discovery/schedule_editor.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "common/locks.h"
#include "common/scoped_library.h"
#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "settings_binding/timer_manager_binding.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int32_t kIdenticalSchedule = -2;
constexpr size_t kYearOffset = 8;
constexpr size_t kMonthOffset = 10;
constexpr size_t kChangeBlockSize = 4;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000060000"},    {kIdOk, "MES000161110"},         {kIdCancel, "MES000161111"},
    {kSchedSpecifiedTime, "MES000060030"},  {kSchedSpecifiedTimeLabel, "MES000060030"},
    {kSchedStartingTime, "MES000060034"},   {kSchedEveryDay, "MES000060031"},
    {kSchedWeekly, "MES000060032"},         {kSchedMonthly, "MES000060033"},
    {kSchedOnThe, "MES000060027"},          {kSchedDateLabel, "MES000060028"},
    {kSchedSpecifiedCycle, "MES000060040"}, {kSchedEvery, "MES000060001"},
    {kSchedUnitLabel, "MES000060006"},      {kSchedMinuteButton, "MES000060008"},
    {kSchedHourButton, "MES000060005"},
};

constexpr const char* kDayNameIds[] = {"MES000060020", "MES000060021", "MES000060022",
                                       "MES000060023", "MES000060024", "MES000060025",
                                       "MES000060026"};

// Controls of the time-of-day part and of the interval part of the dialog.
constexpr int kTimeControls[] = {kSchedStartingTime, kSchedTime,     kSchedEveryDay,
                                 kSchedWeekly,       kSchedMonthly,  kSchedDayOfWeek,
                                 kSchedOnThe,        kSchedDayOfMonth, kSchedDayOfMonthSpin,
                                 kSchedDateLabel};
constexpr int kCycleControls[] = {kSchedInterval, kSchedIntervalSpin, kSchedEvery, kSchedUnitLabel};

// Applied to new and loaded records alike, so both carry the same fixed year and month whatever
// the store returned.
void SetEditorDate(prefstore::ScheduleRecord* record) {
  auto* bytes = reinterpret_cast<uint8_t*>(record);
  std::memcpy(bytes + kYearOffset, &kEditorYear, sizeof kEditorYear);
  std::memcpy(bytes + kMonthOffset, &kEditorMonth, sizeof kEditorMonth);
}

// A whole number of an edit field that fits the record's 16-bit word; false leaves the
// member as it was (a failed conversion does not stop OK).
bool ReadWordField(const std::u16string& text, int* value) {
  // Five digits at most keep the sum within int: 99999 is the largest value that can arise.
  // "65535" is accepted, "70000" fails the range check below, and signs or blanks fail the digit
  // check.
  if (text.empty() || text.size() > 5) return false;
  int number = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
  }
  if (number > 0xFFFF) return false;
  *value = number;
  return true;
}

std::u16string NumberText(int value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

ScheduleRequest MakeScheduleRequest(const prefstore::ScheduleRecord& record) {
  // Copies the record word by word into the wider fields of the request. The numbers passed to
  // word() are byte offsets into ScheduleRecord, so a change to that structure's layout has to be
  // followed here.
  ScheduleRequest request{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  auto word = [bytes](size_t offset) {
    uint16_t value = 0;
    // memcpy reads the word without relying on its alignment. As the value is unsigned, 0xFFFF
    // becomes 65535 and not -1.
    std::memcpy(&value, bytes + offset, sizeof value);
    return static_cast<int32_t>(value);   // widened without sign
  };
  request.task_kind = word(2);
  request.timing_type = word(4);
  request.clock_kind = word(6);
  request.day_of_month = word(14);
  request.day_of_week = word(12);
  request.hour = word(16);
  request.minute = word(18);
  request.second = word(20);
  request.interval_unit = word(28);
  request.interval_count = word(30);
  request.record_words[0] = word(32);
  request.record_words[1] = word(34);
  return request;
}

CSCheduleUI::CSCheduleUI() = default;
CSCheduleUI::~CSCheduleUI() = default;

// Succeeds when the timer library and both store functions are there. The function pointers belong
// to the library held by store_, so they may be used only while store_ holds it.
bool CSCheduleUI::Bind() {
  timers_ = std::make_unique<TimerManagerBinding>();
  store_ = std::make_unique<ScopedLibrary>("prefstore.dll");
  set_schedule_ = store_->Get<PFN_Set_Schedule>("Set_Schedule");
  edit_schedule_ = store_->Get<PFN_Edit_Schedule>("Edit_Schedule");
  return timers_->GetLibraryHandle() != nullptr && set_schedule_ != nullptr &&
         edit_schedule_ != nullptr;
}

int CSCheduleUI::EditSchedule(const ScheduleEditRequest* request, int32_t* result) {
  // Without a place for the result the request is ignored and the dialog opens with the default
  // request.
  const int prepared = Prepare(result != nullptr ? request : nullptr);
  if (prepared != kScheduleEditorRan) return prepared;
  const int shown = winkit::RunModal(*this);
  // The dialog's own answer goes to the caller here, while the return value just tells whether the
  // editor could run.
  if (result != nullptr) *result = shown;
  return kScheduleEditorRan;
}

int CSCheduleUI::Prepare(const ScheduleEditRequest* request) {
  if (!Bind()) return kScheduleStoreMissing;
  const ScheduleEditRequest asked = request != nullptr ? *request : ScheduleEditRequest{};
  task_kind_ = asked.task_kind;
  is_new_ = asked.is_new;
  position_ = asked.position;

  record_ = prefstore::ScheduleRecord{};
  if (!is_new_) {
    if (timers_->GetScheduleData(0, task_kind_, position_, &record_) < 0) return kScheduleUnreadable;
  } else {
    record_.recordNumber = 0;
    record_.taskKind = static_cast<uint16_t>(task_kind_);
    record_.clockKind = prefstore::kClockDaily;
    record_.dayOfMonth = 1;
    record_.hour = 0;
    record_.minute = 0;
    // A status refresh starts as an interval of 60 minutes, other tasks as a daily time at 00:00.
    // These also get an interval of 24 hours, so that the fields hold usable values if the user
    // switches to a cycle.
    if (task_kind_ == prefstore::kTaskStatusRefresh) {
      record_.timingType = prefstore::kTimingInterval;
      record_.intervalUnit = prefstore::kUnitMinutes;
      record_.intervalCount = 60;
    } else {
      record_.timingType = prefstore::kTimingClock;
      record_.intervalUnit = prefstore::kUnitHours;
      record_.intervalCount = 24;
    }
  }
  SetEditorDate(&record_);
  unchanged_ = record_;
  return kScheduleEditorRan;
}

void CSCheduleUI::OnInitDialog() {
  day_names.clear();
  for (const char* id : kDayNameIds) day_names.push_back(winkit::GetCatalogString(id));
  day_of_week_index = -1;
  // FillControls sets day_of_week_index from the record. The texts follow, and SetUnitLabel comes
  // after them because the table also holds a general text for the unit label that would replace
  // the specific one.
  FillControls();
  winkit::SetDialogTexts(controls, kTexts);
  SetUnitLabel();
  ApplyLayout();
}

void CSCheduleUI::SetUnitLabel() {
  // For a time of day the label keeps the text it has.
  if (record_.timingType != prefstore::kTimingInterval) return;
  const char* id = record_.intervalUnit == prefstore::kUnitMinutes   ? "MES000060007"
                   : record_.intervalUnit == prefstore::kUnitSeconds ? "MES000060009"
                                                                     : "MES000060005";
  controls.SetControlText(kSchedUnitLabel, winkit::GetCatalogString(id));
}

// Picks one of three layouts by task kind and timing type. It runs after FillControls, because it
// overrides some of the enabled states that FillControls sets from the timing type alone.
void CSCheduleUI::ApplyLayout() {
  const bool interval = record_.timingType == prefstore::kTimingInterval;
  // A status refresh by interval lets the user choose minutes or hours, so two buttons take the
  // place of the unit label, and the choice of a time of day is disabled.
  if (task_kind_ == prefstore::kTaskStatusRefresh && interval) {
    controls.Enable(kSchedSpecifiedTime, false);
    controls.Show(kSchedUnitLabel, false);
    for (int id : {kSchedMinuteButton, kSchedHourButton}) {
      controls.Show(id, true);
      controls.Enable(id, true);
    }
    const bool minutes = record_.intervalUnit == prefstore::kUnitMinutes;
    controls.Check(kSchedMinuteButton, minutes);
    controls.Check(kSchedHourButton, !minutes);
  } else if (task_kind_ == prefstore::kTaskTallyCollection) {
    // The collection server's schedule is a time of day only.
    for (int id : {kSchedSpecifiedCycle, kSchedEvery, kSchedInterval, kSchedIntervalSpin,
                   kSchedUnitLabel, kSchedMinuteButton, kSchedHourButton, kSchedSpecifiedTime,
                   kSchedTimeGroup, kSchedCycleGroup}) {
      controls.Show(id, false);
      controls.Enable(id, false);
    }
  } else {
    controls.Show(kSchedUnitLabel, true);
    controls.Enable(kSchedUnitLabel, interval);
    for (int id : {kSchedMinuteButton, kSchedHourButton}) {
      controls.Show(id, false);
      controls.Enable(id, false);
    }
  }
  // With the radio buttons hidden, the tally collection layout shows this plain label, which has
  // the same text as the button for a specified time.
  controls.Show(kSchedSpecifiedTimeLabel, task_kind_ == prefstore::kTaskTallyCollection);
}

void CSCheduleUI::FillControls() {
  hour = record_.hour;
  minute = record_.minute;
  day_of_week_index = record_.dayOfWeek;
  // A day or count of 0 is raised to 1 in the record itself, so the fields never open with 0 and
  // the corrected value is what gets stored.
  if (record_.dayOfMonth == 0) record_.dayOfMonth = 1;
  if (record_.intervalCount == 0) record_.intervalCount = 1;
  day_of_month_ = record_.dayOfMonth;
  interval_count_ = record_.intervalCount;

  const bool interval = record_.timingType == prefstore::kTimingInterval;
  controls.Check(kSchedSpecifiedTime, !interval);
  controls.Check(kSchedSpecifiedCycle, interval);
  for (int id : kTimeControls) controls.Enable(id, !interval);
  for (int id : kCycleControls) controls.Enable(id, interval);

  const uint16_t kind = record_.clockKind;
  // There is no button for the hourly kind, so it is shown as every day. The record keeps the
  // hourly kind until OnSpecifiedTime or OnClockKind changes it.
  controls.Check(kSchedEveryDay, kind == prefstore::kClockHourly || kind == prefstore::kClockDaily);
  controls.Check(kSchedWeekly, kind == prefstore::kClockWeekly);
  controls.Check(kSchedMonthly, kind == prefstore::kClockMonthly);

  day_of_month_text = NumberText(day_of_month_);
  interval_text = NumberText(interval_count_);
}

void CSCheduleUI::ReadControls() {
  // A text that is no valid number leaves the previous value in place. If the day was 15 and the
  // user types "x", 15 is stored.
  ReadWordField(day_of_month_text, &day_of_month_);
  ReadWordField(interval_text, &interval_count_);
}

void CSCheduleUI::CollectControls() {
  // The unit is read back for a status refresh only; for other tasks the record's unit stays as
  // loaded or preset.
  if (task_kind_ == prefstore::kTaskStatusRefresh) {
    record_.intervalUnit =
        controls.Checked(kSchedMinuteButton) ? prefstore::kUnitMinutes : prefstore::kUnitHours;
  }
  // An index of -1 means that no day is chosen, and the record keeps its day of the week.
  if (day_of_week_index >= 0) record_.dayOfWeek = static_cast<uint16_t>(day_of_week_index);
  record_.dayOfMonth = static_cast<uint16_t>(day_of_month_);
  record_.intervalCount = static_cast<uint16_t>(interval_count_);
  record_.hour = static_cast<uint16_t>(hour);
  record_.minute = static_cast<uint16_t>(minute);
}

void CSCheduleUI::OnSpecifiedTime() {
  // The input is saved into the record first, because FillControls below rewrites the fields from
  // it.
  ReadControls();
  CollectControls();
  record_.timingType = prefstore::kTimingClock;
  // Choosing a time of day turns an hourly schedule into a daily one, in line with the button that
  // is shown checked.
  if (record_.clockKind == prefstore::kClockHourly) record_.clockKind = prefstore::kClockDaily;
  FillControls();
  ApplyLayout();
  StateChanged();
}

void CSCheduleUI::OnSpecifiedCycle() {
  ReadControls();
  CollectControls();
  record_.timingType = prefstore::kTimingInterval;
  FillControls();
  // The label may still show the general unit text, as SetUnitLabel does nothing for a time of
  // day; the timing type has to be set before this call.
  SetUnitLabel();
  ApplyLayout();
  StateChanged();
}

void CSCheduleUI::OnClockKind(uint16_t clock_kind) {
  record_.clockKind = clock_kind;
  controls.Check(kSchedEveryDay, clock_kind == prefstore::kClockDaily);
  controls.Check(kSchedWeekly, clock_kind == prefstore::kClockWeekly);
  controls.Check(kSchedMonthly, clock_kind == prefstore::kClockMonthly);
  StateChanged();
}

// Changes just the two buttons. The record takes the unit over when CollectControls reads them.
void CSCheduleUI::OnUnitButton(bool minutes) {
  controls.Check(kSchedMinuteButton, minutes);
  controls.Check(kSchedHourButton, !minutes);
  StateChanged();
}

bool CSCheduleUI::OnOk() {
  ReadControls();
  CollectControls();
  request_ = MakeScheduleRequest(record_);
  // An existing schedule is addressed by the position it was loaded from, so that position must
  // still be valid when OK is pressed.
  const int answer = is_new_ ? set_schedule_(&request_) : edit_schedule_(position_, &request_);
  // An identical schedule is reported but closes the dialog like a success; other negative answers
  // keep it open.
  if (answer == kIdenticalSchedule) {
    winkit::ShowCatalogMessage("PRO000050102", winkit::MB_OK);
  } else if (answer < 0) {
    // A file error: the schedule is not stored, and the administrator may try again or
    // cancel instead of leaving as if it were.
    winkit::ShowCatalogMessage("PRO000050111", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  return true;
}

bool NotifyScheduleChanged(ScheduleChangeByte byte) {
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kScheduleChangeBlock);
  if (block == nullptr) return false;
  bool set = false;
  // This is the one bounds check for the write below, so the byte passed in must be less than
  // kChangeBlockSize.
  if (plat::BlockSize(block) >= kChangeBlockSize) {
    // The scheduler holds the lock only while it reads and clears the bytes; a lock that
    // stays taken for ten seconds belongs to a process that hangs, and the notice is dropped.
    constexpr auto kRetry = std::chrono::milliseconds(10);
    constexpr int kTries = 1000;
    for (int attempt = 0; attempt < kTries && !set; ++attempt) {
      LockHandle lock = nullptr;
      bool existed = false;
      if (Create_GlobalMutex(&lock, names::kScheduleChangeLock, &existed) != 0) break;
      // A mutex that already existed counts as held by another process, so the loop waits 10 ms
      // and tries again. An error from the call itself ends the attempts at once.
      if (existed) {
        std::this_thread::sleep_for(kRetry);
        continue;
      }
      // Written while the mutex is held, so that it cannot fall between the scheduler's reading
      // and clearing of the bytes.
      static_cast<volatile uint8_t*>(plat::BlockData(block))[byte] = 1;
      Release_GlobalMutex(&lock);
      set = true;
    }
  }
  plat::CloseSharedBlock(block);
  return set;
}

// Returns the schedules of one task kind. If a read fails, the records gathered so far are
// returned, so a short or empty result does not prove that the store holds no more.
std::vector<prefstore::ScheduleRecord> ReadSchedules(int32_t task_kind) {
  std::vector<prefstore::ScheduleRecord> records;
  TimerManagerBinding timers;
  uint32_t count = 0;
  if (timers.GetLibraryHandle() == nullptr || timers.GetNumOfSchedule(0, &count) < 0) return records;
  for (uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
    prefstore::ScheduleRecord record{};
    if (timers.GetScheduleData(0, task_kind, static_cast<int32_t>(i), &record) < 0) return records;
    // Records of another kind are skipped, so an index in the result can differ from the position
    // in the store.
    if (record.taskKind == task_kind) records.push_back(record);
  }
  return records;
}

// Returns true once the user has confirmed and the deletions have been requested; with nothing
// selected, no store function or a refusal it returns false and deletes nothing.
bool DeletePickedSchedules(const ScopedLibrary* store, const winkit::ListState& list, int32_t task_kind) {
  const std::vector<int> selected = list.Selected();
  if (selected.empty()) return false;
  auto remove = store != nullptr ? store->Get<PFN_Delete_Schedule>("Delete_Schedule") : nullptr;
  if (remove == nullptr) {
    winkit::ShowCatalogMessage("MES000161116", winkit::MB_OK);
    return false;
  }
  // Highest first, so that the positions still to be deleted stay valid.
  std::set<int32_t, std::greater<int32_t>> positions;
  // The items' data holds the store position, which need not equal the line in the list. For lines
  // with positions 1, 3 and 4 the set yields 4, 3, 1; deleting 1 first would move 3 to 2.
  for (int index : selected) positions.insert(static_cast<int32_t>(list.items[index].data));
  if (winkit::ShowCatalogMessage("MES000060050", winkit::MB_YESNO | winkit::MB_ICONQUESTION) != winkit::IDYES)
    return false;
  for (int32_t position : positions) remove(task_kind, position);
  return true;
}

}  // namespace fleetdesk
