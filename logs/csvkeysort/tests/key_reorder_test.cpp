// The reorder's results: the examples and edge cases of the log key reorder, as one table of
// (old log, new log, arguments, output, exit code), then the command line and the messages.
#include <gtest/gtest.h>

#include "reorder_fixture.h"
#include "testsupport/case_names.h"

namespace keysort_test {
namespace {

using testsupport::PrintTo;

using Log = std::optional<std::string>;
// As an input this keeps Run from creating the file. That differs from an empty string, which
// gives a log that exists but holds no records.
const Log kMissing = std::nullopt;

// One run of the reorder and what it must leave behind. tail follows the three file names, so an
// empty tail makes a command line of exactly three arguments.
struct Case {
  const char* name;
  Log old_log;
  Log new_log;
  std::vector<std::string> tail;
  Log output;  // kMissing: no output file
  int code;
};

// A std::string, so that the literals of a case can be joined to it with +. It must stay above
// kCases, because objects of one source file are initialized in the order of their definitions.
const std::string kHeader = "Name,Serial,Count\r\n";

// In the first case old A finds A,s1,10, old B finds nothing and drops out, old C finds C,s3,30,
// and D, which the old log lacks, comes last under the old header. Code 7 still comes with an
// output, without the records that could not be read; codes 4 and 6 come with none.
// LongestRecordIsTaken meets the limit exactly: 2 characters of "L,", 9996 of x and the line feed
// make 9999.
const Case kCases[] = {
    {"OldOrderThenNewRecords",
     kHeader + "A,s1,1\r\nB,s2,2\r\nC,s3,3\r\n",
     "New,Header,Row\r\nC,s3,30\r\nA,s1,10\r\nD,s4,40\r\n",
     {"-k", "1"},
     kHeader + "A,s1,10\r\nC,s3,30\r\nD,s4,40\r\n", 0},
    {"EmptyQuotedFurtherKeyMatchesAnything",
     "h,k,v\nA,\"\",1\nB,x,2\n",
     "h,k,v\nA,p1,10\nB,y,20\n",
     {"-k", "1", "2"},
     "h,k,v\nA,p1,10\nB,y,20\n", 0},
    {"FurtherKeyMustBeTakenOnBothSides",
     "h\nA,y,\"\",z\n",
     "h\nA,x\n",
     {"-k", "1", "3"},
     "h\nA,x\n", 0},
    {"MissingOldLogCopiesTheNewOne",
     kMissing,
     "h,k\n1,a\n2,b",
     {"-k", "1"},
     "h,k\n1,a\n2,b\n", 0},
    {"EmptyOldLogDeletesTheOutput", "", "h,k\n1,a\n", {"-k", "1"}, kMissing, 6},
    {"UnterminatedLastLinesAreRecords",
     "h,k,v\nA,1,x\nB,2,y",
     "h,k,v\r\nB,2,n\r\nA,1,m",
     {"-k", "2"},
     "h,k,v\nA,1,m\r\nB,2,n\r\n", 0},
    {"ThreeArgumentsKeyOnTheSecondColumn",
     "h,k,v\nx,1,a\ny,2,b\n",
     "h,k,v\nq,2,B\nr,1,A\n",
     {},
     "h,k,v\nr,1,A\nq,2,B\n", 0},
    {"FourArgumentsKeyOnTheSecondColumn",
     "h,k\nx,1\n", "h,k\ny,1\nz,2\n", {"anything"}, "h,k\ny,1\nz,2\n", 0},
    {"DuplicateNewKeysFirstWrittenSecondDropped",
     "h,k,v\nA,1,o\nB,2,o\n",
     "h,k,v\nA,1,first\nA,1,second\nC,3,n\n",
     {"-k", "1"},
     "h,k,v\nA,1,first\nC,3,n\n", 0},
    {"DuplicateOldKeysWriteTheNewRecordTwice",
     "h,k\nA,1\nA,2\nB,3\n",
     "h,k\nA,9\n",
     {"-k", "1"},
     "h,k\nA,9\nA,9\n", 0},
    {"QuotedFieldsOverLineEnds",
     "h,note,k\n\"A\",\"two\nlines\",1\n\"B\",\"x\",2\n",
     "h,note,k\n\"B\",\"new\r\nnote, with comma\",2\n\"A\",\"a \"\"quoted\"\"\nnote\",1\n",
     {"-k", "3"},
     "h,note,k\n\"A\",\"a \"\"quoted\"\"\nnote\",1\n\"B\",\"new\r\nnote, with comma\",2\n", 0},
    {"KeyFieldOverLineEndsIsTheWholeQuotedText",
     "h,k\n1,\"a\nb\"\n2,\"a\"\n",
     "h,k\n3,\"a\"\n4,\"a\nb\"\n",
     {"-k", "2"},
     "h,k\n4,\"a\nb\"\n3,\"a\"\n", 0},
    {"LastKeyColumnKeepsItsLineEnd",
     "h,k\nA,1\r\n",
     "h,k\nB,1\n",
     {"-k", "2"},
     "h,k\nB,1\n", 0},
    {"KeylessRecordsArePassedOverNotTheRest",
     "h,k,v\n,,x\nA,1,o\n",
     "h,k,v\nA,1,n\n,,y\nB,2,n\n",
     {"-k", "1", "2"},
     "h,k,v\nA,1,n\nB,2,n\n", 0},
    {"OverLongRecordIsSkippedNotTheRest",
     "h,k\nA,1\n",
     "h,k\nL," + std::string(10000, 'x') + "\nA,2\nB,3\n",
     {"-k", "1"},
     "h,k\nA,2\nB,3\n", 7},
    {"LongestRecordIsTaken",
     "h,k\n",
     "h,k\nL," + std::string(9999 - 3, 'x') + "\n",
     {"-k", "1"},
     "h,k\nL," + std::string(9999 - 3, 'x') + "\n", 0},
    {"UnclosedQuoteLosesItsOwnLineOnly",
     "h,k\nA,1\nB,\"gone\nC,1\n",
     "h,k\nA,2\nB,\"open\nC,3\nD,\"\"\n",
     {"-k", "1"},
     "h,k\nA,2\nC,3\nD,\"\"\n", 7},
    {"MainKeyOf256CharactersMatchesNothing",
     "h,k\n" + std::string(256, 'a') + ",1\n",
     "h,k\n" + std::string(256, 'a') + ",2\n",
     {"-k", "1", "2"},
     "h,k\n" + std::string(256, 'a') + ",2\n", 0},
    {"NewRecordMatchingTheOldHeaderIsDropped",
     "Name,v\nA,1\n",
     "Name,v\nName,2\nA,3\n",
     {"-k", "1"},
     "Name,v\nA,3\n", 0},
    {"OldRecordMayMatchTheNewHeader",
     "Name,v\nHead,1\n",
     "Head,v\nX,2\n",
     {"-k", "1"},
     "Name,v\nHead,v\nX,2\n", 0},
    {"NoValidKeyLeavesOnlyTheHeader", "h,k\nA,1\n", "h,k\nA,2\n", {"-k", "0"}, "h,k\n", 0},
    {"KeysBeforeAnUnreadableOneCount",
     "h,k\nA,1\nB,1\n", "h,k\nB,1\nA,1\n", {"-k", "1", "x", "2"}, "h,k\nA,1\nB,1\n", 0},
    {"WithoutDashKNothingIsWritten", "h,k\nA,1\n", "h,k\nA,2\n", {"1", "2"}, kMissing, 6},
    {"MissingNewLog", "h,k\nA,1\n", kMissing, {"-k", "1"}, kMissing, 4},
    {"EmptyNewLogLeavesTheHeader", "h,k\nA,1\n", "", {"-k", "1"}, "h,k\n", 0},
};

// Joins the fixture's folder and Run to the table. Each case is a test of its own, so SetUp gives
// it a fresh folder.
class ReorderCases : public ReorderTest, public ::testing::WithParamInterface<Case> {};

// The messages of the run are added to each failed check, since they usually tell why a record or
// the output is absent.
TEST_P(ReorderCases, WritesTheExpectedOutput) {
  const Case& c = GetParam();
  RunResult result = Run(c.old_log, c.new_log, c.tail);
  EXPECT_EQ(result.code, c.code) << result.said;
  // This has to be an ASSERT: were the output absent where one is expected, going on would
  // dereference an empty optional below.
  ASSERT_EQ(result.output.has_value(), c.output.has_value()) << result.said;
  if (c.output) {
    EXPECT_EQ(*result.output, *c.output) << result.said;
  }
}

// The case name becomes the end of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Logs, ReorderCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// With fewer than three arguments no log is touched: "-ver" in second place prints the version,
// and other pairs get the usage text and code 2.
TEST_F(ReorderTest, ShortCommandLines) {
  RunResult version = RunArgs({"a", "-ver"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.said, "1.46\n");
  RunResult usage = RunArgs({"a", "b"});
  EXPECT_EQ(usage.code, 2);
  EXPECT_EQ(usage.said,
            "Too few argments.\n"
            "Usage : csvkeysort [Old Log FileName] [New Log FileName] [Output Filename] -k "
            "[describe key column indexs..for example 1 2 4 ] \n"
            "Key column number is start at 1.\n");
  // With three arguments "-ver" is a file name.
  EXPECT_EQ(RunArgs({Path("none"), Path("none2"), "-ver"}).code, 4);
}

// The texts are compared character for character, spelling and spaces included, so a changed
// message has to be changed here too.
TEST_F(ReorderTest, MessagesOfTheFailures) {
  EXPECT_EQ(Run("h\n", std::nullopt, {"-k", "1"}).said, "File cannont open : " + Path("new.log") + "\n");
  EXPECT_EQ(Run("", "h\n", {"-k", "1"}).said,
            "Format of Input LogFile is not correct. \nOutput File is not Created.\n");
  // Columns count from 1 on the command line, so 0 names none. Both logs hold just a header, which
  // keeps messages about records out of the comparison.
  EXPECT_EQ(Run("h\n", "h\n", {"-k", "1", "0", "2"}).said, "Wrong key index:0\n");
  EXPECT_EQ(Run("h\n", "h\n", {"-k", "2", "two"}).said, "Cannot scan key column:two\n");
  // Without the dash "k" is not the option. The run then has no key columns and ends with the same
  // two lines as an old log without a header.
  EXPECT_EQ(Run("h\n", "h\n", {"k", "1"}).said,
            "You must add -k option to pointout the key column. \n"
            "Format of Input LogFile is not correct. \nOutput File is not Created.\n");

  // Each log brings its own trouble: the old one a record whose key field is empty, the new one a
  // line of 10003 characters, over the limit of 9999, and a quote that stays open to the end.
  RunResult skipped = Run("h,k\n,\nA,1\n", "h,k\nA,1\nL," + std::string(10000, 'y') + "\nB,\"x\n",
                          {"-k", "1"});
  // The order is part of the check: what is wrong in the new log is said before the keyless record
  // of the old one.
  EXPECT_EQ(skipped.said,
            "Too long line!\n"
            "Double Quotation is not closed.\nLINE:B,\"x\n"
            "Record without a key is passed over.\nLINE:,\n");
}

// Both logs can be read, so the output is the one thing that can fail: its parent folder does not
// exist. RunArgs is called directly because Run always names out.log.
TEST_F(ReorderTest, OutputThatCannotBeCreated) {
  Write("old.log", "h,k\nA,1\n");
  Write("new.log", "h,k\nA,2\n");
  RunResult result = RunArgs({Path("old.log"), Path("new.log"), Path("no/such/folder/out.log"), "-k", "1"});
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(result.said, "File cannont open : " + Path("no/such/folder/out.log") + "\n");
}

// Uses RunArgs because Run deletes out.log before it starts, and the fate of an earlier output is
// the point here. An absent log leaves that output alone; an old log without a header removes it.
TEST_F(ReorderTest, FailedRunRemovesAnEarlierOutputAndAGoodRunReplacesIt) {
  Write("out.log", "earlier\n");
  RunResult failed = RunArgs({Path("missing.log"), Path("new.log"), Path("out.log")});
  EXPECT_EQ(failed.code, 4);
  EXPECT_EQ(failed.output, "earlier\n");  // nothing was begun

  // Now both logs exist, so the run gets past opening them and fails only on the missing old
  // header.
  Write("old.log", "");
  Write("new.log", "h,k\n");
  Write("out.log", "earlier\n");
  RunResult empty = RunArgs({Path("old.log"), Path("new.log"), Path("out.log"), "-k", "1"});
  EXPECT_EQ(empty.code, 6);
  EXPECT_FALSE(empty.output.has_value());
}

}  // namespace
}  // namespace keysort_test
