// A scheduler in a private installation, driven pass by pass on a clock of the test's own
// (UTC calendar, one pass = 3 s), with a launcher that notes which task kinds started when.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/locks.h"
#include "common/shared_names.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "scheduler.h"

namespace taskclock_test {

using namespace taskclock;
using namespace prefstore;

// A time of the UTC calendar.
inline time_t Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  std::tm f{};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  return timegm(&f);
}

inline std::string UtcText(time_t t) {
  std::tm f{};
  gmtime_r(&t, &f);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &f);
  return text;
}

// What the console does after changing a schedule: byte n of the change block, under the
// timer lock.
inline void SignalScheduleChange(int byte) {
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kScheduleChangeBlock);
  ASSERT_NE(block, nullptr);
  LockHandle lock = Lock_GlobalMutex(names::kScheduleChangeLock);
  static_cast<volatile uint8_t*>(plat::BlockData(block))[byte] = 1;
  Release_GlobalMutex(&lock);
  plat::CloseSharedBlock(block);
}

// The UTC calendar, or, after UseSystemZone, the process's time zone ($TZ) as the service's
// clock has it.
class TestClock final : public ScheduleClock {
 public:
  explicit TestClock(time_t start) : now_(start) {}
  time_t Now() const override { return now_; }
  std::tm ToLocal(time_t t) const override {
    if (system_zone_) return ScheduleClock::ToLocal(t);
    std::tm f{};
    gmtime_r(&t, &f);
    return f;
  }
  time_t FromLocal(std::tm f) const override {
    return system_zone_ ? ScheduleClock::FromLocal(f) : timegm(&f);
  }
  void UseSystemZone() { system_zone_ = true; }
  bool PauseAfterPass(const StopSignal& stop) override {
    now_ += kPassMilliseconds / 1000;
    return stop.IsSignalled();
  }
  void Set(time_t t) { now_ = t; }

 private:
  time_t now_;
  bool system_zone_ = false;
};

struct Start {
  int task_kind;
  time_t at;
};

class RecordingLauncher final : public JobLauncher {
 public:
  explicit RecordingLauncher(const ScheduleClock& clock) : clock_(clock) {}
  bool Launch(const JobCommand& command) override {
    starts.push_back({command.task_kind, clock_.Now()});
    return failing.count(command.task_kind) == 0;
  }
  std::vector<time_t> TimesOf(int task_kind) const {
    std::vector<time_t> times;
    for (const Start& s : starts) {
      if (s.task_kind == task_kind) times.push_back(s.at);
    }
    return times;
  }
  std::vector<Start> starts;
  std::set<int> failing;  // task kinds whose program "cannot be started"

 private:
  const ScheduleClock& clock_;
};

class RecordingReports final : public ServiceReports {
 public:
  void Error(const std::string& text, int) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

inline ScheduleRecord ClockRecord(uint16_t task_kind, uint16_t clock_kind, int hour, int minute,
                                  int day_of_month = 0, int day_of_week = 0) {
  ScheduleRecord r{};
  r.taskKind = task_kind;
  r.timingType = kTimingClock;
  r.clockKind = clock_kind;
  r.hour = uint16_t(hour);
  r.minute = uint16_t(minute);
  r.dayOfMonth = uint16_t(day_of_month);
  r.dayOfWeek = uint16_t(day_of_week);
  return r;
}

inline ScheduleRecord IntervalRecord(uint16_t task_kind, uint16_t unit, uint16_t count) {
  ScheduleRecord r{};
  r.taskKind = task_kind;
  r.timingType = kTimingInterval;
  r.intervalUnit = unit;
  r.intervalCount = count;
  return r;
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    ::mkdir(install_.UserFolder().c_str(), 0777);
  }
  void TearDown() override { scheduler_.reset(); }

  std::string SchedulePath() const { return install_.UserFolder() + "ovpschdl.dat"; }

  // The records as the settings store writes them: numbered by position.
  void WriteSchedule(std::vector<ScheduleRecord> records) {
    for (size_t i = 0; i < records.size(); ++i) records[i].recordNumber = uint16_t(i);
    WriteBytes(std::string(reinterpret_cast<const char*>(records.data()),
                           records.size() * sizeof(ScheduleRecord)));
  }
  // The two default records followed by these.
  void WriteWithDefaults(const std::vector<ScheduleRecord>& extra) {
    std::vector<ScheduleRecord> records = {DefaultStatusRefreshRecord(), DefaultAgentCheckRecord()};
    records.insert(records.end(), extra.begin(), extra.end());
    WriteSchedule(records);
  }
  void WriteBytes(const std::string& bytes) {
    std::ofstream out(SchedulePath(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string ReadBytes() const {
    std::ifstream in(SchedulePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<ScheduleRecord> ReadRecords() const {
    const std::string bytes = ReadBytes();
    std::vector<ScheduleRecord> records(bytes.size() / sizeof(ScheduleRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(ScheduleRecord));
    return records;
  }

  // A scheduler started at `start`.
  void StartAt(time_t start) {
    clock_.Set(start);
    scheduler_ = std::make_unique<Scheduler>(SchedulePath(), clock_, launcher_, reports_);
    ASSERT_TRUE(scheduler_->Start());
  }
  // Passes, 3 s apart, from now until (and with) `last`.
  void RunUntil(time_t last) {
    while (clock_.Now() <= last) {
      scheduler_->Pass();
      clock_.Set(clock_.Now() + kPassMilliseconds / 1000);
    }
  }
  void StopScheduler() {
    scheduler_->Stop();
    scheduler_.reset();
  }

  void SignalChange(int byte) { SignalScheduleChange(byte); }

  plat::TestInstallation install_;
  TestClock clock_{0};
  RecordingLauncher launcher_{clock_};
  RecordingReports reports_;
  std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace taskclock_test
