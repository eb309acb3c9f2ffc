// Replacing poll answers from the installation's "Red3_Debug.ini" (section [UpdateRecord],
// key = position, value = answer text or "NoSuch"), for reproducing device answers.
#pragma once

#include "rosterlib/snmp_value_set.h"

void ApplyDebugOverrides(SnmpValueSet* set);
