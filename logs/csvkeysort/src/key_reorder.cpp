#include "key_reorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/user_folder.h"
#include "csvkeysort/exit_codes.h"
#include "key_index.h"
#include "log_file.h"
#include "platform/replace_file.h"
#include "record_store.h"

namespace keysort {

namespace {

// How many records ahead a search announces its table slot.
constexpr size_t kPrefetchDistance = 16;

// The second column, when the command line names no key.
const KeyColumns kDefaultKeys = {1};

std::string ResolvedPath(const std::string& name) {
  char path[1024] = {};
  Get_UserFolder().ResolvePath(name.c_str(), path, sizeof path);
  return path;
}

// A log opened through the user folder, closed when it goes.
struct LogFile {
  explicit LogFile(const std::string& name) : file(Get_UserFolder().Open(name.c_str(), "rb")) {}
  ~LogFile() { Close(); }
  void Close() {
    UserFolder::Close(file);
    file = nullptr;
  }
  size_t Size() const {
    struct stat st;
    return file != nullptr && fstat(fileno(file), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  }
  std::FILE* file;
};

void SayCannotOpen(std::FILE* messages, const std::string& name) {
  std::fprintf(messages, "File cannont open : %s\n", name.c_str());
}

void SayUsage(std::FILE* messages) {
  std::fprintf(messages, "Too few argments.\n");
  std::fprintf(messages, "Usage : csvkeysort [Old Log FileName] [New Log FileName] [Output Filename] "
                         "-k [describe key column indexs..for example 1 2 4 ] \n");
  std::fprintf(messages, "Key column number is start at 1.\n");
}

// Every record of the log into the store, header first. The records that could not be
// read and were passed over.
size_t LoadRecords(const LogFile& log, std::FILE* messages, RecordStore* store) {
  store->Reserve(log.Size());
  LOGLogFile reader(log.file, messages);
  while (reader.ReadRecord()) store->Add(reader.CopyRecord());
  return reader.passedOver();
}

// Done, or done with records passed over: never a plain success that hides them.
int DoneExitCode(size_t passed_over) { return passed_over == 0 ? kExitDone : kExitRecordsPassedOver; }

void SayKeyless(std::FILE* messages, std::string_view record) {
  while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.remove_suffix(1);
  std::fprintf(messages, "Record without a key is passed over.\nLINE:%.*s\n",
               static_cast<int>(record.size()), record.data());
}

// The new log unchanged, when there is no old log to follow.
int CopyNewLog(const std::vector<std::string>& args, std::FILE* messages) {
  LogFile new_log(args[1]);
  if (new_log.file == nullptr) {
    SayCannotOpen(messages, args[1]);
    return kExitNewLogUnreadable;
  }
  plat::ReplacingFileWriter output(ResolvedPath(args[2]));
  if (!output.ok()) {
    SayCannotOpen(messages, args[2]);
    return kExitOutputFailed;
  }
  LOGLogFile reader(new_log.file, messages);
  while (reader.ReadRecord()) output.Write(reader.CopyRecord().data(), reader.CopyRecord().size());
  if (!output.Commit()) {
    SayCannotOpen(messages, args[2]);
    return kExitOutputFailed;
  }
  return DoneExitCode(reader.passedOver());
}

// Searches the index for every record after the header that has a key, and hands the record
// and its match to visit; a record without a key is said and passed over.
template <class Visit>
void SearchEachKeyedRecord(const RecordStore& records, const KeyIndex& searched,
                           const KeyColumns& keys, std::FILE* messages, Visit visit) {
  for (size_t i = 1; i < records.size(); ++i) {
    if (i + kPrefetchDistance < records.size()) searched.Prefetch(records[i + kPrefetchDistance]);
    std::string_view record = records[i];
    if (!HasKey(record, keys)) {
      SayKeyless(messages, record);
      continue;
    }
    visit(record, searched.FindMatch(record));
  }
}

// The two passes over logs held in memory; old[0] is the header already written.
void WriteInKeyOrder(const RecordStore& old_records, const RecordStore& new_records,
                     const KeyColumns& keys, std::FILE* messages,
                     plat::ReplacingFileWriter* output) {
  if (keys.empty()) return;  // no record can have a key
  // Each old record in its order: the first new record with its key.
  SearchEachKeyedRecord(old_records, KeyIndex(new_records, keys), keys, messages,
                        [&](std::string_view, std::optional<size_t> match) {
                          if (match) output->Write(new_records[*match].data(), new_records[*match].size());
                        });
  // Then the new records whose key the old log does not have.
  SearchEachKeyedRecord(new_records, KeyIndex(old_records, keys), keys, messages,
                        [&](std::string_view record, std::optional<size_t> match) {
                          if (!match) output->Write(record.data(), record.size());
                        });
}

}  // namespace

KeyColumns ParseKeyColumns(const std::vector<std::string>& numbers, std::FILE* messages) {
  KeyColumns keys;
  for (const std::string& word : numbers) {
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str()) {
      if (messages != nullptr) std::fprintf(messages, "Cannot scan key column:%s\n", word.c_str());
      break;
    }
    if (number < 1) {
      if (messages != nullptr) std::fprintf(messages, "Wrong key index:%ld\n", number);
      break;
    }
    keys.push_back(number > INT_MAX ? INT_MAX - 1 : static_cast<int>(number - 1));
  }
  return keys;
}

int RunKeyReorder(const std::vector<std::string>& args, std::FILE* messages) {
  if (args.size() < 3) {
    for (const std::string& arg : args) {
      if (arg == "-ver") {
        std::fprintf(messages, "%s\n", kVersion);
        return kExitDone;
      }
    }
    SayUsage(messages);
    return kExitUsage;
  }
  LogFile old_log(args[0]);
  if (old_log.file == nullptr) return CopyNewLog(args, messages);
  LogFile new_log(args[1]);
  if (new_log.file == nullptr) {
    SayCannotOpen(messages, args[1]);
    return kExitNewLogUnreadable;
  }
  const std::string output_path = ResolvedPath(args[2]);
  auto output = std::make_unique<plat::ReplacingFileWriter>(output_path);
  if (!output->ok()) {
    SayCannotOpen(messages, args[2]);
    return kExitOutputFailed;
  }

  KeyColumns keys = kDefaultKeys;
  if (args.size() >= 5) {
    if (args[3].rfind("-k", 0) != 0) {
      std::fprintf(messages, "You must add -k option to pointout the key column. \n");
      old_log.Close();  // nothing is read: the run ends without a header
      new_log.Close();
    } else {
      keys = ParseKeyColumns(std::vector<std::string>(args.begin() + 4, args.end()), messages);
    }
  }

  RecordStore old_records, new_records;
  size_t passed_over = LoadRecords(old_log, messages, &old_records);
  if (old_records.empty()) {
    std::fprintf(messages, "Format of Input LogFile is not correct. \n");
    std::fprintf(messages, "Output File is not Created.\n");
    output.reset();  // the new file is dropped; an earlier one of that name goes too
    unlink(output_path.c_str());
    return kExitNoHeader;
  }
  output->Write(old_records[0].data(), old_records[0].size());
  passed_over += LoadRecords(new_log, messages, &new_records);
  WriteInKeyOrder(old_records, new_records, keys, messages, output.get());
  if (!output->Commit()) {
    SayCannotOpen(messages, args[2]);
    return kExitOutputFailed;
  }
  return DoneExitCode(passed_over);
}

}  // namespace keysort
