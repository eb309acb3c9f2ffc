// The three trace libraries as the debug-trace wrapper uses them: loaded by name from the
// program folder, bound by export name, writing only while PELORIN_TRACE_DIR is set.
#include "testsupport/stage_library.h"
#include "tracelog_api.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ExportedNames;
using testsupport::StageLibrary;

namespace fs = std::filesystem;

// Loads tracelog, traceout and traceoutw through StageLibrary, binds their entry points by name
// and compares return values and log files with what was written. The fixture points
// PELORIN_TRACE_DIR at a folder of its own; a test opens a channel, writes to it and reads the
// channel's .log file back through ReadLines. TextOf and LevelOf take a stamped record apart,
// while the hex rows of a dump carry no stamp and are compared as raw lines. The Call helpers
// build the va_list that the old-style entry points expect. A channel accepts writes only while it
// is open, so the order of open, write and close matters throughout.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  // A missing file leaves the stream failed, so the result is an empty vector; the tests that
  // index lines assert the size first.
  std::ifstream input(path, std::ios::binary);
  for (std::string line; std::getline(input, line);) lines.push_back(line);
  return lines;
}

// The stamp every record starts with; group 1 is the level, group 2 the text.
const std::regex kRecord(
    R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+:\d+\] (ERROR|TRACE|DUMP|0x[0-9A-F]{8}) ?(.*)$)");

// A line that does not match comes back inside a marker, so a failed comparison prints the
// offending line.
std::string TextOf(const std::string& line) {
  std::smatch match;
  return std::regex_match(line, match, kRecord) ? match[2].str() : "<no record: " + line + ">";
}

std::string LevelOf(const std::string& line) {
  std::smatch match;
  return std::regex_match(line, match, kRecord) ? match[1].str() : "<no record>";
}

// A null format may be passed too: it goes on to the library with an empty argument list, which is
// how the refusal of null is tested.
int CallTraceWrite(TraceOutTraceWriteFn write, const char* name, unsigned int flags,
                   const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = write(name, flags, format, arguments);
  va_end(arguments);
  return result;
}

// The format and its arguments make only the caption; data and size are handed on as they are.
int CallDumpWrite(TraceOutDumpWriteFn write, const char* name, const void* data, size_t size,
                  const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = write(name, data, size, format, arguments);
  va_end(arguments);
  return result;
}

int CallTraceWriteW(TraceOutWTraceWriteFn write, const char16_t* name, unsigned int flags,
                    const char16_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = write(name, flags, format, arguments);
  va_end(arguments);
  return result;
}

class TraceLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders; the
    // removal below clears what an earlier run with the same id left.
    folder_ = fs::temp_directory_path() / ("trace_test_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    setenv("PELORIN_TRACE_DIR", folder_.c_str(), 1);  // created by the first open
  }
  void TearDown() override {
    unsetenv("PELORIN_TRACE_DIR");
    fs::remove_all(folder_);
  }

  fs::path folder_;
};

TEST_F(TraceLibraries, EachExportsExactlyItsEntryPoints) {
  const std::set<std::string> oldStyle = {"DebugOpen", "DebugClose", "TraceWrite", "DumpWrite"};
  const std::set<std::string> newStyle = {"OpenA",  "CloseA",      "TraceWriteA", "DumpWriteA",
                                          "OpenW",  "CloseW",      "TraceWriteW", "DumpWriteW"};
  for (const auto& [name, expected] : {std::pair{"tracelog", newStyle},
                                       std::pair{"traceout", oldStyle},
                                       std::pair{"traceoutw", oldStyle}}) {
    SCOPED_TRACE(name);
    StageLibrary library(name);
    ASSERT_TRUE(library.Loaded()) << dlerror();
    // Comparing whole sets catches an additional export as well as a missing one.
    EXPECT_EQ(ExportedNames(library.Path()), expected);
    for (const auto& entry : expected) EXPECT_NE(library.Bind<void*>(entry.c_str()), nullptr);
    // This is the mangled name of tracelog::TraceSink::Instance(), an internal function that must
    // not be found from outside.
    EXPECT_EQ(library.Bind<void*>("_ZN8tracelog9TraceSink8InstanceEv"), nullptr);
  }
}

