// dbexport run as a real process of a fresh installation: the template and the logs are
// files of its user folder, standard input is given text, and what the program says is kept.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_installation.h"

extern char** environ;

namespace dbexport_test {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  void SetUp() override {
    ASSERT_TRUE(installation_.ok());
    std::filesystem::create_directories(installation_.UserFolder());
  }

  std::string User(const std::string& name) const { return installation_.UserFolder() + name; }
  void WriteUser(const std::string& name, const std::string& text) const {
    std::ofstream(User(name), std::ios::binary) << text;
  }
  std::optional<std::string> ReadUser(const std::string& name) const {
    if (!std::filesystem::exists(User(name))) return std::nullopt;
    return ReadWhole(User(name));
  }

  // Starts the program; its standard input holds input.
  pid_t Start(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string base = installation_.folder() + "run-" + std::to_string(++runs_);
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::vector<std::string> all = {installation_.folder() + "dbexport"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (base + ".in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits for the program started last; -1000 when it did not end within a minute.
  RunResult Finish(pid_t pid) {
    RunResult result;
    const std::string base = installation_.folder() + "run-" + std::to_string(runs_);
    for (int i = 0; i < 6000 && pid > 0; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadWhole(base + ".out");
        result.err = ReadWhole(base + ".err");
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    result.code = -1000;
    return result;
  }

  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return Finish(Start(args, input));
  }

  plat::TestInstallation installation_;
  int runs_ = 0;
};

}  // namespace dbexport_test
