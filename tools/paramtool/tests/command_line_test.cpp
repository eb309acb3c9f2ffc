// The paramtool command line: exact options, values taken from the next argument.
#include <gtest/gtest.h>

#include "paramtool_options.h"

namespace paramtool {
namespace {

// The option counts first or last on the line, and its match is case-sensitive.
TEST(ParamtoolCommandLine, VersionAnywhereWins) {
  EXPECT_TRUE(ParseParamtoolArguments({"-g", "-f", "x", "-ver"}).showVersion);
  EXPECT_TRUE(ParseParamtoolArguments({"-ver", "-s"}).showVersion);
  EXPECT_FALSE(ParseParamtoolArguments({"-VER"}).showVersion);
}

// Arguments are taken in order: -f looks at the mode set so far, so a -g after it comes too late.
TEST(ParamtoolCommandLine, ParameterFileIsCreatedOnlyAfterReadMode) {
  EXPECT_TRUE(ParseParamtoolArguments({"-g", "-f", "r.dat"}).createParameterFile);
  EXPECT_FALSE(ParseParamtoolArguments({"-f", "r.dat", "-g"}).createParameterFile);
  EXPECT_FALSE(ParseParamtoolArguments({"-s", "-f", "w.dat"}).createParameterFile);
}

TEST(ParamtoolCommandLine, Values) {
  // With many options on one line, one that took the wrong number of arguments would shift the
  // values after it.
  const ParamtoolOptions o = ParseParamtoolArguments(
      {"-s", "-np", "7", "-i", "127.0.10.1", "-ix", "0000ABCD:020000000001", "-m", "258", "-l",
       "14", "-pro", "-id", "QPA000000000250102a0b0000001127000010001"});
  EXPECT_EQ(o.mode, RunMode::kWrite);
  EXPECT_EQ(o.catalogState, kNicPage);
  EXPECT_EQ(o.page, 7);
  EXPECT_EQ(o.ipv4, "127.0.10.1");
  EXPECT_EQ(o.ipx, "0000ABCD:020000000001");
  EXPECT_EQ(o.deviceKind, 2);  // the low 8 bits of 258
  EXPECT_EQ(o.charset, 14);
  EXPECT_TRUE(o.professional);
  EXPECT_TRUE(o.resourceList);
}

TEST(ParamtoolCommandLine, ItemsFromTheFileOnlyUnlessReading) {
  // The order matters for the resource list: "-g -ncn" leaves it on, "-ncn -g" turns it off. The
  // catalog page is the same both ways.
  const struct {
    std::vector<std::string> args;
    int state;
    bool resourceList;
  } cases[] = {
      {{"-s", "-ncn"}, kNicPage, false},
      {{"-s", "-ncd"}, kDevicePage, false},
      {{"-g", "-ncn"}, kNicPage, true},
      {{"-ncn", "-g"}, kNicPage, false},
      {{"-g", "-wp", "2"}, kWirelessPage, true},
  };
  for (const auto& c : cases) {
    const ParamtoolOptions o = ParseParamtoolArguments(c.args);
    EXPECT_EQ(o.catalogState, c.state) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(o.resourceList, c.resourceList) << c.args[0] << " " << c.args[1];
  }
}

TEST(ParamtoolCommandLine, EmptyOrMissingValuesKeepDefaults) {
  // An empty value, and an option at the end of the line with none, both leave the default, which
  // is 1 for -m and -l.
  const ParamtoolOptions o = ParseParamtoolArguments({"-m", "", "-l", "", "-i"});
  EXPECT_EQ(o.deviceKind, 1);
  EXPECT_EQ(o.charset, 1);
  EXPECT_TRUE(o.ipv4.empty());
  EXPECT_EQ(ParseParamtoolArguments({"-fx"}).deviceKind, 2);
}

// A file name must follow "@", and "-" means standard input. Other text counts as the secret
// itself and is refused, as is a bare "@".
TEST(ParamtoolCommandLine, SecretNeverInline) {
  EXPECT_EQ(ParseParamtoolArguments({"-p", "@pw.txt"}).secretSource, SecretSource::kFile);
  EXPECT_EQ(ParseParamtoolArguments({"-p", "@pw.txt"}).secretFile, "pw.txt");
  EXPECT_EQ(ParseParamtoolArguments({"-p", "-"}).secretSource, SecretSource::kStandardInput);
  EXPECT_EQ(ParseParamtoolArguments({"-p", "70736164"}).secretSource,
            SecretSource::kRefusedInline);
  EXPECT_EQ(ParseParamtoolArguments({"-p", "@"}).secretSource, SecretSource::kRefusedInline);
}

// For -f, 513 characters are too many and 512 are accepted. For -x, 512 are already too many: the
// name stays empty while cacheFileGiven is still set, which tells this case from a line without
// -x.
TEST(ParamtoolCommandLine, OverlongFileNames) {
  const std::string long_name(513, 'a');
  EXPECT_TRUE(ParseParamtoolArguments({"-f", long_name}).parameterFileNameTooLong);
  EXPECT_FALSE(ParseParamtoolArguments({"-f", long_name.substr(1)}).parameterFileNameTooLong);
  EXPECT_TRUE(ParseParamtoolArguments({"-x", long_name.substr(1)}).cacheFile.empty());
  EXPECT_TRUE(ParseParamtoolArguments({"-x", long_name.substr(1)}).cacheFileGiven);
}

}  // namespace
}  // namespace paramtool
