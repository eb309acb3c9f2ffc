// Whole runs without mail: the scripts a real database loads, hostile values given back as
// written, the entries a run converts, the single instance and the exit codes.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/locks.h"
#include "dbexport_fixture.h"

namespace dbexport_test {
namespace {

// Runs a shell command; its exit status and output (standard error included).
int Shell(const std::string& command, std::string* output) {
  output->clear();
  // Standard error joins the same pipe, so a message from sqlite3 ends up in the text the
  // assertions print.
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) output->append(block, got);
  int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, which no check for 0 can mistake
  // for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Longer than kMaxFieldLength (1023), so the field that holds it must be cut and reported.
const std::string kBig(2000, 'x');

// Each record tries one way in which a value could break out of its literal or shift its columns:
// quotes, a statement separator, an empty number, comment marks, a trailing backslash, an overlong
// field and control characters. The last record holds a zero byte, so its string is built with the
// explicit length 22; without it the text would end after the x.
std::string HostileLog() {
  return "Printer Name,Page Count (Total),Note,Printed\r\n"
         "P1,10,it's \"quoted\" text,2024/01/31\r\n"
         "P2,20,\"a;b; DROP TABLE printlog; --\",2024/02/01\r\n"
         "P3,,/* not a comment */,\r\n"
         "P4,40,C:\\path\\,2024/03/01\r\n"
         "P5,50," + kBig + ",2024/04/01\r\n" +
         std::string("P6,60,x\0y\rz,2024/05/01", 22);  // no final line end
}

// Runs the whole path from log to database: the script is loaded by sqlite3 itself and the rows
// are read back, so wrong quoting shows up as a load error or a changed value.
TEST_F(DbexportRun, SqliteLoadsTheScriptAndGivesBackTheValues) {
  WriteUser("sqltemp.dat", SqliteTemplateEntry("printlog.csv", "sql\\printlog.sql", "printlog", "LocalDevices"));
  WriteUser("printlog.csv", HostileLog());
  RunResult run = Run({"-p3"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "dbexport: printlog.csv line 6: a field longer than 1023 characters is cut to its first 1023\n");
  std::optional<std::string> script = ReadUser("sql/printlog.sql");
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(script->find('\n'), script->find("\r\n") + 1);  // CR LF line ends
  // Empty lines of the script must be CR LF too; two line feeds in a row would reveal one written
  // without its CR.
  EXPECT_EQ(script->find("\n\n"), std::string::npos);

  const std::string database = installation_.folder() + "tally.db";
  std::string said;
  // With -bail sqlite3 stops at the first failing statement and exits with an error, so status 0
  // means that the whole script was accepted.
  ASSERT_EQ(Shell("sqlite3 -bail '" + database + "' < '" + User("sql/printlog.sql") + "'", &said), 0) << said;
  EXPECT_EQ(said, "");
  // ifnull tells a missing number from an empty text. P3 has no page count, so its statement
  // leaves that column out and the database supplies NULL, while its empty date is written as an
  // empty text.
  ASSERT_EQ(Shell("sqlite3 -separator '|' '" + database +
                      "' \"SELECT Device, ifnull(Page_Count__Total, 'NULL'), Note, Printed FROM printlog ORDER BY rowid\"",
                  &said), 0) << said;
  // Dates come back with dashes, P5 keeps exactly 1023 characters, and P6 has lost its zero byte
  // and CR but kept the letters around them.
  EXPECT_EQ(said,
            "P1|10|it's \"quoted\" text|2024-01-31\n"
            "P2|20|a;b; DROP TABLE printlog; --|2024-02-01\n"
            "P3|NULL|/* not a comment */|\n"
            "P4|40|C:\\path\\|2024-03-01\n"
            "P5|50|" + kBig.substr(0, 1023) + "|2024-04-01\n"
            "P6|60|xyz|2024-05-01\n");
}

// Fields as the log writers write them: a doubled quote inside a quoted value is one quote, a
// quoted value with a line break keeps its record whole (the break becomes a blank), and the
// records after it keep their values and columns.
TEST_F(DbexportRun, QuotedValuesAreReadAsTheLogWritersWriteThem) {
  WriteUser("sqltemp.dat", SqliteTemplateEntry("printlog.csv", "sql\\printlog.sql", "printlog", "LocalDevices"));
  // In P8 the quoted line break is CR LF: the CR is left out and the line feed becomes the blank,
  // so one blank remains, not two. The note of P9 is an opening quote, a doubled quote and a
  // closing quote, hence a single quote character.
  WriteUser("printlog.csv",
            "Printer Name,Page Count (Total),Note,Printed\r\n"
            "\"P7\",\"70\",\"say \"\"hi\"\", then go\",\"2024/06/01\"\r\n"
            "\"P8\",\"80\",\"first line\r\nsecond, line\",\"2024/07/01\"\r\n"
            "\"P9\",\"90\",\"\"\"\",\"2024/08/01\"\r\n");
  RunResult run = Run({"-p3"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string database = installation_.folder() + "tally.db";
  std::string said;
  ASSERT_EQ(Shell("sqlite3 -bail '" + database + "' < '" + User("sql/printlog.sql") + "'", &said), 0) << said;
  ASSERT_EQ(Shell("sqlite3 -separator '|' '" + database +
                      "' \"SELECT Device, Page_Count__Total, Note, Printed FROM printlog ORDER BY rowid\"",
                  &said), 0) << said;
  // Three rows in log order show that the break inside P8 neither split its record nor moved the
  // columns of P9.
  EXPECT_EQ(said,
            "P7|70|say \"hi\", then go|2024-06-01\n"
            "P8|80|first line second, line|2024-07-01\n"
            "P9|90|\"|2024-08-01\n");
}

TEST_F(DbexportRun, EntriesConvertedByTheMaintenanceOptionsAndTheInput) {
  const std::string log = "Printer Name,Note\nP1,n\n";
  // The first two entries differ in script name and table only, so the script name decides which
  // options convert them. The third is converted under every option set, and the fourth reads a
  // log with a header but no records.
  WriteUser("t.dat", SqliteTemplateEntry("a.csv", "sql\\maintenance_latest.sql", "t1", "") +
                         SqliteTemplateEntry("a.csv", "sql\\maintenance_all.sql", "t2", "") +
                         SqliteTemplateEntry("a.csv", "plain.sql", "t3", "") +
                         SqliteTemplateEntry("empty.csv", "sql\\empty.sql", "t4", ""));
  WriteUser("a.csv", log);
  WriteUser("empty.csv", "Printer Name,Note\n");
  // Planted so that the check below proves an old script is removed, not merely that none is
  // created.
  WriteUser("sql/empty.sql", "from an earlier run");
  struct Case {
    std::vector<std::string> options;
    bool latest, all;
  };
  // Without options the latest script is made and the all script is not; -o swaps the two, and -z
  // leaves out both, even beside -o.
  const Case cases[] = {{{}, true, false}, {{"-o"}, false, true}, {{"-z"}, false, false}, {{"-o", "-z"}, false, false}};
  for (const Case& c : cases) {
    // Scripts of the previous case would otherwise still be there and pass for output of this one.
    std::filesystem::remove(User("sql/maintenance_latest.sql"));
    std::filesystem::remove(User("sql/maintenance_all.sql"));
    std::vector<std::string> args = {"-f", "t.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Run(args).code, 0);
    EXPECT_EQ(ReadUser("sql/maintenance_latest.sql").has_value(), c.latest) << c.options.size();
    EXPECT_EQ(ReadUser("sql/maintenance_all.sql").has_value(), c.all) << c.options.size();
    EXPECT_TRUE(ReadUser("plain.sql").has_value());
    EXPECT_FALSE(ReadUser("sql/empty.sql").has_value());  // no statement: no script at all
  }
  // "-n": the table lines are left out.
  EXPECT_EQ(Run({"-f", "t.dat", "-n"}).code, 0);
  // The runs above left a plain.sql too, so this also needs the script to be replaced and not
  // appended to.
  EXPECT_EQ(ReadUser("plain.sql")->find("CREATE TABLE"), std::string::npos);
}

TEST_F(DbexportRun, ExitCodesOfFailedRuns) {
  EXPECT_EQ(Run({"-p3"}).code, 2);  // no "sqltemp.dat"
  // The path looked at: the user folder's.
  EXPECT_EQ(Run({"-f", "missing.dat"}).err,
            "dbexport: the template " + User("missing.dat") + " cannot be read\n");

  WriteUser("in.csv", "Printer Name,Note\nP1,n\n");
  // Two failures of different kinds come before a good entry: a log that is missing, then a script
  // in a folder that does not exist.
  WriteUser("t.dat", SqliteTemplateEntry("gone.csv", "sql\\gone.sql", "t", "") +
                         SqliteTemplateEntry("in.csv", "nofolder\\x.sql", "t", "") +
                         SqliteTemplateEntry("in.csv", "sql\\fine.sql", "t", ""));
  RunResult run = Run({"-f", "t.dat"});
  EXPECT_EQ(run.code, 3);  // the first failure
  // Both failures are reported in entry order, although the exit code can carry only one of them.
  EXPECT_EQ(run.err,
            "dbexport: the log \"gone.csv\" cannot be opened\n"
            "dbexport: the script \"nofolder\\x.sql\" cannot be created\n");
  EXPECT_TRUE(ReadUser("sql/fine.sql").has_value());  // the entries after a failed one go on

  WriteUser("t.dat", SqliteTemplateEntry("in.csv", "nofolder\\x.sql", "t", ""));
  // The same script failure alone gives 4, which confirms that the 3 above came from the missing
  // log.
  EXPECT_EQ(Run({"-f", "t.dat"}).code, 4);

  // A value of 512 characters for -s is refused as a bad option, before the template's own failure
  // could give 4.
  EXPECT_EQ(Run({"-f", "t.dat", "-s", std::string(512, 's')}).code, 1);
  WriteUser("pw", "secret\n");
  // The file is readable by the group as well as its owner; the run must refuse it with code 1 and
  // must not repeat its content in the message.
  std::filesystem::permissions(User("pw"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  RunResult password = Run({"-f", "t.dat", "-password_file", "pw"});
  EXPECT_EQ(password.code, 1);
  EXPECT_EQ(password.err.find("secret"), std::string::npos);
}

TEST_F(DbexportRun, SecondInstanceEndsAtOnceButAnswersTheVersion) {
  WriteUser("sqltemp.dat", SqliteTemplateEntry("in.csv", "sql\\out.sql", "t", ""));
  WriteUser("in.csv", "Printer Name,Note\nP1,n\n");
  LockHandle other = nullptr;
  bool busy = false;
  // The test holds the named lock itself and so plays the running instance; busy must be false
  // here, or another holder would decide the outcome.
  ASSERT_EQ(Create_GlobalMutex(&other, "dbexport", &busy), 0);
  ASSERT_FALSE(busy);

  // The version is answered although the lock is taken and -f names a template that was never
  // written.
  RunResult version = Run({"-m", "-ver", "-f", "x"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "1.41");
  RunResult second = Run({"-p3"});
  // Ending because of another instance is not a failure: the code is 0, and only the absent script
  // shows that nothing was converted.
  EXPECT_EQ(second.code, 0);
  EXPECT_FALSE(ReadUser("sql/out.sql").has_value());

  Release_GlobalMutex(&other);
  // The same command now converts, so the held lock was the only thing that stopped it before.
  EXPECT_EQ(Run({"-p3"}).code, 0);
  EXPECT_TRUE(ReadUser("sql/out.sql").has_value());
}

}  // namespace
}  // namespace dbexport_test
