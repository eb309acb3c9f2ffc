// Runs the key reorder in this process on logs written to a private folder (absolute names
// bypass the user folder), and reads back the output and what was said on standard output.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "key_reorder.h"

namespace keysort_test {

struct RunResult {
  int code = -1;
  std::optional<std::string> output;  // none when the output file does not exist
  std::string said;                   // the program's messages
};

class ReorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "csvkeysort-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + name; }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::optional<std::string> Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // old/new: the logs' texts, none for a log that does not exist. tail: the arguments after
  // the three file names.
  RunResult Run(const std::optional<std::string>& old_text, const std::optional<std::string>& new_text,
                const std::vector<std::string>& tail) {
    std::filesystem::remove(Path("old.log"));
    std::filesystem::remove(Path("new.log"));
    std::filesystem::remove(Path("out.log"));
    if (old_text) Write("old.log", *old_text);
    if (new_text) Write("new.log", *new_text);
    std::vector<std::string> args = {Path("old.log"), Path("new.log"), Path("out.log")};
    args.insert(args.end(), tail.begin(), tail.end());
    return RunArgs(args);
  }

  RunResult RunArgs(const std::vector<std::string>& args) {
    RunResult result;
    char* said = nullptr;
    size_t said_size = 0;
    std::FILE* messages = open_memstream(&said, &said_size);
    result.code = keysort::RunKeyReorder(args, messages);
    std::fclose(messages);
    result.said.assign(said, said_size);
    free(said);
    result.output = Read("out.log");
    return result;
  }

  std::string folder_;
};

}  // namespace keysort_test
