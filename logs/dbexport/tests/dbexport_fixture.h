// dbexport run as a real process of a private installation: the template and the logs are
// files of its user folder, standard input is given text, and what the program says is kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/program_installation.h"

namespace dbexport_test {

struct RunResult {
  int code = -1;  // -1000 when the program did not end within a minute
  std::string out;
  std::string err;
};

// A template whose framing lines suit SQLite (and any standard SQL database).
inline std::string SqliteTemplateEntry(const std::string& input, const std::string& output,
                                       const std::string& table, const std::string& device_type) {
  return "<Template>\n"
         "<InFile>\n" + input + "\n"
         "<OutFile>\n" + output + "\n"
         "<DeviceType>\n" + device_type + "\n"
         "<DatabaseName>\ntally\n"
         "<DatabaseDescription>\n-- database %s\n"
         "<TableName>\n" + table + "\n"
         "<TableDescription>\n"
         "CREATE TABLE IF NOT EXISTS %s (Device TEXT, Page_Count__Total INTEGER, Note TEXT, Printed TEXT);\n"
         "<FieldTable>\nPrinter Name,Device\n"
         "<FieldName>\nDevice\nPage_Count__Total,2\nNote\nPrinted,3\n"
         "<RecordsHeader>\nINSERT INTO %s (\n"
         "<RecordsFooter>\n);\n"
         "</Template>\n";
}

class DbexportRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.ok()); }

  std::string User(const std::string& name) const { return installation_.UserFolder() + name; }
  void WriteUser(const std::string& name, const std::string& text) const {
    std::ofstream(User(name), std::ios::binary) << text;
  }
  std::optional<std::string> ReadUser(const std::string& name) const {
    if (!std::filesystem::exists(User(name))) return std::nullopt;
    return testsupport::ChildProcess::ReadAll(User(name));
  }

  // Starts the program; its standard input holds input.
  std::unique_ptr<testsupport::ChildProcess> Start(const std::vector<std::string>& args,
                                                   const std::string& input = "") {
    const std::string base = installation_.folder() + "run-" + std::to_string(++runs_);
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::vector<std::string> all = {installation_.folder() + "dbexport"};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<testsupport::ChildProcess>(all, base, base + ".in");
  }

  static RunResult Finish(testsupport::ChildProcess* program) {
    RunResult result;
    if (!program->started() || !program->Wait(60000)) {
      result.code = -1000;
      return result;
    }
    result.code = program->exit_code();
    result.out = program->Output();
    result.err = program->Errors();
    return result;
  }

  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return Finish(Start(args, input).get());
  }

  testsupport::ProgramInstallation installation_;
  int runs_ = 0;
};

}  // namespace dbexport_test
