/*
 * Decides which mails are due for one device by comparing its new reading with its stored record.
 * Evaluation first handles conditions that have ended, then those that exist, and collects a
 * request for each mail. Most entries are not marked at that point: ApplySentMail marks or clears
 * them once the mail went out, so a mail that failed is requested again at the next check. Valid
 * consumable and drum readings take the place of the plain status group for their kinds.
 */
#include "condition_rules.h"

namespace alertcore {
namespace {

constexpr int32_t kStateNormal = 1;

bool IsKind(int k) { return k >= 1 && k <= kKindCount; }
bool IsColour(int c) { return c >= 0 && c < kColourCount; }

// The consumable kind of a state: 3 for 2, 5 and 7; 4 for 3 and 6; 0 otherwise.
int ConsumableKind(int32_t state) {
  if (state == 2 || state == 5 || state == 7) return kKindConsumableLow;
  if (state == 3 || state == 6) return kKindConsumableEmpty;
  return 0;
}

class Evaluation {
 public:
  // Keeps references only, so record, reading and settings must outlive the evaluation;
  // settings.kinds must not be null.
  Evaluation(DeviceStatusRecord* record, const DeviceReading& reading, const RuleSettings& settings,
             int32_t check_time)
      : r_(*record), in_(reading), s_(settings), kinds_(*settings.kinds), now_(check_time) {}

  std::vector<MailRequest> Run() {
    // Ended conditions come first, so their requests stand before the new occurrences in the
    // result.
    for (int k = 1; k <= kKindCount; ++k) FirstPass(k);
    if (in_.consumablesValid) ConsumableOccurrences();
    if (in_.drumsValid) DrumOccurrences();
    StatusKindOccurrence();
    return std::move(out_);
  }

 private:
  void Request(int32_t mode, int32_t kind, int32_t subkind, int32_t colour, const char* text,
               int32_t extra = 0) {
    out_.push_back(MailRequest{mode, kind, subkind, colour, text, extra});
  }

  // A condition seen for the first time starts its wait now; true once it has lasted.
  bool SeenAndRipe(ConditionEntry* entry, int kind) {
    // Zero means not seen yet; a later check keeps the first time, so the wait runs on across
    // checks.
    if (entry->firstSeen == 0) entry->firstSeen = now_;
    return IsRipe(now_, entry->firstSeen, kinds_[kind].waitMinutes);
  }

  // A device with a single drum gets no colour in its mail text.
  const char* DrumText(int colour) const {
    return in_.drumCount == 1 ? nullptr : ColourText(colour);
  }

  void FirstPass(int k) {
    if ((k == kKindConsumableLow || k == kKindConsumableEmpty) && in_.consumablesValid) {
      ConsumableResolution(k);
    } else if (k == kKindDrum && in_.drumsValid) {
      DrumResolution();
    } else {
      if (k == kKindUnitLife) UnitLife();
      StatusKindResolution(k);
    }
  }

  void ConsumableResolution(int k) {
    // Index 0 holds the low entries, 1 the empty ones.
    const int g = k - kKindConsumableLow;
    for (int j = 0; j < in_.consumableColours; ++j) {
      if (in_.consumable[j] != kStateNormal) continue;
      // Not replaced: the level did not rise above the one of the last occurrence.
      if (s_.replaceCountCheck && r_.storedLevels[j] >= in_.level[j]) continue;
      ConditionEntry& entry = r_.consumables[g][j];
      // Without restoration mails the entry is cleared at once. Otherwise it stays notified until
      // ApplySentMail clears it after the mail.
      if (!s_.restorationMail) {
        entry.Clear();
      } else if (entry.notified) {
        Request(kResolution, k, g == 0 ? kConsumableLow : kConsumableEmpty, j, ColourText(j));
      }
    }
  }

  void DrumResolution() {
    for (int j = 0; j < in_.drumCount; ++j) {
      if (in_.drum[j] != kStateNormal) continue;
      DrumEntry& drum = r_.drums[j];
      if (!s_.restorationMail) {
        drum.Clear();
      } else if (drum.notified) {
        Request(kResolution, kKindDrum, kDrum, j, DrumText(j));
        if (s_.drumOnce && drum.pending > 0) --drum.pending;
      }
    }
  }

  // Laser and fuser requests stay unmarked until their mail went out (ApplySentMail).
  void UnitLife() {
    if (in_.laserFlag == kAtThreshold && !r_.laserNotified) {
      Request(kOccurrence, kKindUnitLife, kLaserUnit, kNoColour, nullptr, in_.laser);
    } else if (in_.laserFlag == kReported) {
      // Leaving the mark set here would suppress the mail when the unit reaches its threshold
      // again.
      r_.laserNotified = false;
    }
    if (in_.fuserFlag == kAtThreshold && !r_.fuserNotified) {
      Request(kOccurrence, kKindUnitLife, kFuserUnit, kNoColour, nullptr, in_.fuser);
    } else if (in_.fuserFlag == kReported) {
      r_.fuserNotified = false;
    }
  }

  void StatusKindResolution(int k) {
    // Only group 0 ends a status condition; a different group or -1 leaves the entries as they
    // are.
    if (r_.currentGroup != 0) return;
    if (!s_.restorationMail) {
      r_.kinds[k].Clear();
    } else if (r_.kinds[k].notified) {
      Request(kResolution, k, kStatusKind, kNoColour, nullptr);
    }
  }

