// The condition rules over a sequence of checks of one device: what is requested, and how
// the record moves between clear, seen and notified.
#include <gtest/gtest.h>

#include "condition_rules.h"

namespace alertcore {
namespace {

constexpr int32_t kStart = 1700000000;
constexpr int32_t kMinute = 60;

DeviceReading Consumables(std::array<int32_t, 4> states, std::array<int32_t, 4> levels, int colours = 4) {
  DeviceReading r;
  r.consumablesValid = true;
  r.consumableColours = colours;
  r.consumable = states;
  r.level = levels;
  return r;
}

DeviceReading Drums(std::array<int32_t, 4> states, int count = 4) {
  DeviceReading r;
  r.drumsValid = true;
  r.drumCount = count;
  r.drum = states;
  return r;
}

// One device of one recipient, checked again and again.
class Device {
 public:
  Device() {
    settings_.kinds = &kinds_;
    record_.currentGroup = 0;
  }
  std::vector<MailRequest> Check(const DeviceReading& reading, int32_t minutes, int group = 0) {
    record_.currentGroup = group;
    return EvaluateRules(&record_, reading, settings_, kStart + minutes * kMinute);
  }
  // The check's requests, each sent at once.
  std::vector<MailRequest> CheckAndSend(const DeviceReading& reading, int32_t minutes, int group = 0) {
    std::vector<MailRequest> requests = Check(reading, minutes, group);
    for (const MailRequest& r : requests)
      ApplySentMail(&record_, kinds_, r.mode, r.kind, r.subkind, r.colour, kStart + minutes * kMinute);
    return requests;
  }
  std::array<KindSetting, kKindCount + 1> kinds_;
  RuleSettings settings_;
  DeviceStatusRecord record_;
};

MailRequest Occurrence(int kind, int subkind, int colour = kNoColour, int32_t extra = 0) {
  return MailRequest{kOccurrence, kind, subkind, colour, ColourText(colour), extra};
}
MailRequest Uncoloured(int kind, int subkind, int colour) {
  return MailRequest{kOccurrence, kind, subkind, colour, nullptr, 0};
}
MailRequest Resolution(int kind, int subkind, int colour = kNoColour) {
  return MailRequest{kResolution, kind, subkind, colour, ColourText(colour), 0};
}

using Requests = std::vector<MailRequest>;

TEST(ConditionRules, SentOnceWithoutWaitGivesOneMailAtTheFirstCheck) {
  Device d;
  const DeviceReading low = Consumables({1, 2, 1, 1}, {50, 8, 70, 80});
  EXPECT_EQ(d.CheckAndSend(low, 0), Requests{Occurrence(3, kConsumableLow, 1)});
  EXPECT_EQ(d.CheckAndSend(low, 10), Requests{});
  EXPECT_EQ(d.CheckAndSend(low, 100), Requests{});
  EXPECT_EQ(d.record_.storedLevels[1], 8);
}

TEST(ConditionRules, RepeatedMailsWaitFromTheirLastMail) {
  Device d;
  d.kinds_[3].waitMinutes = 30;
  d.kinds_[3].sendOnce = false;
  const DeviceReading low = Consumables({2, 1, 1, 1}, {6, 50, 50, 50});
  const struct {
    int32_t minutes;
    bool mail;
  } steps[] = {{0, false}, {29, false}, {30, true}, {59, false}, {60, true}, {61, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.minutes);
    EXPECT_EQ(d.CheckAndSend(low, step.minutes).size(), step.mail ? 1u : 0u);
  }
}

TEST(ConditionRules, AConditionThatEndsBeforeItsWaitKeepsItsFirstSeenTime) {
  Device d;
  d.kinds_[7].waitMinutes = 30;
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 0, 7), Requests{});
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 10, 0), Requests{});   // ended: nothing notified
  EXPECT_EQ(d.record_.kinds[7].firstSeen, kStart);
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 40, 7), Requests{Occurrence(7, kStatusKind)});
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 41, 0), Requests{Resolution(7, kStatusKind)});
  EXPECT_FALSE(d.record_.kinds[7].notified);
  EXPECT_EQ(d.record_.kinds[7].firstSeen, 0);
}

