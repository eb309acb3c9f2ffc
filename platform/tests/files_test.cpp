// File helpers.
#include "platform/files.h"
#include "platform/viewed_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WaitForFile;
using plat_test::WriteText;

class FilesTest : public InstallationTest {};

// Gives the permission bits with setuid, setgid and sticky, without the file type. The stat result
// is not checked, so the path must exist.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST_F(FilesTest, MoveNeverReplacesAndLeavesBothFilesOnFailure) {
  WriteText(Path("a"), "A");
  WriteText(Path("b"), "B");
  // The target exists, so the move is refused and both files keep their content.
  EXPECT_EQ(-1, plat::MoveFileNoReplaceWriteThrough(Path("a"), Path("b")));
  EXPECT_EQ("A", ReadText(Path("a")));
  EXPECT_EQ("B", ReadText(Path("b")));
  EXPECT_EQ(0, plat::MoveFileNoReplaceWriteThrough(Path("a"), Path("c")));
  EXPECT_FALSE(plat::FileExists(Path("a")));
  EXPECT_EQ("A", ReadText(Path("c")));
  EXPECT_EQ(-1, plat::MoveFileNoReplaceWriteThrough(Path("missing"), Path("d")));
  EXPECT_EQ(-1, plat::MoveFileNoReplaceWriteThrough("", Path("d")));
  // The target's folder does not exist; the source must survive that failure as well.
  EXPECT_EQ(-1, plat::MoveFileNoReplaceWriteThrough(Path("c"), Path("no/folder/d")));
  EXPECT_EQ("A", ReadText(Path("c")));
}

TEST_F(FilesTest, CopyHonoursFailIfExists) {
  WriteText(Path("src"), "new");
  WriteText(Path("dst"), "old");
  EXPECT_EQ(-1, plat::CopyFileTo(Path("src"), Path("dst"), true));
  EXPECT_EQ("old", ReadText(Path("dst")));
  EXPECT_EQ(0, plat::CopyFileTo(Path("src"), Path("dst"), false));
  EXPECT_EQ("new", ReadText(Path("dst")));
  // A missing source must fail before the existing target is touched, even though replacing is
  // allowed here.
  EXPECT_EQ(-1, plat::CopyFileTo(Path("missing"), Path("dst"), false));
  EXPECT_EQ("new", ReadText(Path("dst")));
  // A copy keeps the source's owner and group bits, never anything for other accounts, and a
  // refused copy leaves no temporary file behind.
  chmod(Path("src").c_str(), 0666);
  EXPECT_EQ(0, plat::CopyFileTo(Path("src"), Path("open-copy"), true));
  EXPECT_EQ(0660u, ModeOf(Path("open-copy")));
  EXPECT_EQ(-1, plat::CopyFileTo(Path("src"), Path("open-copy"), true));
  EXPECT_FALSE(plat::FileExists(Path("open-copy.new-0")));
}

TEST_F(FilesTest, FileTimesConvert) {
  // File times count 100 ns ticks from 1601. The Unix epoch lies 11644473600 seconds later, which
  // times 10000000 gives this number.
  EXPECT_EQ(116444736000000000ULL, plat::UnixSecondsToFileTime(0));
  EXPECT_EQ(116444736000000001ULL, plat::UnixSecondsToFileTime(0, 100));
  // 999999999 ns become 9999999 ticks, less than a second, and are dropped on the way back, so the
  // seconds round down.
  EXPECT_EQ(1700000000, plat::FileTimeToUnixSeconds(plat::UnixSecondsToFileTime(1700000000, 999999999)));
  EXPECT_EQ(0, plat::FileTimeToUnixSeconds(116444736000000000ULL));
  WriteText(Path("t"), "x");
  uint64_t ft = 0;
  ASSERT_TRUE(plat::GetFileWriteTime(Path("t"), &ft));
  uint64_t now = plat::CurrentFileTime();
  EXPECT_LE(ft, now);
  // The limit is ten minutes in ticks. The difference is unsigned and would wrap to a huge value
  // if ft were later than now, hence the check before it.
  EXPECT_LT(now - ft, 600ULL * 10000000ULL);
  EXPECT_FALSE(plat::GetFileWriteTime(Path("missing"), &ft));
}

