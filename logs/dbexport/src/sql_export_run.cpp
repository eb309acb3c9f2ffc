/*
 * Runs the whole export: modes, single-instance lock, options, template, then one pass over the
 * template's entries in file order. ConvertEntry turns an entry's log into a script, MailScript
 * sends it, and in mail mode the log run's progress block is marked afterwards. A failure before
 * the loop ends the run, except a mail library that does not load; a failure inside it concerns
 * one entry and the loop goes on. RunStatus prints each failure, and the first code it gets
 * becomes the exit code.
 */
#include "sql_export_run.h"

#include <unistd.h>

#include "common/locks.h"
#include "common/program_start.h"
#include "common/user_folder.h"
#include "data_line_reader.h"
#include "entry_rules.h"
#include "exit_codes.h"
#include "export_options.h"
#include "log_run_mark.h"
#include "mail_library.h"
#include "result_mail.h"
#include "script_output.h"
#include "statement_writer.h"
#include "template_loader.h"

namespace sqlexport {

namespace {

// The run's exit code: the first failure met.
class RunStatus {
 public:
  explicit RunStatus(std::FILE* messages) : messages_(messages) {}
  void Fail(int code, const std::string& what) {
    // Later failures are still printed but do not change the code: a missing log followed by an
    // unsent mail ends with kExitInputMissing.
    if (code_ == kExitDone) code_ = code;
    if (messages_ != nullptr) std::fprintf(messages_, "dbexport: %s\n", what.c_str());
  }
  int code() const { return code_; }
  std::FILE* messages() const { return messages_; }

