#include "committed_list_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>

#include "file_stamp.h"
#include "list_files.h"
#include "platform/files.h"
#include "list_reader.h"
#include "position_index.h"
#include "record_file_io.h"
#include "working_list_journal.h"

namespace {

// "%03d" x 4 address digits as one number.
uint64_t DigitsValue(const std::string& digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

uint64_t AddressValue(const DeviceRecord& record) {
  char ip[sizeof record.ipAddress + 1];
  CopySlotText(record.ipAddress, ip);
  return DigitsValue(MakeIPv4Digits(ip, false));
}

class CommittedListView {
 public:
  // Up to date with "list.dat" (open as fd) and "index.dat". false when the file cannot
  // be read whole.
  bool Sync(int fd) {
    FileStamp list;
    if (!StampOfOpenFile(fd, &list)) return false;
    FileStamp index = StampOfPath(UserFilePath(kIndexFile));
    if (valid_ && list_stamp_.settled && index_stamp_.settled && SameVersion(list, list_stamp_) &&
        SameVersion(index, index_stamp_)) {
      return true;
    }
    return Rebuild(fd);
  }

  bool Rebuild(int fd) {
    valid_ = false;
    keys_.clear();
    checked_.clear();
    by_key_.Clear();
    by_address_.Clear();
    checked_order_.clear();
    FileStamp list_before;
    if (!StampOfOpenFile(fd, &list_before)) return false;
    FileStamp index_before = StampOfPath(UserFilePath(kIndexFile));
    uint32_t count = WholeRecords(list_before.size);
    keys_.reserve(count);
    checked_.reserve(count);
    by_key_.Reserve(count);
    by_address_.Reserve(count);
    sound_ = list_before.size % sizeof(DeviceRecord) == 0;
    bool read = ForEachRecordInFile(fd, [&](uint32_t position, const DeviceRecord& record) {
      if (!IsSoundDeviceRecord(record)) sound_ = false;
      std::array<char, kDeviceKeyLength + 1> key;
      BuildDeviceKey(record.serialNumber, record.macAddress, key.data());
      keys_.emplace_back();
      std::memcpy(keys_.back().data(), key.data(), kDeviceKeyLength);
      checked_.push_back(record.checked != 0);
      by_key_.Add(TextHash(key.data(), kDeviceKeyLength), position);
      by_address_.Add(AddressValue(record), position);
      return true;
    });
    if (!read) return false;
    OrderCheckedRecords(fd);
    // Files that changed while they were read describe nothing.
    FileStamp list_after;
    if (!StampOfOpenFile(fd, &list_after) || !SameVersion(list_before, list_after) ||
        !SameVersion(index_before, StampOfPath(UserFilePath(kIndexFile)))) {
      return false;
    }
    list_stamp_ = list_before;
    index_stamp_ = index_before;
    // Files exactly as the last commit left them need no clock grain to pass: the commit
    // set their times itself.
    JournalHead head;
    if (ReadJournalHead(&head)) {
      if (head.committedList.settled && SameVersion(head.committedList, list_before)) {
        list_stamp_.settled = 1;
      }
      if (head.committedIndex.settled && SameVersion(head.committedIndex, index_before)) {
        index_stamp_.settled = 1;
      }
    }
    valid_ = true;
    return true;
  }

  std::vector<uint32_t> ByKey(const char* key) const {
    std::vector<uint32_t> out;
    if (key == nullptr || strnlen(key, kDeviceKeyLength) < kDeviceKeyLength) return out;
    for (uint32_t position : by_key_.Positions(TextHash(key, kDeviceKeyLength))) {
      if (std::memcmp(keys_[position].data(), key, kDeviceKeyLength) == 0) out.push_back(position);
    }
    return out;
  }
  std::vector<uint32_t> ByAddress(uint64_t digits) const { return by_address_.Positions(digits); }
  const std::vector<uint32_t>& CheckedInDisplayOrder() const { return checked_order_; }
  // The list the open would take: whole records, each of them sound.
  bool sound() const { return sound_; }
  uint32_t RecordCount() const { return static_cast<uint32_t>(keys_.size()); }

 private:
  // The checked records as a reader in index order meets them: the index's positions up to
  // the first that lies past the last whole record; file order without "index.dat".
  void OrderCheckedRecords(int fd) {
    bool has_index = false;
    // Without the reader lock the stored index is not repaired here, only not trusted.
    std::vector<uint32_t> index = ReadIndexFile(fd, false, &has_index);
    if (!has_index) {
      for (uint32_t position = 0; position < checked_.size(); ++position) {
        if (checked_[position]) checked_order_.push_back(position);
      }
      return;
    }
    for (uint32_t position : index) {
      if (position >= checked_.size()) break;
      if (checked_[position]) checked_order_.push_back(position);
    }
  }

  bool valid_ = false;
  bool sound_ = false;
  FileStamp list_stamp_ = {};
  FileStamp index_stamp_ = {};
  std::vector<std::array<char, kDeviceKeyLength>> keys_;
  std::vector<bool> checked_;
  PositionIndex by_key_;
  PositionIndex by_address_;
  std::vector<uint32_t> checked_order_;
};

std::mutex g_view_lock;
CommittedListView g_view;

enum class Outcome { kFound, kMissing, kUnsure, kRefused };

// Runs find on the view, brought up to date with the "list.dat" open now. find gives the
// candidate positions; the first that wanted accepts is the answer. A candidate that is not
// what the view said gets the view read anew once; after that the caller scans the file.
Outcome FindThroughView(const std::function<std::vector<uint32_t>(const CommittedListView&)>& find,
                        const std::function<bool(const DeviceRecord&)>& wanted,
                        DeviceRecord* out) {
  BringListFileIntoUserFolder();
  int fd = OpenUserListFile(kCommittedListFile, O_RDONLY);
  if (fd < 0) return Outcome::kMissing;
  Outcome outcome = Outcome::kUnsure;
  {
    std::lock_guard<std::mutex> guard(g_view_lock);
    for (int attempt = 0; attempt < 2 && outcome == Outcome::kUnsure; ++attempt) {
      if (!(attempt == 0 ? g_view.Sync(fd) : g_view.Rebuild(fd))) break;
      if (!g_view.sound()) {
        outcome = Outcome::kRefused;
        break;
      }
      std::vector<uint32_t> candidates = find(g_view);
      if (candidates.empty()) {
        outcome = Outcome::kMissing;
      } else {
        DeviceRecord record;
        if (ReadRecordAt(fd, candidates.front(), &record) && wanted(record)) {
          *out = record;
          outcome = Outcome::kFound;
        }
      }
    }
  }
  close(fd);
  return outcome;
}

int AnswerOf(Outcome outcome, const std::function<int()>& scan) {
  if (outcome == Outcome::kFound) return 0;
  if (outcome == Outcome::kMissing) return -1;
  if (outcome == Outcome::kRefused) return kCommittedListRefused;
  return scan();
}

}  // namespace

int FindCommittedRecordByKeyInView(const char* key, DeviceRecord* out) {
  if (key == nullptr) return -1;
  Outcome outcome = FindThroughView(
      [&](const CommittedListView& view) { return view.ByKey(key); },
      [&](const DeviceRecord& record) { return RecordMatchesKey(record, key); }, out);
  return AnswerOf(outcome, [&] { return ScanForKey(kCommittedListFile, key, out); });
}

int FindCommittedRecordByDigits(const std::string& digits, DeviceRecord* out) {
  uint64_t value = DigitsValue(digits);
  Outcome outcome = FindThroughView(
      [&](const CommittedListView& view) { return view.ByAddress(value); },
      [&](const DeviceRecord& record) { return AddressValue(record) == value; }, out);
  return AnswerOf(outcome, [&] { return ScanCommittedForDigits(digits, out); });
}

int FindCheckedRecordInDisplayOrder(int32_t n, DeviceRecord* out) {
  if (n < 1) return -1;
  Outcome outcome = FindThroughView(
      [&](const CommittedListView& view) {
        const std::vector<uint32_t>& order = view.CheckedInDisplayOrder();
        return static_cast<size_t>(n) <= order.size() ? std::vector<uint32_t>{order[n - 1]}
                                                      : std::vector<uint32_t>{};
      },
      [](const DeviceRecord& record) { return record.checked != 0; }, out);
  return AnswerOf(outcome, [&] { return ScanForCheckedInDisplayOrder(n, out); });
}

int CountCheckedRecords(int32_t* count) {
  *count = 0;
  BringListFileIntoUserFolder();
  int fd = OpenUserListFile(kCommittedListFile, O_RDONLY);
  if (fd < 0) return -1;
  int result = -1;
  {
    std::lock_guard<std::mutex> guard(g_view_lock);
    if (g_view.Sync(fd)) {
      result = g_view.sound() ? 0 : kCommittedListRefused;
      if (result == 0) *count = static_cast<int32_t>(g_view.CheckedInDisplayOrder().size());
    }
  }
  close(fd);
  return result;
}

int CountCommittedDevices(int32_t* count) {
  *count = 0;
  BringListFileIntoUserFolder();
  int fd = OpenUserListFile(kCommittedListFile, O_RDONLY);
  if (fd < 0) return plat::FileExists(UserFilePath(kCommittedListFile)) ? -1 : 0;
  int result = kCommittedListRefused;
  if (IsCommittedListSound(fd)) {
    FileStamp stamp;
    if (StampOfOpenFile(fd, &stamp)) {
      *count = static_cast<int32_t>(WholeRecords(stamp.size));
      result = 0;
    }
  }
  close(fd);
  return result;
}

bool IsCommittedListSound(int fd) {
  {
    std::lock_guard<std::mutex> guard(g_view_lock);
    if (g_view.Sync(fd)) return g_view.sound();
  }
  // A file that changed while the view read it (another program's doing): a pass of its own.
  FileStamp stamp;
  if (!StampOfOpenFile(fd, &stamp) || stamp.size % sizeof(DeviceRecord) != 0) return false;
  bool sound = true;
  bool read = ForEachRecordInFile(fd, [&](uint32_t, const DeviceRecord& record) {
    sound = IsSoundDeviceRecord(record);
    return sound;
  });
  return read && sound;
}
