// The command lines of the console, the add-device dialog and the scheduler.
#include <gtest/gtest.h>

#include "options.h"
#include "platform/process.h"

namespace discover {
namespace {

Options Parse(const std::string& line) {
  // The line is joined straight onto the program name, so it has to begin with a space. Without
  // one the first switch would become part of the first argument and be dropped by the erase
  // below.
  std::vector<std::string> args = plat::SplitCommandLine("discover.exe" + line);
  args.erase(args.begin());
  return ParseOptions(args);
}

TEST(Options, TheCallersCommandLines) {
  Options search = Parse(" -pro -map");
  EXPECT_TRUE(search.product && search.map && !search.IsRequestRun() && search.errors.empty());

  // The quotes end at the splitter: both file names are expected without them, and the dollar
  // signs stay as they are. -R together with -U makes the request run; with no -S it is not a
  // single-device search.
  Options request = Parse(" -L\"/tmp/AD12.tmp\" -R -U\"$$ADDDEVICE$$.TXT\" -pro -map");
  EXPECT_TRUE(request.errors.empty());
  EXPECT_EQ(request.added_file, "/tmp/AD12.tmp");
  EXPECT_EQ(request.request_file, "$$ADDDEVICE$$.TXT");
  EXPECT_TRUE(request.IsRequestRun() && !request.IsSingleDevice());

  Options single = Parse(" -pro  -S\"127.168.0.5\"");
  EXPECT_EQ(single.address, "127.168.0.5");
  EXPECT_TRUE(single.IsSingleDevice() && single.added_file.empty());

  Options named = Parse(" -pro -L\"/tmp/x\" -M\"printer-7\"");
  EXPECT_EQ(named.node_name, "printer-7");

  Options scheduled = Parse(" -C -pro -map");
  EXPECT_TRUE(scheduled.stored && scheduled.product && !scheduled.IsRequestRun());

  Options all = Parse(" -C");
  EXPECT_TRUE(all.stored && !all.product && !all.map);
}

TEST(Options, UnusableCommandLines) {
  // Three ways to lack a value: -R without the file of -U, -L followed directly by another switch,
  // and -S with an empty one.
  EXPECT_FALSE(Parse(" -R -pro").errors.empty());
  EXPECT_FALSE(Parse(" -L -pro").errors.empty());
  EXPECT_FALSE(Parse(" -S\"\"").errors.empty());
  // An unknown switch goes to ignored and not to errors, so it does not make the command line
  // unusable.
  Options odd = Parse(" -pro -x");
  EXPECT_TRUE(odd.errors.empty());
  ASSERT_EQ(odd.ignored.size(), 1u);
  EXPECT_TRUE(Parse(" -ver").version);
  // A value may also come as the next argument.
  EXPECT_EQ(Parse(" -L /tmp/list").added_file, "/tmp/list");
}

}  // namespace
}  // namespace discover