TEST_F(FilesTest, TemporaryFilesArePrivateAndUnique) {
  std::string a = plat::CreateTempFile(install_->folder(), "ID$");
  std::string b = plat::CreateTempFile(install_->folder(), "ID$");
  // Has to stop the test on failure: with an empty name the substr calls below would be out of
  // range and throw.
  ASSERT_NE("", a);
  EXPECT_NE(a, b);
  // The 3 is the length of the prefix "ID$".
  EXPECT_EQ(install_->folder() + "ID$", a.substr(0, install_->folder().size() + 3));
  EXPECT_EQ(".tmp", a.substr(a.size() - 4));
  EXPECT_EQ(0600u, ModeOf(a));
  EXPECT_EQ("", plat::CreateTempFile(Path("missing"), "ID$"));
  EXPECT_EQ("", plat::CreateTempFile("", "ID$"));
  // A prefix with a path in it is refused; otherwise the file could land outside the given folder.
  EXPECT_EQ("", plat::CreateTempFile(install_->folder(), "../x"));
}

TEST_F(FilesTest, AccessSettersIgnoreTheUmask) {
  // The strict umask leaves both entries without group bits, so the group access checked below
  // must come from the setters. It is process-wide and is put back right after the two are made.
  mode_t old = umask(077);
  WriteText(Path("shared.dat"), "x");
  mkdir(Path("shared").c_str(), 0700);
  umask(old);
  EXPECT_TRUE(plat::SetOwnerGroupAccess(Path("shared")));
  // A folder gets run bits, which are needed to enter it, while the plain file below ends at 0660.
  EXPECT_EQ(0770u, ModeOf(Path("shared")));
  EXPECT_TRUE(plat::SetOwnerOnlyAccess(Path("shared.dat")));
  EXPECT_EQ(0600u, ModeOf(Path("shared.dat")));
  EXPECT_TRUE(plat::SetOwnerGroupAccess(Path("shared.dat")));
  EXPECT_EQ(0660u, ModeOf(Path("shared.dat")));
  EXPECT_FALSE(plat::SetOwnerOnlyAccess(Path("missing")));
  EXPECT_FALSE(plat::SetOwnerGroupAccess(Path("missing")));
  EXPECT_TRUE(plat::CopyFileAccess(Path("shared"), Path("shared.dat")));
  EXPECT_EQ(0770u, ModeOf(Path("shared.dat")));
  EXPECT_FALSE(plat::CopyFileAccess(Path("missing"), Path("shared.dat")));
  // A failed copy of access leaves the target's bits as they were.
  EXPECT_EQ(0770u, ModeOf(Path("shared.dat")));
  // A source open to every account (an older version's file) gives its owner's and group's
  // bits alone.
  chmod(Path("shared").c_str(), 06777);
  EXPECT_TRUE(plat::CopyFileAccess(Path("shared"), Path("shared.dat")));
  // 06777 loses setuid, setgid and the last three bits, which leaves 0770.
  EXPECT_EQ(0770u, ModeOf(Path("shared.dat")));
  chmod(Path("shared").c_str(), 0644);
  chmod(Path("shared.dat").c_str(), 0600);  // not a program: no run bits kept
  EXPECT_TRUE(plat::CopyFileAccess(Path("shared"), Path("shared.dat")));
  // 0644 without the bits for other accounts is 0640; the target's earlier 0600 plays no part.
  EXPECT_EQ(0640u, ModeOf(Path("shared.dat")));
  chmod(Path("shared").c_str(), 0770);
  EXPECT_TRUE(plat::FolderExists(Path("shared")));
  EXPECT_FALSE(plat::FileExists(Path("shared")));
}

TEST_F(FilesTest, LocalAddressCanBeSetForTests) {
  uint32_t address = 0;
  setenv("PELORIN_LOCAL_IPV4", "127.1.2.3", 1);
  EXPECT_TRUE(plat::GetLocalIPv4(&address));
  // The address is in host byte order with the first number in the top byte: 127 is 0x7F.
  // TcpClient::Connect takes its address in the same order.
  EXPECT_EQ(0x7F010203u, address);
  // An incomplete address is an error and does not fall back to the machine's own.
  setenv("PELORIN_LOCAL_IPV4", "10.1.2", 1);
  EXPECT_FALSE(plat::GetLocalIPv4(&address));
  unsetenv("PELORIN_LOCAL_IPV4");
  EXPECT_TRUE(plat::GetLocalIPv4(&address));
  EXPECT_FALSE(plat::GetLocalIPv4(nullptr));
}