  void ConsumableOccurrences() {
    for (int j = 0; j < in_.consumableColours; ++j) {
      const int32_t state = in_.consumable[j];
      const int kind = ConsumableKind(state);
      if (kind == 0 || !kinds_[kind].notify) continue;
      const int g = kind - kKindConsumableLow;
      ConditionEntry& entry = r_.consumables[g][j];
      // With the replacement check, a stored level of 10 and a new level of 10 stay silent, while
      // a new level of 90 counts as replaced and may be reported again.
      if (entry.notified && kinds_[kind].sendOnce) {
        // A consumable reported once is reported again only after it was replaced.
        if (!s_.replaceCountCheck || r_.storedLevels[j] >= in_.level[j]) continue;
      }
      // State 2 asks for no low mail while the empty mail for the same colour still stands.
      if (state == 2 && r_.consumables[1][j].notified) continue;
      if (!SeenAndRipe(&entry, kind)) continue;
      Request(kOccurrence, kind, g == 0 ? kConsumableLow : kConsumableEmpty, j, ColourText(j));
      // This level is the one that later checks compare with to detect a replacement.
      r_.storedLevels[j] = in_.level[j];
    }
  }

  void DrumOccurrences() {
    bool requested = false;
    for (int j = 0; j < in_.drumCount; ++j) {
      if (in_.drum[j] != 2 && in_.drum[j] != 3) continue;
      if (!kinds_[kKindDrum].notify) continue;
      DrumEntry& drum = r_.drums[j];
      if (drum.notified && kinds_[kKindDrum].sendOnce) continue;
      if (!SeenAndRipe(&drum, kKindDrum)) continue;
      // Example with four drums, none pending, where 1 and 3 are ripe: drum 1 requests the mail,
      // drum 3 is only marked notified, and afterwards all four pending counts rise to 1. A
      // pending count above 0 keeps a drum from requesting another mail; each resolution request
      // lowers its own drum's count.
      if (s_.drumOnce) {
        // One drum mail for all colours: the other drums are only marked.
        if (drum.pending != 0 || requested) {
          drum.notified = true;
          continue;
        }
        requested = true;
      }
      Request(kOccurrence, kKindDrum, kDrum, j, s_.drumOnce ? nullptr : DrumText(j));
    }
    if (s_.drumOnce && requested)
      for (int j = 0; j < in_.drumCount; ++j) ++r_.drums[j].pending;
  }

  void StatusKindOccurrence() {
    const int z = r_.currentGroup;
    if (!IsKind(z)) return;
    // The detailed readings have already decided these kinds; going on would report the same
    // condition twice.
    if ((z == kKindConsumableLow || z == kKindConsumableEmpty) && in_.consumablesValid) return;
    if (z == kKindDrum && in_.drumsValid) return;
    if (!kinds_[z].notify) return;
    ConditionEntry& entry = r_.kinds[z];
    if (entry.notified && kinds_[z].sendOnce) return;
    if (SeenAndRipe(&entry, z)) Request(kOccurrence, z, kStatusKind, kNoColour, nullptr);
  }

  DeviceStatusRecord& r_;
  const DeviceReading& in_;
  const RuleSettings& s_;
  const std::array<KindSetting, kKindCount + 1>& kinds_;
  const int32_t now_;
  std::vector<MailRequest> out_;
};

// After an occurrence mail: notified; a condition reported repeatedly waits anew.
void MarkSent(ConditionEntry* entry, const KindSetting& setting, int32_t time) {
  // For a repeated condition the wait restarts at the check time: with 60 minutes, the next mail
  // is due 3600 seconds later.
  entry->notified = true;
  if (!setting.sendOnce) entry->firstSeen = time;
}

}  // namespace

const char* ColourText(int colour) {
  static const char* const kTexts[kColourCount] = {" (BK)", " (C)", " (M)", " (Y)"};
  return IsColour(colour) ? kTexts[colour] : nullptr;
}

// First seen at 1000 with a wait of 5 minutes, a condition is ripe from 1300 on. The unsigned
// arithmetic avoids signed overflow, and a check time before the first one gives a negative
// duration, which is not ripe for waits of zero or more.
bool IsRipe(int32_t check_time, int32_t first_seen, int32_t wait_minutes) {
  const int32_t lasted = static_cast<int32_t>(static_cast<uint32_t>(check_time) - static_cast<uint32_t>(first_seen));
  const int32_t needed = static_cast<int32_t>(static_cast<uint32_t>(wait_minutes) * 60u);
  return lasted >= needed;
}

std::vector<MailRequest> EvaluateRules(DeviceStatusRecord* record, const DeviceReading& reading,
                                       const RuleSettings& settings, int32_t check_time) {
  return Evaluation(record, reading, settings, check_time).Run();
}

void ApplySentMail(DeviceStatusRecord* record, const std::array<KindSetting, kKindCount + 1>& kinds,
                   int32_t mode, int32_t kind, int32_t subkind, int32_t colour, int32_t time) {
  const bool consumable = subkind == kConsumableLow || subkind == kConsumableEmpty;
  // The colour is an array index below, so a bad one from a queued record must stop here; unit and
  // status mails carry none.
  if ((consumable || subkind == kDrum) && !IsColour(colour)) return;
  if (mode == kResolution) {
    if (consumable) record->consumables[subkind][colour].Clear();
    else if (subkind == kDrum) record->drums[colour].Clear();
    else if (subkind == kStatusKind && IsKind(kind)) record->kinds[kind].Clear();
  } else if (mode == kOccurrence) {
    // The unit flags belong to the device and not to a kind, so they are set before the kind is
    // checked.
    if (subkind == kLaserUnit) record->laserNotified = true;
    else if (subkind == kFuserUnit) record->fuserNotified = true;
    if (!IsKind(kind)) return;
    if (subkind == kStatusKind) MarkSent(&record->kinds[kind], kinds[kind], time);
    else if (consumable) MarkSent(&record->consumables[subkind][colour], kinds[kind], time);
    else if (subkind == kDrum) MarkSent(&record->drums[colour], kinds[kind], time);
  }
}

}  // namespace alertcore
