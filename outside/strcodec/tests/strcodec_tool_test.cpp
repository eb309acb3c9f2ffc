// strcodec-tool run as a real process, and its output read back through strcodec.so the way
// the catalog readers read installed files.
#include "strcodec_api.h"
#include "testsupport/stage_library.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::StageLibrary;

namespace fs = std::filesystem;

struct RunResult {
  // -1 stays when the pipe could not be made, and is also the answer for a child that did not exit
  // by itself.
  int exitCode = -1;
  std::string output;
};

// Runs the tool without a shell; arguments survive byte for byte.
RunResult RunTool(const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // Only standard output goes into the pipe. Error messages stay on the test's own stderr and do
    // not mix with the text being compared.
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const std::string program = std::string(PELORIN_STAGE_DIR) + "/strcodec-tool";
    // The pointers refer to program and arguments, which stay alive until execv replaces the
    // process. The casts are needed because execv takes pointers to non-const characters, and the
    // list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and stream buffers copied from the
    // test process, and 127 is the code shells use for a command that was not found.
    _exit(127);
  }
  // The parent has to give up its write end, or read below would never see the end of the output.
  close(pipeEnds[1]);
  RunResult result;
  char buffer[4096];
  // The output is drained before waitpid; a child writing more than the pipe holds would otherwise
  // block while the parent waits for it.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << input.rdbuf();
  return buffer.str();
}

// Splits at '\n' and drops one '\r' before it, so "a\r\n\r\n" gives "a" and an empty line. The
// final line end does not add a further line.
std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  std::istringstream input(content);
  for (std::string line; std::getline(input, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Besides running the tool, the tests decode its results through the library's exported functions,
// so both programs have to agree on the encoded form.
class StrCodecTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Loaded());
    decode_ = library_.Bind<StrCodecDecodeStringFn>("DecodeString");
    decodeGif_ = library_.Bind<StrCodecDecodeGifFileFn>("DecodeGifFile");
    // The process id is enough for the name, since tests in one process run one after another and
    // each clears the folder.
    folder_ = fs::temp_directory_path() / ("strcodec_tool_test_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Decode(const std::string& text) {
    char out[4096];
    // The marker text makes a failed decode show up as a mismatch, even where the expected text is
    // empty.
    return decode_(text.c_str(), out, sizeof out) == STRCODEC_OK ? out : "<not decoded>";
  }

  StageLibrary library_{"strcodec"};
  StrCodecDecodeStringFn decode_ = nullptr;
  StrCodecDecodeGifFileFn decodeGif_ = nullptr;
  fs::path folder_;
};

TEST_F(StrCodecTool, StringsAgreeWithTheLibrary) {
  // The empty argument counts as a text of its own, so three lines are expected. The dollar signs
  // arrive unchanged because no shell expands them.
  const auto encoded = RunTool({"encode-string", "KV-5000", "", "$$ADDDEVICE$$.TXT"});
  ASSERT_EQ(encoded.exitCode, 0);
  const auto lines = Lines(encoded.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "SC1v_f83A1S-0fIB3o");
  EXPECT_EQ(Decode(lines[1]), "");
  EXPECT_EQ(Decode(lines[2]), "$$ADDDEVICE$$.TXT");

  const auto decoded = RunTool({"decode-string", lines[0], lines[2]});
  ASSERT_EQ(decoded.exitCode, 0);
  EXPECT_EQ(decoded.output, "KV-5000\n$$ADDDEVICE$$.TXT\n");
  EXPECT_EQ(RunTool({"decode-string", "KV-5000"}).exitCode, 1);
}

