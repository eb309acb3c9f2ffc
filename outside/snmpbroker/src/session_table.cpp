// Process-wide table of open sessions. Handles are small positive numbers rather than
// pointers so that a stale or foreign handle is refused instead of followed.
#include "broker_session.h"

#include <unordered_map>

namespace snmpbroker {
namespace {

struct SessionTable {
    std::mutex mutex;
    std::unordered_map<int32_t, SessionPtr> sessions;
    int32_t lastHandle = 0;
};

SessionTable& Table() {
    static SessionTable table;
    return table;
}

}  // namespace

int32_t RegisterSession(SessionPtr session) {
    SessionTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    do {
        table.lastHandle = table.lastHandle == INT32_MAX ? 1 : table.lastHandle + 1;
    } while (table.sessions.count(table.lastHandle) != 0);
    table.sessions.emplace(table.lastHandle, std::move(session));
    return table.lastHandle;
}

SessionPtr FindSession(int32_t handle) {
    SessionTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.sessions.find(handle);
    return found == table.sessions.end() ? nullptr : found->second;
}

bool ForgetSession(int32_t handle) {
    SessionTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.sessions.erase(handle) != 0;
}

}  // namespace snmpbroker
