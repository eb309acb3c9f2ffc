// The command lines of a write run turned into requests: each line's group in the send
// order, its request entry and the flags that change how its result is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "common/maker_identity.h"
#include "engine_context.h"
#include "parameter_line.h"
#include "snmpbroker/snmpbroker.h"

namespace paramtool {

enum SendGroup { kGroupAlone = 0, kGroupFirst = 1, kGroupLast = 2, kGroupNotSent = 3 };

struct SetItem {
  ParameterLine line;
  int group = kGroupNotSent;
  OidMessEntry entry = {};
  int32_t kind = 0;
  bool wait = false;              // pause 8000 ms after the device accepted it
  bool noAnswerAccepted = false;  // no answer counts as accepted
  bool sent = false;
  int32_t result = 0;
};

// The guard object that the device checks before it accepts settings of value kind 6, and
// the number every such request carries in it.
inline constexpr const char* kGuardOid = kPrintServerGuardOid;
inline constexpr int32_t kGuardNumber = kPrintServerGuardNumber;
OidMessEntry MakeGuardEntry();

// Objects after whose acceptance the device needs a pause, and objects whose write is
// accepted without an answer (the device restarts its network before it answers).
bool IsWaitOid(const char* oid);
bool IsNoAnswerAcceptedOid(const char* oid);

struct SendOrder {
  bool resourceList = true;
  std::vector<int32_t> pageIds;
  std::vector<int32_t> sendFirst;
  std::vector<int32_t> sendLast;
};

// false when a line carries a mode other than 8 and 9: nothing may be sent then.
bool BuildSetItems(const EngineContext& context, const std::vector<ParameterLine>& lines,
                   const SendOrder& order, std::vector<SetItem>* items);

}  // namespace paramtool
