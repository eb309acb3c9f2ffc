/*
 * Stands in for device collection: both functions answer from one function-static object, whose
 * target and count persist between tests until something resets them.
 */
#include "fake_collector.h"

#include "log_collector.h"

namespace ledger_test {

FakeCollection& Fake() {
  static FakeCollection fake;
  return fake;
}

}  // namespace ledger_test

namespace jobledger {

int BindSnmpManager() { return ledger_test::Fake().bindResult; }

int CollectDeviceLog(const CollectTarget& target, CollectedLog* log) {
  ++ledger_test::Fake().collections;
  ledger_test::Fake().target = target;
  *log = ledger_test::Fake().record;
  return 0;
}

}  // namespace jobledger