TEST_F(FilesTest, ShellOpenRunsTheOpenerWithoutAShell) {
  std::string out = Path("opened.txt");
  // The variable holds a command line, not just a program name; the quotes keep the output path
  // together as one argument.
  setenv("PELORIN_OPENER", ("platform_child.exe args \"" + out + "\"").c_str(), 1);
  // A shell would split this at the space and the semicolon and run $(x). Finding it whole on one
  // line shows that it arrived as a single argument.
  EXPECT_TRUE(plat::ShellOpen("http://127.0.0.1/a b;$(x)"));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ("http://127.0.0.1/a b;$(x)\n", ReadText(out));
  // Removed so that the next WaitForFile cannot be satisfied by the first run's output.
  unlink(out.c_str());
  EXPECT_TRUE(plat::OpenHelpTopic("help\\manual.htm", "topic_1"));
  ASSERT_TRUE(WaitForFile(out));
  // The backslash has become a slash, the installation folder is put in front, and the topic
  // follows a "#".
  EXPECT_EQ(install_->folder() + "help/manual.htm#topic_1\n", ReadText(out));
  setenv("PELORIN_OPENER", "no_such_opener", 1);
  EXPECT_FALSE(plat::ShellOpen("x"));
  unsetenv("PELORIN_OPENER");
  EXPECT_FALSE(plat::ShellOpen(""));
}

TEST_F(FilesTest, DocumentsFolderFollowsTheEnvironment) {
  EXPECT_EQ(install_->folder() + "documents", plat::DocumentsFolder());
  setenv("PELORIN_DOCUMENTS_DIR", "/some/where/", 1);
  // The trailing slash is dropped.
  EXPECT_EQ("/some/where", plat::DocumentsFolder());
  unsetenv("PELORIN_DOCUMENTS_DIR");
  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  const char* config = getenv("XDG_CONFIG_HOME");
  const std::string saved_config = config != nullptr ? config : "";
  setenv("HOME", "/home/someone", 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  EXPECT_EQ("/home/someone/Documents", plat::DocumentsFolder()) << "no user-dirs.dirs";
  // The folder the desktop names in user-dirs.dirs, as xdg-user-dirs writes it.
  mkdir(Path("config").c_str(), 0700);
  WriteText(Path("config/user-dirs.dirs"),
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  // $HOME is replaced by the value set above, and the desktop line before it is passed over.
  EXPECT_EQ("/home/someone/Dokumente", plat::DocumentsFolder());
  WriteText(Path("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"/srv/papers/\"\n");
  EXPECT_EQ("/srv/papers", plat::DocumentsFolder());
  setenv("XDG_DOCUMENTS_DIR", "/from/the/environment", 1);
  EXPECT_EQ("/from/the/environment", plat::DocumentsFolder()) << "the environment comes first";
  unsetenv("XDG_DOCUMENTS_DIR");
  // Tests the saved pointer for null without reading through it: a variable that was unset must
  // become unset again, not empty.
  if (config != nullptr) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.c_str(), 1);
}

}  // namespace

namespace {

TEST_F(FilesTest, AViewerHoldsItsFileUntilItLetsGoAndTheTestChangesNothing) {
  WriteText(Path("report.csv"), "kept");
  EXPECT_FALSE(plat::IsFileViewed(Path("report.csv")));
  {
    plat::ViewedFile viewer(Path("report.csv"));
    ASSERT_TRUE(viewer.ok());
    // Viewer and check run in the same process, so the lock must belong to the open file, not to
    // the process, for this to hold.
    EXPECT_TRUE(plat::IsFileViewed(Path("report.csv")));
    plat::ViewedFile second(Path("report.csv"));  // several viewers may show one file
    EXPECT_TRUE(second.ok());
  }
  // Both viewers went out of scope, and closing their descriptors released the locks.
  EXPECT_FALSE(plat::IsFileViewed(Path("report.csv")));
  EXPECT_EQ("kept", ReadText(Path("report.csv")));
  // Missing files, links and folders are never viewed.
  EXPECT_FALSE(plat::IsFileViewed(Path("missing.csv")));
  ASSERT_EQ(0, symlink(Path("report.csv").c_str(), Path("link.csv").c_str()));
  // The link leads to a good file, but opening it is refused because links are not followed.
  plat::ViewedFile through_link(Path("link.csv"));
  EXPECT_FALSE(through_link.ok());
  {
    plat::ViewedFile viewer(Path("report.csv"));
    // Even while the target is being viewed, asking through the link gives false.
    EXPECT_FALSE(plat::IsFileViewed(Path("link.csv")));
  }
  // A folder can be opened for reading, so it is the regular-file check that turns it away.
  EXPECT_FALSE(plat::IsFileViewed(install_->folder()));
}

}  // namespace
