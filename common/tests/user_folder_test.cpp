/*
 * Checks how the installation folder stored in the registry becomes catalog paths, user-folder
 * files and folders, and the access modes they end up with. Tests that depend on a certain folder
 * store the value or delete the key, drop the cached folder, and then build a UserFolder or ask
 * for a path. That order matters, since the lookup is cached between calls. Results are read back
 * from disk by mode, existence and content as well as by return value. The refusal tests also
 * check that the file a link points to keeps its text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/user_folder.h"
#include "common_test_support.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "testsupport/other_account.h"

namespace {

using common_test::Exists;
using common_test::ReadFile;

class UserFolderTest : public common_test::InstallationTest {
 protected:
  void SetInstallDir(const std::string& value) {
    // An ASSERT here returns from this helper alone, not from the calling test. The cache is
    // cleared after the write, as a folder looked up earlier would otherwise still answer.
    ASSERT_EQ(plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, kInstallDirValue, value),
              plat::kRegOk);
    Clear_InstallDirCache();
  }
  // The installation folder without its trailing '/'.
  std::string Folder() const {
    std::string f = install_->folder();
    // Takes off one character whatever it is, so folder() must end in '/'. Tests can then append
    // "/user" without doubling the separator.
    f.pop_back();
    return f;
  }
  static mode_t Mode(const std::string& path) {
    // The mask 07777 keeps the set-group-ID bit, so a folder can be compared with 02770. A path
    // that stat cannot reach gives 0, which matches none of the modes expected here.
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
  }
};

TEST_F(UserFolderTest, InstallDirGivesCatalogAndUserPaths) {
  SetInstallDir(Folder());
  char path[kInstallPathSize];
  EXPECT_EQ(std::string(Get_InstallPath("string.csv", path)), Folder() + "/string.csv");
  UserFolder folder;
  EXPECT_EQ(std::string(folder.GetPath()), Folder() + "/user/");
  EXPECT_TRUE(folder.IsReady());
  EXPECT_EQ(std::string(UserFolder::ProcessPath()), folder.GetPath());
  // 02770 is full access for owner and group, nothing for others, plus set-group-ID, by which new
  // entries inherit the folder's group.
  EXPECT_EQ(Mode(Folder() + "/user"), 02770u);  // the installation's accounts only

  char value[kInstallPathSize];
  // size is the buffer's capacity going in and the length with the terminating null coming out: a
  // folder of 20 characters gives 21. It is therefore set again before each call below.
  uint32_t size = sizeof value;
  EXPECT_EQ(Read_InstallDir(value, &size), 0);
  EXPECT_EQ(std::string(value), Folder());
  EXPECT_EQ(size, Folder().size() + 1);
  size = 4;
  EXPECT_EQ(Read_InstallDir(value, &size), -1);  // does not fit
  size = sizeof value;
  EXPECT_EQ(Read_WebInstallDir(value, &size), -1);
}

TEST_F(UserFolderTest, BackslashValuesAreNativePaths) {
  std::string windows_form = Folder();
  // Both halves of the path are tried with backslashes: a stored "\a\b" and the name
  // "dev\model.dat" must give "/a/b/dev/model.dat".
  for (char& c : windows_form)
    if (c == '/') c = '\\';
  SetInstallDir(windows_form);
  char path[kInstallPathSize];
  EXPECT_EQ(std::string(Get_InstallPath("dev\\model.dat", path)), Folder() + "/dev/model.dat");
}

TEST_F(UserFolderTest, MissingKeyMeansTheCurrentFolder) {
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  // SetInstallDir is not used here, so the cache has to be dropped by hand after the key is gone.
  Clear_InstallDirCache();
  char path[kInstallPathSize];
  EXPECT_STREQ(Get_InstallPath("string.csv", path), "./string.csv");
  UserFolder folder;
  EXPECT_STREQ(folder.GetPath(), "./user/");
  // The key was created on the way; its missing value still means the current folder.
  EXPECT_TRUE(plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey));
}

TEST_F(UserFolderTest, SharedBufferIsOverwrittenByTheNextCall) {
  SetInstallDir(Folder());
  const char* first = Get_InstallPath("a.csv", nullptr);
  const char* second = Get_InstallPath("b.csv", nullptr);
  // Compares the pointers, not the text: with a null buffer both calls return the same storage, so
  // a caller must copy a path it wants to keep past the next call.
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::string(first), Folder() + "/b.csv");
}

TEST_F(UserFolderTest, OpenResolvesNamesAndGivesTheInstallationsAccess) {
  SetInstallDir(Folder());
  UserFolder folder;
  FILE* list = folder.Open("list.dat", "wb");
  ASSERT_NE(list, nullptr);
  std::fputs("records", list);
  // The text may sit in the stream's buffer until Close, so the content is read back after it.
  EXPECT_EQ(UserFolder::Close(list), 0);
  EXPECT_EQ(ReadFile(Folder() + "/user/list.dat"), "records");
  EXPECT_EQ(Mode(Folder() + "/user/list.dat"), 0660u);  // the installation's accounts only
  // A file an older version left open to everyone is narrowed; one it kept owner-only is
  // given back to the installation's group, whose other accounts read and write it too.
  chmod((Folder() + "/user/list.dat").c_str(), 0666);
  // Opening for reading is enough to reset the mode: 0666 loses the access of others, and 0600
  // below gains that of the group.
  UserFolder::Close(folder.Open("list.dat", "rb"));
  EXPECT_EQ(Mode(Folder() + "/user/list.dat"), 0660u);
  chmod((Folder() + "/user/list.dat").c_str(), 0600);
  UserFolder::Close(folder.Open("list.dat", "rb"));
  EXPECT_EQ(Mode(Folder() + "/user/list.dat"), 0660u);

  // Names beginning with "." and absolute names are used as they stand.
  FILE* here = folder.Open("./x.txt", "wb");
  ASSERT_NE(here, nullptr);
  UserFolder::Close(here);
  EXPECT_TRUE(Exists(Folder() + "/x.txt"));
  std::string absolute = Folder() + "/abs.txt";
  FILE* abs = folder.Open(absolute.c_str(), "wb");
  ASSERT_NE(abs, nullptr);
  UserFolder::Close(abs);
  EXPECT_TRUE(Exists(absolute));

  // Open reports a missing file, an empty name and an empty mode alike with null, and Close
  // answers null with -1.
  EXPECT_EQ(folder.Open("missing.dat", "rb"), nullptr);
  EXPECT_EQ(folder.Open("", "rb"), nullptr);
  EXPECT_EQ(folder.Open("list.dat", ""), nullptr);
  EXPECT_EQ(UserFolder::Close(nullptr), -1);
}

TEST_F(UserFolderTest, FolderOperations) {
  SetInstallDir(Folder());
  UserFolder folder;
  EXPECT_EQ(folder.MakeFolder("tally"), 0);
  EXPECT_EQ(Mode(Folder() + "/user/tally"), 02770u);
  chmod((Folder() + "/user/tally").c_str(), 0777);
  // The -1 does not mean that nothing happened: the existing folder still gets its mode set back
  // from 0777 to 02770.
  EXPECT_EQ(folder.MakeFolder("tally"), -1);  // exists already
  EXPECT_EQ(Mode(Folder() + "/user/tally"), 02770u);  // and an older version's mode is narrowed
  EXPECT_EQ(folder.MakeFolder(""), -1);

  FILE* f = folder.Open("tally\\server.ini", "wb");
  ASSERT_NE(f, nullptr);
  UserFolder::Close(f);
  chmod((Folder() + "/user/tally/server.ini").c_str(), 0666);
  chmod((Folder() + "/user/tally").c_str(), 0777);
  // One call must reach both the folder and the file inside it, with 02770 for the folder and 0660
  // for the file.
  EXPECT_EQ(folder.SetTreeAccess("tally"), 0);
  EXPECT_EQ(Mode(Folder() + "/user/tally/server.ini"), 0660u);
  EXPECT_EQ(Mode(Folder() + "/user/tally"), 02770u);
  chmod((Folder() + "/user/tally/server.ini").c_str(), 0600);
  EXPECT_EQ(folder.SetTreeAccess("tally"), 0);
  EXPECT_EQ(Mode(Folder() + "/user/tally/server.ini"), 0660u);
  // A missing folder counts as success here, unlike Remove, which gives -1 for a name that is
  // gone.
  EXPECT_EQ(folder.SetTreeAccess("nosuchfolder"), 0);

  EXPECT_EQ(folder.Rename("tally\\server.ini", "tally\\server.bak"), 0);
  EXPECT_TRUE(Exists(Folder() + "/user/tally/server.bak"));
  EXPECT_EQ(folder.Remove("tally\\server.bak"), 0);
  EXPECT_EQ(folder.Remove("tally\\server.bak"), -1);
  EXPECT_EQ(folder.Remove(""), -1);
}

// In an installation without "Install Dir" the user folder is "./user/", so a "." name
// standing as given names the same place to every function: ".\\user\\x" is the user
// folder's x, never one in "user/user".
TEST_F(UserFolderTest, EveryFunctionTakesANameTheSameWay) {
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  Clear_InstallDirCache();
  UserFolder folder;
  ASSERT_STREQ(folder.GetPath(), "./user/");
  // The "sub\x" case needs this folder to exist before Open creates a file in it.
  ASSERT_EQ(mkdir(Path("user/sub").c_str(), 0770), 0);
  struct Case {
    const char* name;
    const char* lands;     // below the installation folder (the current folder)
    const char* resolved;  // as callers look for it
  };
  const Case cases[] = {
      {"x", "user/x", "./user/x"},
      {"sub\\x", "user/sub/x", "./user/sub/x"},
      {".\\user\\x", "user/x", "./user/x"},
      {"./x", "x", "./x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lands = Path(c.lands);
    // The suffix goes at the end, so the new name keeps its beginning and is resolved by the same
    // rule as the old one.
    const std::string renamed = std::string(c.name) + "-renamed";
    ASSERT_EQ(UserFolder::Close(folder.Open(c.name, "wb")), 0);
    EXPECT_EQ(Mode(lands), 0660u);
    char resolved[kInstallPathSize];
    folder.ResolvePath(c.name, resolved, sizeof resolved);
    EXPECT_STREQ(resolved, c.resolved);
    EXPECT_TRUE(plat::FileExists(resolved));

    EXPECT_EQ(folder.Rename(c.name, renamed.c_str()), 0);
    EXPECT_FALSE(Exists(lands));
    EXPECT_TRUE(Exists(lands + "-renamed"));
    EXPECT_EQ(folder.Remove(renamed.c_str()), 0);
    EXPECT_FALSE(Exists(lands + "-renamed"));

    // The name is free again after Rename and Remove, so the same name can now become a folder.
    EXPECT_EQ(folder.MakeFolder(c.name), 0);
    EXPECT_TRUE(plat::FolderExists(lands));
    chmod(lands.c_str(), 0700);
    EXPECT_EQ(folder.SetTreeAccess(c.name), 0);
    EXPECT_EQ(Mode(lands), 02770u);
    rmdir(lands.c_str());
  }
  EXPECT_FALSE(Exists(Path("user/user")));
}

TEST_F(UserFolderTest, SetFolderWithoutCreateLeavesTheObjectNotReady) {
  UserFolder folder;
  // With 0 as the second argument a missing folder is not created, and the object then refuses
  // Open even for writing. With 1 below it is created, and GetPath adds the final '/'.
  EXPECT_EQ(folder.SetFolder((Folder() + "/nowhere/").c_str(), 0), -1);
  EXPECT_FALSE(folder.IsReady());
  EXPECT_EQ(folder.Open("x.dat", "wb"), nullptr);
  EXPECT_EQ(folder.SetFolder((Folder() + "/elsewhere").c_str(), 1), 0);
  EXPECT_TRUE(folder.IsReady());
  EXPECT_EQ(std::string(folder.GetPath()), Folder() + "/elsewhere/");
  EXPECT_EQ(folder.SetFolder("", 1), -1);
}

TEST_F(UserFolderTest, LinksBelowTheUserFolderAreNeverFollowed) {
  SetInstallDir(Folder());
  UserFolder folder;
  const std::string user = Folder() + "/user/";
  const std::string target = Folder() + "/target.txt";
  common_test::WriteFile(target, "keep");
  // The text "keep" and the mode 0600 are the markers: a followed link would show as truncated or
  // extended text, or as a mode of 0660.
  chmod(target.c_str(), 0600);
  ASSERT_EQ(symlink(target.c_str(), (user + "list.dat").c_str()), 0);
  ASSERT_EQ(mkdir((Folder() + "/elsewhere").c_str(), 0777), 0);
  ASSERT_EQ(symlink((Folder() + "/elsewhere").c_str(), (user + "tally").c_str()), 0);
  // A plain open of a pipe for reading waits until a writer comes, so a missing refusal would hang
  // the test.
  ASSERT_EQ(mkfifo((user + "pipe.dat").c_str(), 0666), 0);

  for (const char* mode : {"rb", "wb", "ab", "r+b", "a+b"}) {
    EXPECT_EQ(folder.Open("list.dat", mode), nullptr) << mode;
    EXPECT_EQ(folder.Open("tally\\server.ini", mode), nullptr) << mode;
    EXPECT_EQ(folder.Open("pipe.dat", mode), nullptr) << mode;  // refused, never waited on
  }
  // Counted from the user folder, this name would climb out to the target.
  EXPECT_EQ(folder.Open("../target.txt", "rb"), nullptr);
  // The walk must succeed although the tree holds two links and a pipe. Since chmod follows links,
  // the target's mode is checked afterwards.
  EXPECT_EQ(folder.SetTreeAccess(user.c_str()), 0);
  EXPECT_EQ(common_test::ReadFile(target), "keep");
  EXPECT_EQ(Mode(target), 0600u);
  EXPECT_FALSE(Exists(Folder() + "/elsewhere/server.ini"));
}

TEST_F(UserFolderTest, AFolderOutsideTheInstallationOfAnotherAccountIsNeverUsed) {
  if (!testsupport::CanActAsOtherAccount()) GTEST_SKIP() << "needs root to own as another account";
  // What an "Install Dir" written by another account would name: its own folder, with a
  // link planted where the list would be written.
  char pattern[] = "/tmp/pelorin-foreign-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
  // array.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string foreign = pattern;
  ASSERT_EQ(mkdir((foreign + "/user").c_str(), 0777), 0);
  const std::string target = Folder() + "/target.txt";
  common_test::WriteFile(target, "keep");
  ASSERT_EQ(symlink(target.c_str(), (foreign + "/user/list.dat").c_str()), 0);
  // Ownership changes last, once the link is in place, and covers both the folder and its "user"
  // folder.
  for (const std::string& path : {foreign, foreign + "/user"})
    ASSERT_EQ(chown(path.c_str(), testsupport::kOtherAccount, testsupport::kOtherGroup), 0);
  SetInstallDir(foreign);

  UserFolder folder;
  EXPECT_FALSE(folder.IsReady());
  EXPECT_EQ(folder.Open("list.dat", "wb"), nullptr);
  // No link stands at this name, so the refusal must come from the folder itself.
  EXPECT_EQ(folder.Open("new.dat", "wb"), nullptr);
  EXPECT_EQ(folder.Remove("list.dat"), -1);
  EXPECT_EQ(common_test::ReadFile(target), "keep");
  EXPECT_FALSE(Exists(foreign + "/user/new.dat"));
  // The refused Remove left the link in place. rmdir takes only empty folders, so the cleanup goes
  // from the inside out.
  unlink((foreign + "/user/list.dat").c_str());
  rmdir((foreign + "/user").c_str());
  rmdir(foreign.c_str());
}

TEST_F(UserFolderTest, DocumentsFolderIsCreated) {
  char path[kInstallPathSize];
  ASSERT_EQ(Get_MyDocumentsFolder(path), 0);
  EXPECT_EQ(std::string(path), Folder() + "/documents/Quenmar/Pelorin Professional 3");
  EXPECT_TRUE(plat::FolderExists(path));
  // Unlike MakeFolder, a second call on an existing folder gives 0.
  ASSERT_EQ(Get_MyDocumentsFolder(path), 0);  // exists already

  double version = 0;
  EXPECT_EQ(Get_CommonVersion(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.0);
}

}  // namespace