TEST_F(TraceLibraries, NothingIsWrittenWithoutTheTraceFolder) {
  // Undoes the setting made by SetUp, before either library is loaded.
  unsetenv("PELORIN_TRACE_DIR");
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto write = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");
  auto close = library.Bind<TraceLogCloseAFn>("CloseA");
  StageLibrary old("traceout");
  auto debugOpen = old.Bind<TraceOutDebugOpenFn>("DebugOpen");
  auto debugWrite = old.Bind<TraceOutTraceWriteFn>("TraceWrite");

  EXPECT_EQ(open("RED3"), 0);
  EXPECT_EQ(write("RED3", TRACE_LEVEL_ERROR, "lost"), 0);
  EXPECT_EQ(close("RED3"), 0);
  EXPECT_EQ(debugOpen("V3URO"), 0);
  EXPECT_EQ(CallTraceWrite(debugWrite, "V3URO", TRACE_LEVEL_TRACE, "%s", "lost"), 0);
  // Opening would otherwise create the folder, so its absence shows that the refused opens left
  // nothing on disk.
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(TraceLibraries, NewStyleWritesFinishedLinesWhileOpen) {
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto close = library.Bind<TraceLogCloseAFn>("CloseA");
  auto write = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");

  EXPECT_EQ(write("V3URO", TRACE_LEVEL_TRACE, "before open"), 0);
  ASSERT_EQ(open("V3URO"), 1);
  // Both trailing newlines are dropped, so one call gives one record; the tab inside the text
  // stays.
  EXPECT_EQ(write("V3URO", TRACE_LEVEL_ERROR, "job.cpp(10)\tfailed [3]\n\n"), 1);
  EXPECT_EQ(write("V3URO", TRACE_LEVEL_TRACE, "job.cpp(11)\tgoing on"), 1);
  // Flags that are no known level are shown as eight hex digits: 0x1234 becomes 0x00001234.
  EXPECT_EQ(write("V3URO", 0x1234, "other flags"), 1);
  EXPECT_EQ(write("OTHER", TRACE_LEVEL_TRACE, "unopened channel"), 0);
  EXPECT_EQ(write("V3URO", TRACE_LEVEL_TRACE, nullptr), 0);
  EXPECT_EQ(write(nullptr, TRACE_LEVEL_TRACE, "x"), 0);
  EXPECT_EQ(close("V3URO"), 1);
  EXPECT_EQ(write("V3URO", TRACE_LEVEL_TRACE, "after close"), 0);
  EXPECT_EQ(close("V3URO"), 0);
  EXPECT_EQ(open(nullptr), 0);

  const auto lines = ReadLines(folder_ / "V3URO.log");
  // Only the three writes that returned 1 left a line; the refused ones add nothing.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(LevelOf(lines[0]), "ERROR");
  EXPECT_EQ(TextOf(lines[0]), "job.cpp(10)\tfailed [3]");
  EXPECT_EQ(LevelOf(lines[1]), "TRACE");
  EXPECT_EQ(TextOf(lines[1]), "job.cpp(11)\tgoing on");
  EXPECT_EQ(LevelOf(lines[2]), "0x00001234");
  EXPECT_FALSE(fs::exists(folder_ / "OTHER.log"));
}

TEST_F(TraceLibraries, ChannelIsKnownByFiveCharactersAndCountsItsOpens) {
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto close = library.Bind<TraceLogCloseAFn>("CloseA");
  auto write = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");

  // The wrapper opens with the caller's whole name and later writes with its first five.
  ASSERT_EQ(open("ABCDEFGH"), 1);
  // Both names shorten to "ABCDE", so this second open raises the channel's count to 2. The first
  // close leaves 1 and writing still works, even as "ABCDEXYZ"; the second close brings it to 0
  // and the next write is refused.
  ASSERT_EQ(open("ABCDE"), 1);
  EXPECT_EQ(write("ABCDE", TRACE_LEVEL_TRACE, "one"), 1);
  EXPECT_EQ(close("ABCDE"), 1);
  EXPECT_EQ(write("ABCDEXYZ", TRACE_LEVEL_TRACE, "two, still open"), 1);
  EXPECT_EQ(close("ABCDE"), 1);
  EXPECT_EQ(write("ABCDE", TRACE_LEVEL_TRACE, "three, closed"), 0);
  EXPECT_EQ(close("ABCDE"), 0);

  const auto lines = ReadLines(folder_ / "ABCDE.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(TextOf(lines[1]), "two, still open");
}

TEST_F(TraceLibraries, SixteenBitEntryPointsWriteUtf8IntoTheSameChannel) {
  StageLibrary library("tracelog");
  auto openW = library.Bind<TraceLogOpenWFn>("OpenW");
  auto closeW = library.Bind<TraceLogCloseWFn>("CloseW");
  auto writeW = library.Bind<TraceLogTraceWriteWFn>("TraceWriteW");
  auto writeA = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");
  auto dumpW = library.Bind<TraceLogDumpWriteWFn>("DumpWriteW");

  // This one open serves both widths: the 8-bit TraceWriteA below writes to the channel without an
  // OpenA.
  ASSERT_EQ(openW(u"RED3"), 1);
  EXPECT_EQ(writeW(u"RED3", TRACE_LEVEL_TRACE, u"Gr\u00fc\u00dfe \u65e5\u672c\n"), 1);
  EXPECT_EQ(writeA("RED3", TRACE_LEVEL_TRACE, "8-bit line"), 1);
  const unsigned char bytes[3] = {1, 2, 3};
  EXPECT_EQ(dumpW(u"RED3", bytes, 3, u"\u00e4 caption"), 1);
  EXPECT_EQ(closeW(u"RED3"), 1);

  const auto lines = ReadLines(folder_ / "RED3.log");
  // Two text records, the caption of the dump and one hex row for its three bytes.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(TextOf(lines[0]), "Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(TextOf(lines[1]), "8-bit line");
  EXPECT_EQ(TextOf(lines[2]), "\xc3\xa4 caption (3 bytes)");
}

TEST_F(TraceLibraries, DumpShowsTheBytesInHex) {
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto dump = library.Bind<TraceLogDumpWriteAFn>("DumpWriteA");
  ASSERT_EQ(open("DUMP1"), 1);
  // The literal is split after \xff because a hex escape would take the following digits as its
  // own. The data is 6 + 4 + 10 = 20 bytes.
  const std::string data = "GIF89a\x01\x02\x7f\xff" "0123456789";
  EXPECT_EQ(dump("DUMP1", data.data(), data.size(), "picture head\n"), 1);
  EXPECT_EQ(dump("DUMP1", nullptr, 4, "no data"), 0);
  EXPECT_EQ(dump("DUMP1", data.data(), 4, nullptr), 0);

  const auto lines = ReadLines(folder_ / "DUMP1.log");
  // A row holds 16 bytes, so 20 bytes need two rows after the caption record.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(LevelOf(lines[0]), "DUMP");
  EXPECT_EQ(TextOf(lines[0]), "picture head (20 bytes)");
  // Bytes without a printable ASCII character, here 01 02 7f ff, appear as dots in the text
  // column.
  EXPECT_EQ(lines[1],
            "    0000  47 49 46 38 39 61 01 02 7f ff 30 31 32 33 34 35  |GIF89a....012345|");
  // The offset is in hex, 0010 being byte 16; blanks stand in for the twelve absent bytes so that
  // the text column stays aligned.
  EXPECT_EQ(lines[2],
            "    0010  36 37 38 39                                      |6789|");
}

TEST_F(TraceLibraries, OldStyleFormatsTheArgumentList) {
  StageLibrary library("traceout");
  auto open = library.Bind<TraceOutDebugOpenFn>("DebugOpen");
  auto close = library.Bind<TraceOutDebugCloseFn>("DebugClose");
  auto write = library.Bind<TraceOutTraceWriteFn>("TraceWrite");
  auto dump = library.Bind<TraceOutDumpWriteFn>("DumpWrite");

  ASSERT_EQ(open("V3URO"), 1);
  EXPECT_EQ(CallTraceWrite(write, "V3URO", TRACE_LEVEL_ERROR,
                           "%s(%d)\tSMTPPassWord Decrypt Error! nRet[%d] InputBuf[%s]\n",
                           "logsettings.cpp", 120, -3, "00ff"),
            1);
  const std::string longText(2000, 'z');
  // A text that is too long still counts as written: the call returns 1 and the record keeps the
  // first 1023 characters, the stamp not counted.
  EXPECT_EQ(CallTraceWrite(write, "V3URO", TRACE_LEVEL_TRACE, "%s", longText.c_str()), 1);
  const unsigned char bytes[2] = {0xAB, 0xCD};
  // The caption is formatted first and the byte count added after it, giving "record 7 of list (2
  // bytes)".
  EXPECT_EQ(CallDumpWrite(dump, "V3URO", bytes, 2, "record %d of %s", 7, "list"), 1);
  EXPECT_EQ(CallTraceWrite(write, "V3URO", TRACE_LEVEL_TRACE, nullptr), 0);
  EXPECT_EQ(close("V3URO"), 1);

  const auto lines = ReadLines(folder_ / "V3URO.log");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(TextOf(lines[0]),
            "logsettings.cpp(120)\tSMTPPassWord Decrypt Error! nRet[-3] InputBuf[00ff]");
  EXPECT_EQ(TextOf(lines[1]), std::string(1023, 'z'));
  EXPECT_EQ(TextOf(lines[2]), "record 7 of list (2 bytes)");
  EXPECT_EQ(lines[3].substr(0, 16), "    0000  ab cd ");
}

TEST_F(TraceLibraries, OldStyleSixteenBitLibrary) {
  StageLibrary library("traceoutw");
  // Both old-style libraries export the same four names, but this one takes UTF-16 names and
  // formats, so the function types must be the TraceOutW ones.
  auto open = library.Bind<TraceOutWDebugOpenFn>("DebugOpen");
  auto close = library.Bind<TraceOutWDebugCloseFn>("DebugClose");
  auto write = library.Bind<TraceOutWTraceWriteFn>("TraceWrite");

  ASSERT_EQ(open(u"RED3"), 1);
  EXPECT_EQ(CallTraceWriteW(write, u"RED3", TRACE_LEVEL_TRACE, u"%s(%d)\t%S [%ls]\n",
                            u"mainfrm.cpp", 77, "n\xc3\xa4rrow", u"\u00e4"),
            1);
  EXPECT_EQ(close(u"RED3"), 1);
  const auto lines = ReadLines(folder_ / "RED3.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(TextOf(lines[0]), "mainfrm.cpp(77)\tn\xc3\xa4rrow [\xc3\xa4]");
}

TEST_F(TraceLibraries, OddChannelNamesMakeSafeFileNames) {
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto write = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");
  // Each dot and slash becomes an underscore, so "../x" is written to ___x.log inside the folder
  // and not to x.log in its parent.
  ASSERT_EQ(open("../x"), 1);
  EXPECT_EQ(write("../x", TRACE_LEVEL_TRACE, "kept inside"), 1);
  // An empty name is a valid channel, unlike a null one, and its file is trace.log.
  ASSERT_EQ(open(""), 1);
  EXPECT_EQ(write("", TRACE_LEVEL_TRACE, "no name"), 1);
  EXPECT_EQ(ReadLines(folder_ / "___x.log").size(), 1u);
  EXPECT_EQ(ReadLines(folder_ / "trace.log").size(), 1u);
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "x.log"));
}

// Many threads of this process and several other processes trace into one channel at once:
// every line must arrive whole.
TEST_F(TraceLibraries, ConcurrentWritersNeverMixLines) {
  constexpr int kThreads = 8;
  constexpr int kProcesses = 3;
  constexpr int kLinesEach = 300;
  const std::string padding(300, '.');

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // The children are forked before this test starts its threads, because a forked child keeps
    // only the calling thread and would inherit locks held by others as locked for good.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StageLibrary library("traceout");
      auto open = library.Bind<TraceOutDebugOpenFn>("DebugOpen");
      auto write = library.Bind<TraceOutTraceWriteFn>("TraceWrite");
      // _exit ends the child at once. Returning would run the fixture's TearDown in the child and
      // delete the folder the others still write to. Code 1 tells the parent that binding or
      // opening failed.
      if (open == nullptr || open("MIXED") != 1) _exit(1);
      for (int n = 0; n < kLinesEach; ++n) {
        CallTraceWrite(write, "MIXED", TRACE_LEVEL_TRACE, "process %d line %d %s end", p, n,
                       padding.c_str());
      }
      // No DebugClose, destructor or exit handler runs here, so each line must have left the
      // process by the time its write returned.
      _exit(0);
    }
    children.push_back(child);
  }

  // The parent writes through the new-style library and the children through the old-style one, so
  // both kinds meet in one file.
  StageLibrary library("tracelog");
  auto open = library.Bind<TraceLogOpenAFn>("OpenA");
  auto write = library.Bind<TraceLogTraceWriteAFn>("TraceWriteA");
  ASSERT_EQ(open("MIXED"), 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop changes it while the thread runs; the rest may be references
    // since the threads are joined before those variables go away.
    threads.emplace_back([&, t] {
      for (int n = 0; n < kLinesEach; ++n) {
        const std::string text =
            "thread " + std::to_string(t) + " line " + std::to_string(n) + " " + padding + " end";
        write("MIXED", TRACE_LEVEL_TRACE, text.c_str());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Threads and children must all have ended before the file is read, or the count below could
  // come up short.
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Requiring exactly 300 dots and the closing "end" makes a torn line, or two run together, fail
  // the match.
  const std::regex text(R"(^(thread|process) (\d+) line (\d+) \.{300} end$)");
  std::set<std::string> seen;
  const auto lines = ReadLines(folder_ / "MIXED.log");
  for (const auto& line : lines) {
    std::smatch match;
    const std::string body = TextOf(line);
    ASSERT_TRUE(std::regex_match(body, match, text)) << line;
    // The key is the kind of writer, its number and the line number, such as "thread3:17"; insert
    // reports false when a line arrives twice.
    EXPECT_TRUE(seen.insert(match[1].str() + match[2].str() + ":" + match[3].str()).second);
  }
  // (8 + 3) * 300 = 3300 lines. As every line matched and none came twice, this total shows that
  // none was lost.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>((kThreads + kProcesses) * kLinesEach));
}

}  // namespace
