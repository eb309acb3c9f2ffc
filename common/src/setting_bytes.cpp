// The 64 setting bytes of a device record, filled from one poll's answers. The bytes form
// one block that the configurator hands to the network-card catalog as condition bytes, so
// each rule below keeps the exact value the catalog files test for.
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/device_record.h"
#include "common/tlv_list.h"

namespace {

// Positions index the poll answers; offsets are setting byte numbers that SettingByteIndex maps
// into the record. Several rules read bytes that earlier rules wrote, so the order in Run matters.
// Where no case of a rule applies, the byte keeps the value it had before.
class SettingBytesWriter {
 public:
  // The capability block is parsed here, so the record must already hold it when the writer is
  // made. Both pointers are borrowed.
  SettingBytesWriter(const PollAnswer* answers, DeviceRecord* record)
      : answers_(answers), record_(record), caps_(record->capabilities, sizeof record->capabilities) {}

  void Run();

 private:
  uint8_t& Byte(int offset) { return record_->settingBytes[SettingByteIndex(offset)]; }
  // Stores the low byte first, which lets the rules use a short as two flags: 1 sets the first
  // byte to 1 and the second to 0, while 256 does the reverse.
  void SetShort(int offset, uint16_t value) {
    Byte(offset) = static_cast<uint8_t>(value & 0xFF);
    Byte(offset + 1) = static_cast<uint8_t>(value >> 8);
  }
  const PollAnswer& At(int position) const { return answers_[position]; }
  bool Requested(int position) const { return At(position).requested; }
  bool Usable(int position) const { return IsUsable(At(position)); }

  // The value read as a decimal number, whatever its length.
  static long Number(std::string_view value) {
    // The copy supplies the terminator that strtol needs and a string_view does not promise. Text
    // without leading digits gives 0.
    std::string text(value);
    return std::strtol(text.c_str(), nullptr, 10);
  }
  // n(p): usable and at most 2 characters long.
  bool Small(int position, long* n) const {
    // Two characters limit the number to 99, so it fits a byte. On false, n is left untouched.
    if (!Usable(position) || At(position).value.size() > 2) return false;
    *n = Number(At(position).value);
    return true;
  }
  // Byte = n(p) when there is one.
  void CopySmall(int offset, int position) {
    long n;
    if (Small(position, &n)) Byte(offset) = static_cast<uint8_t>(n);
  }
  // Value of a capability entry (at most 4 bytes, big-endian); missing when absent.
  long Capability(uint8_t type, long missing) const {
    uint8_t value[4] = {};
    int length = sizeof value;
    if (!caps_.Find(type, &length, value) || length == 0) return missing;
    long result = 0;
    // The bytes 01 02 give 258.
    for (int i = 0; i < length; ++i) result = result << 8 | value[i];
    return result;
  }

  void Positions43To55();
  void CommunicationVersion();   // 4837, 4838, 4868, 4878
  void SecurityPair();           // 4842, 4843
  void Position63();             // 4845, 4848
  void Position71();             // 4852, 4853
  void Position74And75();        // 4856, 4857, 4861
  void Position125();            // 4866
  void CapabilityBytes();        // 4864, 4865, 4870, 4874, 4875
  void Consistency();
  void Position132();            // 4877 and the clearing of 4847
  void Positions136To143();

