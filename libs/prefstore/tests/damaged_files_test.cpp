// Damaged files under a memory limit: a count or length read from a file never sizes more
// than the file holds, and whatever happens inside, no exception leaves an export.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "store_fixture.h"

namespace {

using prefstore::FilterHeader;

constexpr rlim_t kHeadroom = 256u << 20;   // address space the call may add

// The process's address space now, from /proc.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

class DamagedFilesTest : public StoreTest {
 protected:
  // Runs the call in a child process whose address space may grow by kHeadroom only. The
  // call's result, or a text saying how the child ended when the call did not return.
  static std::string UnderMemoryLimit(const std::function<int()>& call) {
    const pid_t child = fork();
    if (child == 0) {
      [&]() noexcept {   // an exception that left the export ends the child here
        const rlimit limit = {AddressSpaceInUse() + kHeadroom, AddressSpaceInUse() + kHeadroom};
        setrlimit(RLIMIT_AS, &limit);
        _exit(call() + 128);
      }();
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return std::to_string(WEXITSTATUS(status) - 128);
  }

  // A filter whose header declares a body of almost 2 GiB and whose body declares 64 Mi
  // address entries; the file itself is a few hundred bytes.
  void WriteFilterWithHugeBody() {
    FilterHeader header{};
    header.number = 1;
    std::strcpy(header.name, "Big");
    header.bodyLength = 0x7ffffff0;
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    const int32_t addresses = 0x03ffffff;
    file.append(reinterpret_cast<const char*>(&addresses), 4);
    file.append(100, '\0');
    WriteUser("filter.dat", file);
  }
};

TEST_F(DamagedFilesTest, HugeFilterBodyIsRefusedWithoutAllocating) {
  WriteFilterWithHugeBody();
  const std::string before = ReadUser("filter.dat");
  PrefFilterListHandle h = 0;
  ASSERT_EQ(PREF(FilterList_CreateObject)(&h), 1);

  struct Call {
    const char* what;
    std::function<int()> call;
  } const calls[] = {
      {"header", [&] {
         char header[320], block[72];
         int32_t count = 0;
         return PREF(FilterList_GetFilterHeader)(1, header, &count, block, h);
       }},
      {"condition", [&] {
         char text[256];
         return PREF(FilterList_GetFilterCondition)(1, 0, "NodeAddrFilter", sizeof text, text, h);
       }},
      {"filtered list", [&] { return PREF(FilterList_GetDeviceList)(1, 1, h); }},
      {"name", [&] {
         char name[256];
         return PREF(Get_FilterName)(1, name);
       }},
      {"adding a filter", [&] {
         const char* const none[7] = {"", "", "", "", "", "", ""};
         FilterData2 data{};
         std::strcpy(data.name, "Second");
         data.addresses = "";
         data.conditions = none;
         return PREF(Add_FilterData2)(&data, 1);
       }},
  };
  for (const Call& c : calls) EXPECT_EQ(UnderMemoryLimit(c.call), "-1") << c.what;
  EXPECT_EQ(ReadUser("filter.dat"), before);
  PREF(FilterList_ReleaseObject)(h);
}

// A filter write rewrites the whole file; from a partial read it would drop what it could
// not read. Until the file is repaired or replaced, writes are refused and the file kept.
class DamagedFilterFileTest : public DamagedFilesTest {
 protected:
  int AddFilter(const char* name) {
    const char* const none[7] = {"", "", "", "", "", "", ""};
    FilterData2 data{};
    std::snprintf(data.name, sizeof data.name, "%s", name);
    data.addresses = "";
    data.conditions = none;
    return PREF(Add_FilterData2)(&data, 1);
  }
  int FilterCount() {
    int16_t count = 0;
    return PREF(FilterList_GetNumOfFilters)(&count, 0) == 0 ? count : -1;
  }
};

TEST_F(DamagedFilterFileTest, WritesAreRefusedUntilTheFileIsRepaired) {
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(AddFilter(name), 0);
  const std::string intact = ReadUser("filter.dat");
  const size_t entry = intact.size() / 3;
  struct Damage {
    const char* what;
    std::string bytes;
  } damages[] = {
      // The first body claims the entries behind it.
      {"a length that swallows the next entries", intact},
      {"a trailing fragment", intact + std::string(100, '\x7f')},
      {"a body its parts do not fill", intact},
  };
  const int32_t swallowing = int32_t(intact.size() - sizeof(FilterHeader));
  std::memcpy(damages[0].bytes.data() + 60, &swallowing, 4);
  const int32_t padded = int32_t(entry - sizeof(FilterHeader) + 4);
  damages[2].bytes.insert(entry, 4, '\0');
  std::memcpy(damages[2].bytes.data() + 60, &padded, 4);

  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    WriteUser("filter.dat", d.bytes);
    EXPECT_EQ(AddFilter("D"), -1);
    EXPECT_EQ(PREF(Delete_FilterData)(1), -1);
    EXPECT_EQ(ReadUser("filter.dat"), d.bytes);
    EXPECT_NE(ReadUser("settings_events.log").find("filter.dat is damaged"), std::string::npos);
  }
  // Replaced by an intact file, the filters can be changed again.
  WriteUser("filter.dat", intact);
  EXPECT_EQ(AddFilter("D"), 0);
  EXPECT_EQ(FilterCount(), 5);
}

}  // namespace