TEST(ConditionRules, WithoutResolutionMailsAnEndedConditionIsClearedQuietly) {
  Device d;
  d.settings_.restorationMail = false;
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 0, 2), Requests{Occurrence(2, kStatusKind)});
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 1, 0), Requests{});
  EXPECT_FALSE(d.record_.kinds[2].notified);
  // A change from one status kind to another leaves the first one notified.
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 2, 2), Requests{Occurrence(2, kStatusKind)});
  EXPECT_EQ(d.CheckAndSend(DeviceReading(), 3, 8), Requests{Occurrence(8, kStatusKind)});
  EXPECT_TRUE(d.record_.kinds[2].notified);
}

TEST(ConditionRules, ALowConsumableAlreadyReportedEmptyIsNotReportedLow) {
  Device d;
  EXPECT_EQ(d.CheckAndSend(Consumables({3, 1, 1, 1}, {0, 50, 50, 50}), 0),
            Requests{Occurrence(4, kConsumableEmpty, 0)});
  EXPECT_EQ(d.CheckAndSend(Consumables({2, 1, 1, 1}, {0, 50, 50, 50}), 1), Requests{});
}

TEST(ConditionRules, AReplacedConsumableIsReportedAgainAndResolved) {
  Device d;
  EXPECT_EQ(d.CheckAndSend(Consumables({1, 2, 1, 1}, {50, 8, 50, 50}), 0).size(), 1u);
  // Still low at a lower level: not replaced, no second mail.
  EXPECT_EQ(d.CheckAndSend(Consumables({1, 2, 1, 1}, {50, 5, 50, 50}), 1), Requests{});
  // Reported normal without a rise of its level: not replaced, not resolved.
  EXPECT_EQ(d.CheckAndSend(Consumables({1, 1, 1, 1}, {50, 5, 50, 50}), 2), Requests{});
  // A new consumable that is low again is reported again.
  EXPECT_EQ(d.CheckAndSend(Consumables({1, 2, 1, 1}, {50, 9, 50, 50}), 3),
            Requests{Occurrence(3, kConsumableLow, 1)});
  // Refilled: resolved.
  EXPECT_EQ(d.CheckAndSend(Consumables({1, 1, 1, 1}, {50, 95, 50, 50}), 4),
            Requests{Resolution(3, kConsumableLow, 1)});
  // Without the replace-count check a reported consumable is not reported again.
  Device plain;
  plain.settings_.replaceCountCheck = false;
  EXPECT_EQ(plain.CheckAndSend(Consumables({2}, {8}, 1), 0).size(), 1u);
  EXPECT_EQ(plain.CheckAndSend(Consumables({2}, {90}, 1), 1), Requests{});
}

TEST(ConditionRules, WithoutValidConsumablesKindThreeIsAPlainStatusKind) {
  Device d;
  DeviceReading unknown;   // no consumable information
  EXPECT_EQ(d.CheckAndSend(unknown, 0, 3), Requests{Occurrence(3, kStatusKind)});
  // With valid consumable information the group alone asks for nothing.
  Device other;
  EXPECT_EQ(other.CheckAndSend(Consumables({1, 1, 1, 1}, {50, 50, 50, 50}), 0, 3), Requests{});
}

TEST(ConditionRules, DrumOnceGivesOneMailForAllColoursAndCountsThem) {
  Device d;
  d.settings_.drumOnce = true;
  d.kinds_[5].sendOnce = true;   // the check sets it for the run
  EXPECT_EQ(d.CheckAndSend(Drums({2, 3, 2, 2}), 0), Requests{Uncoloured(5, kDrum, 0)});
  for (int j = 0; j < 4; ++j) {
    EXPECT_TRUE(d.record_.drums[j].notified) << j;
    EXPECT_EQ(d.record_.drums[j].pending, 1) << j;
  }
  // Drum 0 replaced: resolved, its count back to 0; the others stay.
  EXPECT_EQ(d.CheckAndSend(Drums({1, 3, 2, 2}), 1), Requests{Resolution(5, kDrum, 0)});
  EXPECT_EQ(d.record_.drums[0].pending, 0);
  EXPECT_EQ(d.record_.drums[1].pending, 1);
  // A drum whose count is not 0 is only marked.
  EXPECT_EQ(d.CheckAndSend(Drums({1, 3, 2, 2}), 2), Requests{});
}