  const PollAnswer* answers_;
  DeviceRecord* record_;
  TlvList caps_;
};

void SettingBytesWriter::Positions43To55() {
  // Position 43 goes to 4824, 51 to 4832 and 55 to 4836. SecurityPair and CapabilityBytes test
  // 4832 later, so this copy must come before them.
  for (int position = 43; position <= 55; ++position) CopySmall(4824 + (position - 43), position);
}

void SettingBytesWriter::CommunicationVersion() {
  if (!Requested(56) || !Requested(57) || !Usable(56)) return;
  // Without a usable position 57, the number at position 56 is taken over as it is.
  if (!Usable(57)) {
    CopySmall(4837, 56);
    return;
  }
  if (Number(At(56).value) == 0 || At(57).value.size() >= 255) return;
  if (At(57).value == "1.00") {
    Byte(4837) = 1;
  } else if (At(57).value == "2.00") {
    // Version "2.00" sets exactly one of 4838, 4868, 4878 and 4879 to 1 and the other three to 0.
    // Position 135 chooses between the first two and the last two, and itemValue5131 picks within
    // the pair.
    bool kind_3_or_4 = record_->itemValue5131 == 3 || record_->itemValue5131 == 4;
    if (Number(At(135).value) == 1) {
      Byte(4838) = 0;
      Byte(4868) = 0;
      SetShort(4878, kind_3_or_4 ? 1 : 256);
    } else {
      Byte(4838) = kind_3_or_4 ? 1 : 0;
      Byte(4868) = kind_3_or_4 ? 0 : 1;
      SetShort(4878, 0);
    }
  }
}

// Writes 4842 and 4843 together. An unusable answer gives 1 and 0. With 4832 at 1, the answer "0"
// gives 0 and 1 and other usable answers give 1 and 0. With 4832 at another value both become 0.
void SettingBytesWriter::SecurityPair() {
  if (!Requested(61)) return;
  if (!Usable(61)) {
    Byte(4842) = 1;
    Byte(4843) = 0;
  } else if (Byte(4832) == 1) {
    Byte(4842) = 1;
    Byte(4843) = 0;
    long d;
    if (Small(61, &d) && d == 0) {
      Byte(4842) = 0;
      Byte(4843) = 1;
    }
  } else {
    Byte(4842) = 0;
    Byte(4843) = 0;
  }
}

void SettingBytesWriter::Position63() {
  if (!Usable(63) || Number(At(63).value) == 0) return;
  bool first = Byte(4857) == 1;
  Byte(4845) = first ? 1 : 0;
  Byte(4848) = first ? 0 : 1;
}

// A usable position 137 clears both bytes, whatever position 71 holds. Otherwise "3" gives 3 and
// 0, while "0" or a requested but unusable answer gives 0 and 1. A usable answer longer than two
// characters changes nothing.
void SettingBytesWriter::Position71() {
  if (Usable(137)) {
    Byte(4852) = 0;
    Byte(4853) = 0;
    return;
  }
  if (!Requested(71)) return;
  if (!Usable(71)) {
    Byte(4852) = 0;
    Byte(4853) = 1;
    return;
  }
  long d;
  if (Small(71, &d)) {
    Byte(4852) = static_cast<uint8_t>(d);
    Byte(4853) = d == 0 ? 1 : 0;
  }
}

// Position 74 must be handled first, because 4856 decides whether the pair at 4861 is written.
// With 4856 at 1, the answer "2" at position 75 gives 4857 = 0, 4861 = 0 and 4862 = 1; another
// small number gives 1, 1 and 0.
void SettingBytesWriter::Position74And75() {
  long n;
  if (Small(74, &n)) Byte(4856) = n > 0 ? 1 : 0;
  if (Small(75, &n)) {
    bool second = n == 2;
    Byte(4857) = second ? 0 : 1;
    if (Byte(4856) == 1) SetShort(4861, second ? 256 : 1);
  }
}

void SettingBytesWriter::Position125() {
  if (!Requested(125) || !Requested(42)) return;
  // 255 stands for an absent entry. The answer itself is consulted only if both entries read 255
  // and position 125 has no error; otherwise the byte is 1 only when both entries are 1.
  long t77 = Capability(77, 255) & 0xFF;
  long t78 = Capability(78, 255) & 0xFF;
  if (t77 != 255 || t77 != t78 || At(125).error != 0) {
    Byte(4866) = (t77 == 1 && t78 == 1) ? 1 : 0;
    return;
  }
  const std::string_view value = At(125).value;
  // "3" gives 1 and "2" gives 0; more than two characters leave the byte alone.
  if (value.empty())
    Byte(4866) = 0;
  else if (value.size() <= 2)
    Byte(4866) = Number(value) > 2 ? 1 : 0;
}

void SettingBytesWriter::CapabilityBytes() {
  if (!Usable(42)) return;
  // 4864 and 4865 are only ever set here and keep their old value otherwise, while 4870 is
  // rewritten each time.
  if (Capability(61, -1) == 1) Byte(4864) = 1;
  if (Capability(62, -1) == 1) Byte(4865) = 1;
  Byte(4870) = Capability(64, -1) == 1 ? 1 : 0;
  if (Requested(51)) {
    if (Byte(4832) == 1) {
      Byte(4874) = Capability(83, -1) == 1 ? 1 : 0;
      // Values other than 3 and 7 leave 4875 as it was.
      long t1 = Capability(1, -1);
      if (t1 == 3) Byte(4875) = 1;
      if (t1 == 7) Byte(4875) = 0;
    } else {
      Byte(4874) = 0;
      Byte(4875) = 0;
    }
  }
}

// Settles conflicts between the results of SecurityPair and CapabilityBytes, so it must follow
// both. The first rule keeps 4874 and clears 4875, so the second cannot apply after it; the second
// keeps 4875 and clears 4874.
void SettingBytesWriter::Consistency() {
  if (Byte(4874) == 1 && Byte(4842) == 1) {
    Byte(4842) = 0;
    Byte(4843) = 0;
    Byte(4875) = 0;
  }
  if (Byte(4875) == 1 && Byte(4843) == 1) {
    Byte(4842) = 0;
    Byte(4843) = 0;
    Byte(4874) = 0;
  }
}

void SettingBytesWriter::Position132() {
  if (!Requested(132)) return;
  long n = 0;
  // An unusable or longer answer counts as 0, which also rules out the clearing of 4847 below.
  if (!Small(132, &n)) n = 0;
  Byte(4877) = static_cast<uint8_t>(n);
  if (n > 0 && Byte(4847) > 0 && Requested(133) && !Usable(133)) Byte(4847) = 0;
}

void SettingBytesWriter::Positions136To143() {
  long n;
  CopySmall(4880, 136);
  if (Small(137, &n)) Byte(4881) = n != 0 ? 1 : 0;
  // There is no length limit here, so the cast keeps the low eight bits: "300" is stored as 44.
  if (Usable(138)) Byte(4882) = static_cast<uint8_t>(Number(At(138).value));
  CopySmall(4883, 139);
  // A usable position 141 moves the flag from 4884 to 4885.
  if (Usable(140)) SetShort(4884, Usable(141) ? 256 : 1);
  if (Requested(143)) Byte(4886) = (Usable(143) && At(143).value.size() < 3) ? 1 : 0;
}

void SettingBytesWriter::Run() {
  long n;
  Positions43To55();
  CommunicationVersion();
  CopySmall(4839, 58);
  CopySmall(4840, 59);
  CopySmall(4841, 60);
  SecurityPair();
  CopySmall(4844, 62);
  Position63();
  CopySmall(4846, 64);
  CopySmall(4847, 65);
  // Stored one lower than answered: "1" becomes 0.
  if (Small(68, &n)) Byte(4849) = static_cast<uint8_t>(n - 1);
  if (Small(69, &n)) Byte(4850) = static_cast<uint8_t>(n - 1);
  CopySmall(4851, 70);
  Position71();
  CopySmall(4854, 72);
  // When both 72 and 79 hold small numbers, 79 wins because it is written last. Position 80
  // overrides 73 in the same way.
  CopySmall(4854, 79);
  CopySmall(4855, 73);
  CopySmall(4855, 80);
  Position74And75();
  CopySmall(4858, 76);
  CopySmall(4859, 77);
  CopySmall(4860, 78);
  if (Requested(122)) Byte(4863) = Small(122, &n) ? static_cast<uint8_t>(n) : 0;
  Position125();
  CopySmall(4867, 126);
  if (Requested(128)) Byte(4869) = (Small(128, &n) && n == 1) ? 1 : 0;
  if (Requested(129)) {
    bool small = Small(129, &n);
    Byte(4871) = small && n == 2 ? 1 : 0;
    Byte(4872) = small && n == 1 ? 1 : 0;
  }
  // Tests for a usable answer, not just a requested one, so a failed answer keeps the old byte.
  if (Usable(130)) Byte(4873) = (Small(130, &n) && n == 1) ? 1 : 0;
  CapabilityBytes();
  Consistency();
  if (Requested(131)) Byte(4876) = (Small(131, &n) && n == 3) ? 1 : 0;
  // Position 134 overrides 4847 before the rule of position 132 may clear it.
  if (Small(134, &n)) Byte(4847) = n == 1 ? 1 : 0;
  Position132();
  Positions136To143();
}

}  // namespace

// The answers array needs at least 144 entries, as position 143 is read. With a null argument
// nothing is changed.
void Apply_SettingBytes(const PollAnswer* answers, DeviceRecord* record) {
  if (answers == nullptr || record == nullptr) return;
  SettingBytesWriter(answers, record).Run();
}