TEST_F(StrCodecTool, CatalogEncodesOnlyTheCodedSections) {
  const std::string plain =
      "<Model>\r\nAB-100 series\r\nAB-200\r\n"
      "<Code>\r\nABC123\r\n"
      "<Image>\r\n.\\image\\ab100\r\n0,ab100.gif\r\nAB-200,ab200.gif\r\n\r\n"
      "<FirmKey>\r\nFK-1\r\n"
      "<Page>\r\n1,100,101\r\n";
  const fs::path plainPath = folder_ / "ab100.txt";
  const fs::path encodedPath = folder_ / "ab100";
  std::ofstream(plainPath, std::ios::binary) << plain;
  ASSERT_EQ(RunTool({"encode-catalog", plainPath.string(), encodedPath.string()}).exitCode, 0);

  const auto lines = Lines(ReadFile(encodedPath));
  const std::vector<bool> coded = {false, true,  true,  false, false, false, true,
                                   true,  true,  false, false, true,  false, false};
  ASSERT_EQ(lines.size(), coded.size());
  const auto plainLines = Lines(plain);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(plainLines[i]);
    if (coded[i]) {
      EXPECT_EQ(Decode(lines[i]), plainLines[i]);
    } else {
      EXPECT_EQ(lines[i], plainLines[i]);  // tags, plain sections and empty lines
    }
  }

  const fs::path backPath = folder_ / "back.txt";
  ASSERT_EQ(RunTool({"decode-catalog", encodedPath.string(), backPath.string()}).exitCode, 0);
  // The whole files are compared, so the CRLF line ends and the empty line must survive both
  // directions.
  EXPECT_EQ(ReadFile(backPath), plain);
}

TEST_F(StrCodecTool, PictureFolderGetsEncodedNames) {
  const fs::path source = folder_ / "source";
  const fs::path target = folder_ / "target";
  fs::create_directories(source);
  fs::create_directories(target);
  std::ofstream(source / "ab100.gif", std::ios::binary) << "GIF89a picture one";
  std::ofstream(source / "AB200.GIF", std::ios::binary) << "GIF89a picture two";
  std::ofstream(source / "notes.txt", std::ios::binary) << "not a picture";
  ASSERT_EQ(RunTool({"encode-pictures", source.string(), target.string()}).exitCode, 0);

  std::vector<std::string> decodedNames;
  for (const auto& entry : fs::directory_iterator(target)) {
    const std::string name = entry.path().filename().string();
    // The encoded name must not show the picture's extension.
    EXPECT_EQ(name.find('.'), std::string::npos);
    const std::string decodedName = Decode(name);
    decodedNames.push_back(decodedName);
    // The picture is written beside the two folders, not into target, which is still being listed.
    const fs::path picture = folder_ / decodedName;
    ASSERT_EQ(decodeGif_(entry.path().c_str(), picture.c_str()), STRCODEC_OK);
    EXPECT_EQ(ReadFile(picture), ReadFile(source / decodedName));
  }
  // Folder entries come in no fixed order. Sorted by byte value, upper case stands before lower
  // case, and notes.txt must be missing.
  std::sort(decodedNames.begin(), decodedNames.end());
  EXPECT_EQ(decodedNames, (std::vector<std::string>{"AB200.GIF", "ab100.gif"}));
}

TEST_F(StrCodecTool, UsageAndFailuresGiveNonZeroExitCodes) {
  EXPECT_EQ(RunTool({}).exitCode, 2);
  // The command exists but has one argument too few, which counts as a usage error (2) and not as
  // failed work (1).
  EXPECT_EQ(RunTool({"encode-file", "only-one"}).exitCode, 2);
  EXPECT_EQ(RunTool({"frobnicate", "a", "b"}).exitCode, 2);
  EXPECT_EQ(RunTool({"encode-file", (folder_ / "missing").string(), (folder_ / "x").string()})
                .exitCode,
            1);
  std::ofstream(folder_ / "plain.gif", std::ios::binary) << "GIF89a";
  EXPECT_EQ(RunTool({"decode-file", (folder_ / "plain.gif").string(), (folder_ / "y").string()})
                .exitCode,
            1);
  // A refused input must not leave an output file behind.
  EXPECT_FALSE(fs::exists(folder_ / "y"));
}

}  // namespace