TEST(ConditionRules, DrumsWithoutTheOptionGetOneMailEachAndAOneDrumDeviceNoColour) {
  Device d;
  EXPECT_EQ(d.CheckAndSend(Drums({1, 2, 1, 3}), 0),
            (Requests{Occurrence(5, kDrum, 1), Occurrence(5, kDrum, 3)}));
  Device mono;
  EXPECT_EQ(mono.CheckAndSend(Drums({2}, 1), 0), Requests{Uncoloured(5, kDrum, 0)});
}

TEST(ConditionRules, UnitLifeIsRequestedUntilItsMailWentOutAndAgainAfterARise) {
  Device d;
  DeviceReading worn;
  worn.laserFlag = kAtThreshold;
  worn.laser = 1550;
  const Requests laser{Occurrence(6, kLaserUnit, kNoColour, 1550)};
  // Not sent: requested again at the next check.
  EXPECT_EQ(d.Check(worn, 0), laser);
  EXPECT_FALSE(d.record_.laserNotified);
  EXPECT_EQ(d.CheckAndSend(worn, 1), laser);
  EXPECT_TRUE(d.record_.laserNotified);
  EXPECT_EQ(d.CheckAndSend(worn, 2), Requests{});
  // Whatever the settings of kind 6 say.
  d.kinds_[6].notify = false;
  DeviceReading fresh;
  fresh.laserFlag = kReported;
  fresh.laser = 9000;
  EXPECT_EQ(d.CheckAndSend(fresh, 3), Requests{});
  EXPECT_FALSE(d.record_.laserNotified);
  EXPECT_EQ(d.CheckAndSend(worn, 4), laser);
}

TEST(ConditionRules, AMailThatWasNotSentIsRequestedAgainWithItsFirstSeenTimeKept) {
  Device d;
  d.kinds_[1].waitMinutes = 5;
  EXPECT_EQ(d.Check(DeviceReading(), 0, 1), Requests{});
  EXPECT_EQ(d.Check(DeviceReading(), 5, 1), Requests{Occurrence(1, kStatusKind)});
  EXPECT_EQ(d.Check(DeviceReading(), 6, 1), Requests{Occurrence(1, kStatusKind)});
  EXPECT_EQ(d.record_.kinds[1].firstSeen, kStart);
}

TEST(ConditionRules, SentMailUpdatesOnlyExistingEntries) {
  DeviceStatusRecord r;
  std::array<KindSetting, kKindCount + 1> kinds;
  kinds[4].sendOnce = false;
  ApplySentMail(&r, kinds, kOccurrence, 4, kConsumableEmpty, 2, 777);
  EXPECT_TRUE(r.consumables[1][2].notified);
  EXPECT_EQ(r.consumables[1][2].firstSeen, 777);
  ApplySentMail(&r, kinds, kOccurrence, 4, kConsumableEmpty, 9, 777);   // no such colour
  ApplySentMail(&r, kinds, kOccurrence, 16, kStatusKind, -1, 777);      // no such kind
  ApplySentMail(&r, kinds, kResolution, 4, kConsumableEmpty, 2, 778);
  EXPECT_FALSE(r.consumables[1][2].notified);
  EXPECT_EQ(r.consumables[1][2].firstSeen, 0);
}

TEST(ConditionRules, WaitArithmeticIsSigned32Bit) {
  EXPECT_TRUE(IsRipe(100, 100, 0));
  EXPECT_FALSE(IsRipe(100 + 59, 100, 1));
  EXPECT_TRUE(IsRipe(100 + 60, 100, 1));
  EXPECT_FALSE(IsRipe(100, 200, 0));   // a list time before the first sight
}

}  // namespace
}  // namespace alertcore