 private:
  std::FILE* messages_;
  int code_ = kExitDone;
};

// The single-instance lock, held for the run.
class InstanceLock {
 public:
  // Two separate answers: failed means the lock could not be made, busy that another run has it.
  // RunSqlExport treats only the first as an error.
  InstanceLock() { failed_ = Create_GlobalMutex(&handle_, kInstanceLock, &busy_) != 0; }
  ~InstanceLock() { Release_GlobalMutex(&handle_); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  bool failed() const { return failed_; }
  bool busy() const { return busy_; }

 private:
  LockHandle handle_ = nullptr;
  bool busy_ = false;
  bool failed_ = false;
};

std::string UserPath(const std::string& name) {
  char path[1024] = {};
  Get_UserFolder().ResolvePath(name.c_str(), path, sizeof path);
  return path;
}

enum class EntryResult {
  kSkipped,     // left out by the maintenance rule: neither converted nor mailed
  kWritten,     // this run wrote the entry's script
  kNotWritten,  // no script of this run (no input, no statement, a failure)
};

// Converts one entry's log into its script with the generator its input calls for.
EntryResult ConvertEntry(const SqlTemplate& entry, const SqlTemplateList& list, size_t index,
                         const ExportOptions& options, RunStatus* status) {
  // Worked out before the log is opened, because it also decides whether a missing log is
  // reported.
  const bool skipped = IsEntrySkipped(entry.output_file, options.option_o, options.option_z);
  const std::string input_name = entry.input_file.value_or(std::string());
  std::FILE* input = entry.input_file ? Get_UserFolder().Open(input_name.c_str(), "r") : nullptr;
  // A skipped entry whose log is missing gives kNotWritten without a message, not kSkipped, so in
  // mail mode the phase is still marked for it.
  if (input == nullptr) {
    if (!skipped) status->Fail(kExitInputMissing, "the log \"" + input_name + "\" cannot be opened");
    return EntryResult::kNotWritten;
  }
  // Closes the log on every return from here on. It is declared before the reader that uses the
  // file, so it is destroyed after it.
  struct InputCloser {
    std::FILE* file;
    ~InputCloser() { UserFolder::Close(file); }
  } closer{input};
  if (skipped) return EntryResult::kSkipped;

  const Generator generator = ChooseGenerator(entry, ReadFirstLine(input));
  if (generator == Generator::kNone) return EntryResult::kNotWritten;
  const std::string& output_name = *entry.output_file;
  const std::string output_path = UserPath(output_name);
  ScriptFile script(output_path);
  if (!script.ok()) {
    status->Fail(kExitScriptNotWritten, "the script \"" + output_name + "\" cannot be created");
    return EntryResult::kNotWritten;
  }
  ConversionReport report(status->messages(), input_name);
  DataLineReader reader(input, &report);
  const int written =
      generator == Generator::kPartial
          ? WritePartialInsertStatements(&reader, &script, list, index, options.table_lines, &report)
          : WriteInsertStatements(&reader, &script, list, index, options.table_lines, &report);
  // Any result but 0 means there is nothing to commit. Leaving out Commit alone would keep an
  // earlier script under this name, and that could be taken for the result of this run.
  if (written != 0) {
    unlink(output_path.c_str());  // no statement: no script, not even one of an earlier run
    return EntryResult::kNotWritten;
  }
  if (!script.Commit()) {
    status->Fail(kExitScriptNotWritten, "the script \"" + output_name + "\" cannot be written");
    return EntryResult::kNotWritten;
  }
  return EntryResult::kWritten;
}

void MailScript(const ExportOptions& options, const MailLibrary& library, const SqlTemplate& entry,
                RunStatus* status) {
  const std::string& name = *entry.output_file;
  switch (SendResultMail(options, library, name, entry.device_type)) {
    case MailOutcome::kSent:
      return;
    case MailOutcome::kServerCheckFailed:
      status->Fail(kExitServerCheck, "the mail server check failed; \"" + name + "\" is not mailed");
      return;
    case MailOutcome::kNothingToSend:
    case MailOutcome::kNotSent:
      status->Fail(kExitMailNotSent, "\"" + name + "\" could not be mailed");
      return;
  }
}

}  // namespace

int RunSqlExport(const std::vector<std::string>& args, const RunStreams& streams) {
  ExportOptions options = ReadModes(args);
  // Answered before the lock is made, so "-ver" works while another run is busy.
  if (options.version) {
    std::fputs(kVersion, streams.output);
    std::fflush(streams.output);
    return kExitDone;
  }
  RunStatus status(streams.messages);
  // Lives until the function returns, so the lock covers conversion, mailing and marking alike.
  InstanceLock instance;
  if (instance.failed()) {
    status.Fail(kExitInstanceLock, "the single-instance lock cannot be made");
    return status.code();
  }
  // Leaves with the success code and without a message; nothing has been read or written by then.
  if (instance.busy()) return kExitDone;  // another run is at work

  std::string error;
  // Adds to the options ReadModes returned, so the modes found in the first pass are kept. Input
  // is read only now, after the lock is held.
  if (!ReadOptions(args, streams.input, &options, &error)) {
    status.Fail(kExitCommandLine, error);
    return status.code();
  }
  for (const std::string& argument : options.unknown) {
    std::fprintf(streams.messages, "dbexport: unknown option %s ignored\n", argument.c_str());
  }
  SqlTemplateList templates;
  if (LoadSqlTemplates(options.template_path, &templates) != 0) {
    status.Fail(kExitTemplate, "the template " + common::UserFolderPathOf(options.template_path) +
                                   " cannot be read");
    return status.code();
  }
  Get_UserFolder().MakeFolder(kScriptFolder);  // a folder that exists already is fine
  MailLibrary mail;
  // Not fatal: the scripts are still written and the phase still marked. The loop asks
  // mail.bound() before it mails, and the exit code tells of the failure.
  if (options.mail && !mail.Bind(options.full_mail)) {
    status.Fail(kExitMailLibrary, "the mail library cannot be loaded; no script is mailed");
  }
  const LogRunNames log_run = LogRunNamesFor(options.product);

  for (size_t i = 0; i < templates.Count(); ++i) {
    const SqlTemplate& entry = *templates.Entry(i);
    const EntryResult result = ConvertEntry(entry, templates, i, options, &status);
    // Without "-m" the progress block is not touched at all; with it, a skipped entry is passed
    // over.
    if (result == EntryResult::kSkipped || !options.mail) continue;
    if (result == EntryResult::kWritten && mail.bound()) MailScript(options, mail, entry, &status);
    // Runs for each entry that was not skipped, whether or not a script was written or mailed: of
    // three entries with one skipped, the phase is marked twice. Each call may wait for a log run
    // to end.
    MarkSqlPhaseFinished(log_run);
  }
  return status.code();
}

}  // namespace sqlexport
