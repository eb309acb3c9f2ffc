/*
 * Exercises the file helpers on real files in the fixture's installation folder. Files are created
 * and checked through absolute or fixture paths, while the listing calls take a folder name
 * relative to the installation. The tests pin down return codes as well as effects on disk,
 * because a failed call must leave existing files as they were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <set>

#include "common/file_utils.h"
#include "common_test_support.h"

namespace {

using common_test::ReadFile;
using common_test::WriteFile;

class FileUtilsTest : public common_test::InstallationTest {};

TEST_F(FileUtilsTest, MoveFailsOnAnExistingTarget) {
  WriteFile(Path("a.tmp"), "new");
  WriteFile(Path("b.dat"), "old");
  // An existing target makes the move fail and keeps its old content. The same call succeeds after
  // the target is removed, which also shows that the failed attempt left a.tmp in place.
  EXPECT_EQ(Move_FileWriteThrough(Path("a.tmp").c_str(), Path("b.dat").c_str()), -1);
  EXPECT_EQ(ReadFile(Path("b.dat")), "old");
  std::remove(Path("b.dat").c_str());
  EXPECT_EQ(Move_FileWriteThrough(Path("a.tmp").c_str(), Path("b.dat").c_str()), 0);
  EXPECT_EQ(ReadFile(Path("b.dat")), "new");
  EXPECT_FALSE(common_test::Exists(Path("a.tmp")));
}

TEST_F(FileUtilsTest, FolderListingCountsDotEntries) {
  // A folder of its own: the staged installation already has catalog folders.
  ASSERT_EQ(mkdir(Path("listing").c_str(), 0777), 0);
  for (const char* name : {"b.dat", "a.dat", "c.dat"}) WriteFile(Path("listing/") + name, name);
  int count = 0;
  // The folder name is given with a trailing backslash here and without one further down; both
  // forms must work. The count is 5: three files plus "." and "..".
  EXPECT_EQ(Count_FolderFiles("listing\\", &count), 0);
  EXPECT_EQ(count, 5);

  // A set is used because the listing order is not part of the contract. Five distinct names prove
  // that each index from 0 to 4 yields a different entry.
  std::set<std::string> names;
  char path[260];
  bool found = false;
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(Get_NthFileName("listing\\", i, sizeof path, path, &found), 0);
    ASSERT_TRUE(found);
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 5u);
  EXPECT_TRUE(names.count("./listing/a.dat"));
  // Index 5 is one past the last entry. That is not an error: the call returns 0, clears found and
  // leaves just the folder prefix in path.
  ASSERT_EQ(Get_NthFileName("listing", 5, sizeof path, path, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_STREQ(path, "./listing/");

  EXPECT_EQ(Get_NthFileName("nosuchfolder", 0, sizeof path, path, &found), -1);
  EXPECT_STREQ(path, "");
  // A missing folder counts as empty here, whereas Get_NthFileName reports it as -1.
  EXPECT_EQ(Count_FolderFiles("nosuchfolder", &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(FileUtilsTest, MapWholeFileByName) {
  WriteFile(Path("catalog.dat"), "0123456789");
  void* view = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(Map_WholeFile(Path("catalog.dat").c_str(), kPageReadWrite, "CatalogMap", &view, &size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::memcmp(view, "0123456789", 10), 0);
  // Changes the mapped bytes, not the file directly; the file is read back after the unmap to see
  // the X.
  static_cast<char*>(view)[0] = 'X';

  // The name is taken while the view lives; the file is opened exclusively.
  WriteFile(Path("other.dat"), "abc");
  void* second = nullptr;
  EXPECT_EQ(Map_WholeFile(Path("other.dat").c_str(), kPageReadOnly, "CatalogMap", &second, &size), -1);
  EXPECT_EQ(Map_WholeFile(Path("catalog.dat").c_str(), kPageReadOnly, "OtherName", &second, &size), -1);

  EXPECT_EQ(Unmap_FileView(view), 0);
  EXPECT_EQ(ReadFile(Path("catalog.dat"))[0], 'X');  // flushed to the file
  // The address no longer belongs to a mapping, so a second unmap is refused.
  EXPECT_EQ(Unmap_FileView(view), -1);

  WriteFile(Path("empty.dat"), "");
  EXPECT_EQ(Map_WholeFile(Path("empty.dat").c_str(), kPageReadOnly, "E", &view, &size), -1);
  EXPECT_EQ(Map_WholeFile(Path("missing.dat").c_str(), kPageReadOnly, "M", &view, &size), -1);
  // The name that was refused above works again, so unmapping released it.
  ASSERT_EQ(Map_WholeFile(Path("other.dat").c_str(), kPageReadOnly, "CatalogMap", &view, &size), 0);
  EXPECT_EQ(Unmap_FileView(view), 0);
}

TEST_F(FileUtilsTest, WriteTimeAndAccessCopy) {
  WriteFile(Path("t.dat"), "x");
  // Both times hold the same fixed second, so the result can be compared exactly.
  struct utimbuf times = {1700000000, 1700000000};
  ASSERT_EQ(utime(Path("t.dat").c_str(), &times), 0);
  uint32_t seconds = 0;
  EXPECT_EQ(Get_FileWriteTime32(Path("t.dat").c_str(), &seconds), 0);
  EXPECT_EQ(seconds, 1700000000u);
  EXPECT_EQ(Get_FileWriteTime32(Path("none.dat").c_str(), &seconds), -1);

  WriteFile(Path("u.dat"), "y");
  chmod(Path("t.dat").c_str(), 0640);
  EXPECT_TRUE(Copy_FileDacl(Path("t.dat").c_str(), Path("u.dat").c_str(), true));
  struct stat info;
  ASSERT_EQ(stat(Path("u.dat").c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_FALSE(Copy_FileDacl(Path("none.dat").c_str(), Path("u.dat").c_str(), false));
}

}  // namespace
