// The collection the core tests hand to LogDevice::Collect in place of SNMP: it answers with
// the record a test sets.
#pragma once

#include "collected_log.h"

namespace ledger_test {

struct FakeCollection {
  int bindResult = 0;               // what BindSnmpManager answers
  jobledger::CollectedLog record;   // what CollectDeviceLog hands back
  jobledger::CollectTarget target;  // the target of the last collection
  int collections = 0;
};

FakeCollection& Fake();

}  // namespace ledger_test
