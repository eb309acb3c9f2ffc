#include "rewinding_reorder.h"

#include "log_file.h"

namespace keysort_reference {

namespace {

using keysort::KeyColumns;
using keysort::LOGLogFile;

// Rewinds the log and reads it from its start for a record whose keys match the given one;
// that record is then the log's current record.
bool FindMatch(LOGLogFile* log, const std::string& other, const KeyColumns& keys) {
  if (!log->Rewind()) return false;
  while (log->ReadRecord()) {
    if (keysort::KeysMatch(log->CopyRecord(), other, keys)) return true;
  }
  return false;
}

}  // namespace

bool RewindingReorder(std::FILE* old_file, std::FILE* new_file, const KeyColumns& keys,
                      std::string* output) {
  output->clear();
  LOGLogFile old_log(old_file, nullptr);
  LOGLogFile new_log(new_file, nullptr);
  if (!old_log.ReadRecord()) return false;
  output->append(old_log.CopyRecord());
  while (old_log.ReadRecord()) {
    std::string record(old_log.CopyRecord());
    if (!keysort::HasKey(record, keys)) continue;
    if (FindMatch(&new_log, record, keys)) output->append(new_log.CopyRecord());
  }
  if (!new_log.Rewind() || !new_log.ReadRecord()) return true;  // no header: no second pass
  while (new_log.ReadRecord()) {
    std::string record(new_log.CopyRecord());
    if (!keysort::HasKey(record, keys)) continue;
    if (!FindMatch(&old_log, record, keys)) output->append(record);
  }
  return true;
}

}  // namespace keysort_reference
