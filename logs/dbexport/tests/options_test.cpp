// The command line: modes, values, limits, and the password from standard input or a file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "export_options.h"

namespace sqlexport {
namespace {

// Turns argument lists into options in two passes and checks the fields that result. ReadModes
// looks over the arguments first and makes the object, then ReadOptions fills in values and reads
// a password from the given stream or a file. Passing an error string says that a refusal is
// expected, and leaving it out says that the arguments must be accepted, so each call checks the
// outcome as well as the values. A test that passes a stream closes it itself.
ExportOptions Read(const std::vector<std::string>& args, std::string* error = nullptr, std::FILE* input = nullptr) {
  ExportOptions options = ReadModes(args);
  std::string ignored;
  EXPECT_EQ(ReadOptions(args, input, &options, error ? error : &ignored), error == nullptr);
  return options;
}

TEST(ExportCommandLine, Defaults) {
  ExportOptions o = Read({});
  EXPECT_FALSE(o.version || o.full_mail || o.product || o.mail || o.option_o || o.option_z);
  EXPECT_EQ(o.template_path, "sqltemp.dat");
  EXPECT_TRUE(o.table_lines);
  EXPECT_EQ(o.port, 25);
  EXPECT_EQ(o.pop_port, 110);
  EXPECT_EQ(o.timeout, 30);
  EXPECT_EQ(o.language, 0);
  // The sender is optional, so "not given" can be told from an empty value.
  EXPECT_FALSE(o.sender.has_value());
  EXPECT_TRUE(o.smtp_certificate_check && o.pop_certificate_check);  // checked unless turned off
}

TEST(ExportCommandLine, TheCertificateChecksAreOnUnlessTurnedOffAndTheLastSwitchCounts) {
  const struct {
    std::vector<std::string> args;
    bool smtp, pop;
  } cases[] = {
      {{"-s_nocert"}, false, true},
      {{"-p_nocert"}, true, false},
      {{"-s_nocert", "-s_cert"}, true, true},
      {{"-s_cert", "-s_nocert", "-p_cert", "-p_nocert"}, false, false},
  };
  for (const auto& c : cases) {
    const ExportOptions o = Read(c.args);
    EXPECT_EQ(o.smtp_certificate_check, c.smtp) << testing::PrintToString(c.args);
    EXPECT_EQ(o.pop_certificate_check, c.pop) << testing::PrintToString(c.args);
  }
}

TEST(ExportCommandLine, EveryOption) {
  ExportOptions o = Read({"-d2", "-p3", "-f", "t.dat", "-n", "-m", "-o", "-z", "-s", "mail.example", "-a", "to@x",
                          "-r", "from@x", "-l", "2", "-p", "2525", "-auth", "1", "-user", "u", "-password", "pw",
                          "-popserv", "pop.example", "-popport", "1110", "-timeout", "9", "-apop", "-domain", "DOM",
                          "-s_encryption", "2", "-s_cert", "-p_encryption", "1", "-p_cert"});
  // The list holds no switch named after ntlm; it is expected together with "-domain", which also
  // supplies the domain name.
  EXPECT_TRUE(o.full_mail && o.product && o.mail && o.option_o && o.option_z && o.apop && o.ntlm);
  EXPECT_FALSE(o.table_lines);
  EXPECT_EQ(o.template_path, "t.dat");
  EXPECT_EQ(o.server, "mail.example");
  EXPECT_EQ(o.recipient, "to@x");
  EXPECT_EQ(o.sender, "from@x");
  EXPECT_EQ(o.language, 2);
  EXPECT_EQ(o.port, 2525);
  EXPECT_EQ(o.auth_method, 1);
  EXPECT_EQ(o.user, "u");
  EXPECT_EQ(o.password, "pw");
  EXPECT_EQ(o.pop_server, "pop.example");
  EXPECT_EQ(o.pop_port, 1110);
  EXPECT_EQ(o.timeout, 9);
  EXPECT_EQ(o.ntlm_domain, "DOM");
  EXPECT_EQ(o.smtp_encryption, 2);
  EXPECT_EQ(o.pop_encryption, 1);
  EXPECT_TRUE(o.smtp_certificate_check && o.pop_certificate_check);
}

TEST(ExportCommandLine, ValuesNumbersAndMailSwitch) {
  // Mailing needs "-m", a server and a recipient together; with one of them absent the arguments
  // are still accepted, but mail stays false.
  EXPECT_FALSE(Read({"-m", "-s", "x"}).mail);  // no recipient
  EXPECT_FALSE(Read({"-s", "x", "-a", "y"}).mail);
  // A number is read up to the first character that is no digit, so "12ab" gives 12 and "abc"
  // gives 0. A value too large for 32 bits is held at INT32_MAX instead of wrapping round.
  EXPECT_EQ(Read({"-p", "12ab"}).port, 12);
  EXPECT_EQ(Read({"-p", "abc"}).port, 0);
  EXPECT_EQ(Read({"-p", "99999999999999"}).port, INT32_MAX);
  EXPECT_EQ(Read({"-s", "a", "-s", "b"}).server, "b");  // the last counts
  EXPECT_EQ(Read({"-f"}).template_path, "sqltemp.dat");  // a value option standing last
  // Option names are case sensitive: "-F" is not "-f", and unknown arguments are passed over
  // without an error.
  EXPECT_EQ(Read({"-F", "x", "other"}).template_path, "sqltemp.dat");
  EXPECT_TRUE(Read({"-a", "-ver"}).version);  // every argument is looked at for the modes
}

TEST(ExportCommandLine, OverLongValuesAreRefused) {
  std::string error;
  // The limits are tested on both sides: 512 characters are refused and 511 accepted, so a value
  // is never quietly shortened into another address.
  Read({"-a", std::string(512, 'a')}, &error);
  EXPECT_EQ(error, "the value of -a is longer than 511 characters");
  EXPECT_EQ(Read({"-a", std::string(511, 'a')}).recipient->size(), 511u);
  Read({"-password", std::string(256, 'p')}, &error);
  EXPECT_EQ(error, "the value of -password is longer than 255 characters");
}

class PasswordSource : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    folder_ = std::filesystem::temp_directory_path() / ("dbexport-pw-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string File(const std::string& text, mode_t mode) {
    std::string path = (folder_ / "secret").string();
    std::ofstream(path) << text;
    // chmod sets the mode exactly, whereas the mode of a newly created file depends on the umask.
    chmod(path.c_str(), mode);
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(PasswordSource, StandardInput) {
  std::string text = "Test-Pa55\r\nsecond line\n";
  // Only the first line is the password, and its carriage return and line feed are not part of it.
  // The stream reads straight from text, which must outlive it.
  std::FILE* input = fmemopen(text.data(), text.size(), "r");
  EXPECT_EQ(Read({"-password", "-"}, nullptr, input).password, "Test-Pa55");
  std::fclose(input);

  std::string error;
  std::string empty;
  // A stream over zero bytes may come back as null, depending on the C library. The same message
  // is expected either way, and fclose must then be skipped.
  std::FILE* nothing = fmemopen(empty.data(), 0, "r");
  Read({"-password", "-"}, &error, nothing);
  EXPECT_EQ(error, "no password of at most 255 characters on standard input");
  if (nothing != nullptr) std::fclose(nothing);

  // 300 characters exceed the limit of 255, and the password is refused rather than cut.
  std::string long_text = std::string(300, 'p') + "\n";
  std::FILE* too_long = fmemopen(long_text.data(), long_text.size(), "r");
  Read({"-password", "-"}, &error, too_long);
  EXPECT_EQ(error, "no password of at most 255 characters on standard input");
  std::fclose(too_long);
}

TEST_F(PasswordSource, OwnerOnlyFile) {
  // The file wins over a password given on the command line.
  EXPECT_EQ(Read({"-password", "ignored", "-password_file", File("s3cret\n", 0600)}).password, "s3cret");
  EXPECT_EQ(Read({"-password_file", File("s3cret", 0400)}).password, "s3cret");
  std::string error;
  // Mode 0640 lets the group read the file, which is enough for a refusal.
  Read({"-password_file", File("s3cret\n", 0640)}, &error);
  EXPECT_NE(error.find("that no one else can read"), std::string::npos) << error;
  Read({"-password_file", (folder_ / "missing").string()}, &error);
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

}  // namespace
}  // namespace sqlexport
