// The readers of what devices answer and of the notification manager's own files.
#include <gtest/gtest.h>

#include "admin_file.h"
#include "device_reading.h"
#include "device_states.h"
#include "status_code_groups.h"
#include "wildcard.h"

namespace alertcore {
namespace {

// Feeds hand-made texts and bytes to the wildcard matcher, the reader of device answers, the
// status code table, the device state lines and the reader and writer of recipient files. Marked
// builds an answer and Parse hands it on; TakeConsumables and TakeUnits then carry the parsed
// status into a DeviceReading. The recipient tests put KindLines behind a head that they vary. The
// tests share no state, so their order does not matter.
TEST(MatchWildcard, Patterns) {
  // A pattern must cover the whole text, so jam alone fails where *JAM* matches. A pair of quotes
  // around a pattern is dropped, but a lone quote is an ordinary character. The last case has many
  // stars before a c that the text lacks; a matcher that retried each split would take very long
  // to say no.
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Paper jam in tray 2", "*JAM*", true},
      {"Paper jam in tray 2", "jam", false},
      {"Paper jam in tray 2", "paper jam in tray ?", true},
      {"Paper jam in tray 2", "\"*tray 2\"", true},
      {"Paper jam", "\"", false},
      {"\"", "\"", true},
      {"", "*", true},
      {"", "?", false},
      {"Ä error", "ä*", false},   // only A-Z and a-z match regardless of case
      {"abc", "a*b*c*", true},
      {"abc", "a*b*d", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

// Each entry becomes a type byte, a validity byte, a length byte and the value, so {49, 1, "\x02"}
// gives 49, 1, 1, 2. The length has a single byte, so a value must stay below 256 bytes. A plain
// literal ends at its first zero byte; a value with zeros inside needs a std::string built with
// its length, as the six-byte laser value below.
std::string Marked(std::initializer_list<std::tuple<int, int, std::string>> entries) {
  std::string bytes;
  for (const auto& [type, valid, value] : entries)
    bytes += std::string{static_cast<char>(type), static_cast<char>(valid), static_cast<char>(value.size())} + value;
  return bytes;
}

// The length goes along with the pointer, so zero bytes inside an answer do not end it.
StatusInformation Parse(const std::string& bytes) {
  return ParseStatusInformation(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(DeviceReading, StatusEntries) {
  // First non-zero value per colour; the last laser and fuser entry; only valid entries.
  StatusInformation info = Parse(Marked({{49, 1, "\x00"}, {49, 1, "\x01"}, {49, 1, "\x02"}, {50, 0, "\x03"},
                                         {127, 1, "\x02"}, {99, 1, "\x03"}, {120, 1, "\x01"},
                                         {107, 1, "\x10\x00"}, {107, 1, std::string("\x00\x00\x00\x00\x05\xdc", 6)},
                                         {106, 1, "\x01"}}));
  EXPECT_EQ(info.consumable, (std::array<int32_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(info.consumableColours, 1);
  // Type 127 fills the first place and type 120 the last; the entry of type 99 adds neither to the
  // places nor to the count.
  EXPECT_EQ(info.drum, (std::array<int32_t, 4>{2, 0, 0, 1}));
  EXPECT_EQ(info.drumCount, 2);
  EXPECT_TRUE(info.laserReported);
  // The last four bytes, 00 00 05 dc, are 5 * 256 + 220 = 1500, and they replace the 16 of the
  // earlier laser entry.
  EXPECT_EQ(info.laser, 1500);   // of more than four bytes the last four
  EXPECT_EQ(info.fuser, 1);
  // 255 ends the entries; so does an entry that runs past the value.
  info = Parse(Marked({{49, 1, "\x02"}}) + "\xff" + Marked({{50, 1, "\x02"}}));
  // Had reading gone on after the 255, the entry of type 50 would have made this 2.
  EXPECT_EQ(info.consumableColours, 1);
  // The added entry has type 50 and claims five value bytes where one follows; it is dropped whole
  // and the colour before it stays.
  info = Parse(Marked({{49, 1, "\x02"}}) + std::string("\x32\x01\x05\x01", 4));
  EXPECT_EQ(info.consumableColours, 1);
}

// Agreement of the two counts is not enough: two colours with two levels are refused. A level
// takes three bytes (tag, length, value), so the first nine bytes of levels4 hold three levels.
TEST(DeviceReading, ConsumablesCountOnlyWithOneOrFourColoursAndAsManyLevels) {
  const std::string four = Marked({{49, 1, "\x01"}, {50, 1, "\x02"}, {51, 1, "\x01"}, {52, 1, "\x01"}});
  const std::string levels4 = "\xa0\x01\x32\xa1\x01\x08\xa2\x01\x46\xa3\x01\x50";
  struct Case {
    std::string status, levels;
    bool valid;
  } cases[] = {
      {four, levels4, true},
      {four, levels4.substr(0, 9), false},                                    // three levels
      {Marked({{49, 1, "\x01"}, {50, 1, "\x01"}}), "\xa0\x01\x32\xa1\x01\x08", false},  // two colours
      {Marked({{49, 1, "\x02"}}), "\xa0\x01\x06", true},
  };
  for (const Case& c : cases) {
    DeviceReading reading;
    TakeConsumables(Parse(c.status), reinterpret_cast<const uint8_t*>(c.levels.data()), c.levels.size(), &reading);
    EXPECT_EQ(reading.consumablesValid, c.valid) << c.levels.size();
  }
  DeviceReading reading;
  TakeConsumables(Parse(four), reinterpret_cast<const uint8_t*>(levels4.data()), levels4.size(), &reading);
  // The tags a0 to a3 choose the place, and the values 0x32, 0x08, 0x46 and 0x50 are 50, 8, 70 and
  // 80.
  EXPECT_EQ(reading.level, (std::array<int32_t, 4>{50, 8, 70, 80}));
}

TEST(DeviceReading, UnitLifeFlagsFollowTheThreshold) {
  DeviceReading reading;
  // The laser value 0x03e8 is 1000 and so at the threshold of 1000; the fuser value 0x03e9 is
  // 1001, one above it, and is merely reported.
  TakeUnits(Parse(Marked({{107, 1, "\x03\xe8"}, {106, 1, "\x03\xe9"}})), 1000, 1000, &reading);
  EXPECT_EQ(reading.laserFlag, kAtThreshold);
  EXPECT_EQ(reading.fuserFlag, kReported);
  // The same reading is filled again, now without a fuser entry, so the fuser flag of the first
  // call has to be reset and not left at kReported.
  TakeUnits(Parse(Marked({{107, 1, "\x00"}})), -1, -1, &reading);
  EXPECT_EQ(reading.laserFlag, kReported);   // no threshold: never at it
  EXPECT_EQ(reading.fuserFlag, kNotReported);
}

TEST(StatusCodeGroups, FileLines) {
  std::vector<std::string> lines;
  // Sixteen lines, one for each group in order, with a message id and no codes; single lines are
  // replaced below.
  for (int g = 0; g < 16; ++g) lines.push_back(std::to_string(g) + ",MES0000902" + std::to_string(10 + g) + ",0");
  // After the id come the count of codes and the codes, then optionally the count of ranges and
  // their ends: group 3 gets the single code 2000 and the range 7000 to 7999.
  lines[3] = "3,MES000090206,1,2000,1,7000,7999";
  lines[7] = "7,MES000090209,2,7100,-5";
  lines[15] = "15,MES000090218,1,4294967295";
  StatusCodeGroups groups;
  ASSERT_TRUE(groups.Parse(lines));
  std::string id;
  EXPECT_EQ(groups.FindGroup(7100, &id), 3);   // a range of group 3 comes before group 7's code
  EXPECT_EQ(id, "MES000090206");
  EXPECT_EQ(groups.FindGroup(2000, nullptr), 3);
  EXPECT_EQ(groups.FindGroup(-5, nullptr), 7);
  EXPECT_EQ(groups.FindGroup(-1, nullptr), 15);   // 4294967295 is the code -1
  // The id still holds group 3's text from the first lookup; a miss has to clear it, or the caller
  // would go on with the wrong message.
  EXPECT_EQ(groups.FindGroup(12345, &id), -1);
  EXPECT_EQ(id, "");
  // A range holds both its ends and nothing beyond them.
  const std::pair<int32_t, int> range_ends[] = {{6999, -1}, {7000, 3}, {7999, 3}, {8000, -1}};
  for (const auto& [code, group] : range_ends) EXPECT_EQ(groups.FindGroup(code, nullptr), group) << code;
  // A message id takes its full 63 characters.
  const std::string longest_id(63, 'M');
  lines[5] = "5," + longest_id + ",0";
  ASSERT_TRUE(groups.Parse(lines));
  EXPECT_EQ(groups.MessageId(5), longest_id);
  // A group takes up to 4096 codes.
  auto codes_line = [](size_t count) {
    std::string line = "5,MES000090212," + std::to_string(count);
    for (size_t i = 0; i < count; ++i) line += "," + std::to_string(50000 + i);
    return line;
  };
  lines[5] = codes_line(4096);
  ASSERT_TRUE(groups.Parse(lines));
  // The codes run from 50000 to 54095, so finding the last one shows that the list was not cut
  // short.
  EXPECT_EQ(groups.FindGroup(50000 + 4095, nullptr), 5);
  // This text and the long id are kept in named strings because the table below stores bare
  // pointers to them.
  const std::string codes_beyond = codes_line(4097);

  const std::string id_beyond_63 = "5," + std::string(64, 'M') + ",0";
  // In turn: a number that does not fit the line's place, three codes announced but two given, a
  // count that is no number, two ranges announced but one given, a count far too high, an id of 64
  // characters and a list of 4097 codes.
  struct Bad {
    int line;
    const char* text;
  } bad[] = {{5, "6,MES000090212,0"}, {5, "5,MES000090212,3,1,2"}, {5, "5,MES000090212,x"},
             {5, "5,MES000090212,1,5,2,1,2"}, {5, "5,MES000090212,9999999,1"},
             {5, id_beyond_63.c_str()}, {5, codes_beyond.c_str()}};
  for (const Bad& b : bad) {
    // Each case breaks one line of a list that was accepted just before, so a refusal comes from
    // that line alone.
    std::vector<std::string> broken = lines;
    broken[b.line] = b.text;
    EXPECT_FALSE(StatusCodeGroups().Parse(broken)) << b.text;
  }
  lines.pop_back();
  EXPECT_FALSE(StatusCodeGroups().Parse(lines));   // fewer than 16 groups
}

// The text is the rest of the line after the third comma, so commas inside it stay, while blanks
// at its end go. It may be missing; the key may not.
TEST(DeviceStates, Lines) {
  struct Case {
    const char* line;
    bool ok;
    const char* key;
    int32_t code;
    const char* text;
  } cases[] = {
      {"KEY,3,1100,Out of paper  ", true, "KEY", 1100, "Out of paper"},
      {"KEY,3,1100", true, "KEY", 1100, ""},
      {"KEY,3,0,text, with comma", true, "KEY", 0, "text, with comma"},
      {",1,2,x", false, "", 0, ""},
      {"", false, "", 0, ""},
  };
  for (const Case& c : cases) {
    DeviceState state;
    EXPECT_EQ(ParseDeviceStateLine(c.line, &state), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(state.key, c.key);
    EXPECT_EQ(state.code, c.code);
    EXPECT_EQ(state.text, c.text);
  }
}

// The third field is the wait in minutes. Kind 3 alone has 30, so a reader that mixes up the lines
// is noticed.
std::string KindLines() {
  std::string text;
  for (int k = 1; k <= 15; ++k) text += std::to_string(k) + ",1," + (k == 3 ? "30" : "0") + ",1\n";
  return text;
}

TEST(AdminFile, CurrentFormRoundTripsWithItsDeviceRecords) {
  NotificationAdmin admin;
  admin.name = "Night shift";
  admin.filterName = "Floor 3";
  admin.mailAddress = "night@example.test";
  admin.ignoredErrors = {"*jam*", "\"Cover open\""};
  admin.ignoreErrors = true;
  admin.kinds[3].waitMinutes = 30;
  admin.kinds[9].sendOnce = false;
  DeviceStatusRecord record;
  record.key = "00000QMA0002502021ce00009c6127000010002";
  record.storedLevels = {50, 8, -1, -1};
  record.kinds[7] = {true, 1700000000};
  record.consumables[0][1] = {true, 1700000100};
  record.drums[2].pending = 3;
  record.drums[2].notified = true;
  record.laserNotified = true;
  // The second record holds nothing but its key, which tests the border between two records.
  admin.devices = {record, DeviceStatusRecord{}};
  admin.devices[1].key = "SECOND";
  for (bool drum_once : {false, true}) {
    SCOPED_TRACE(drum_once);
    const std::string text = FormatAdminFile(admin, drum_once);
    EXPECT_EQ(text.substr(0, 14), drum_once ? "<Version>\n1.3\n" : "<Version>\n1.2\n");
    NotificationAdmin read;
    ASSERT_TRUE(ParseAdminFile(text, drum_once, &read));
    // Comparing the two texts covers what the form stores; a field that the form leaves out would
    // go unnoticed, so some are checked singly below.
    EXPECT_EQ(FormatAdminFile(read, drum_once), text);
    EXPECT_EQ(read.versionMajor, 1);
    EXPECT_EQ(read.versionMinor, drum_once ? 3 : 2);
    ASSERT_EQ(read.devices.size(), 2u);
    // The pending count of 3 survives only in form 1.3; after a trip through 1.2 it is 0.
    EXPECT_EQ(read.devices[0].drums[2].pending, drum_once ? 3 : 0);
    EXPECT_TRUE(read.devices[0].laserNotified);
    EXPECT_EQ(read.devices[0].consumables[0][1].firstSeen, 1700000100);
  }
}

TEST(AdminFile, OlderFormsAreReadAndWrittenInTheCurrentForm) {
  // No header: version 0 and the name on the first line; the option line ends after the
  // language.
  const std::string old = "Day shift\nAll Devices\nday@example.test\n\n1,0,1,0,1\n" + KindLines();
  NotificationAdmin admin;
  // Set beforehand to show that an option missing from the old line is reset, not left as the
  // caller had it.
  admin.deleteDeviceNotification = true;
  ASSERT_TRUE(ParseAdminFile(old, false, &admin));
  EXPECT_EQ(admin.versionMajor, 0);
  EXPECT_EQ(admin.name, "Day shift");
  EXPECT_FALSE(admin.notificationUrl);
  EXPECT_TRUE(admin.noSleepRestoration);
  EXPECT_FALSE(admin.deleteDeviceNotification);
  EXPECT_EQ(admin.kinds[3].waitMinutes, 30);
  // The five old fields come back as they were, and 1,0,0,0 is added for the options the old line
  // lacks.
  EXPECT_NE(FormatAdminFile(admin, false).find("\n1,0,1,0,1,1,0,0,0\n"), std::string::npos);
}

TEST(AdminFile, MalformedFilesAreRefusedAndBrokenRecordsEndEarly) {
  const std::string head = "<Version>\n1.2\nName\n\nx@example.test\n\n1,1,1,0,1,1,0,0,1\n*jam*\n";
  NotificationAdmin admin;
  // The unbroken text must be accepted first, or the refusals below would prove nothing.
  EXPECT_TRUE(ParseAdminFile(head + KindLines(), false, &admin));
  const std::string bad[] = {
      "<Version>\n1.2\n\n\nx\n\n1,1,1,0,1,1,0,0,0\n" + KindLines(),   // empty name
      head.substr(0, head.size() - 13) + "2,1,1,0,1,1,0,0,1\n*jam*\n" + KindLines(),   // flag 2
      head + KindLines().substr(0, 20),                                 // kind lines missing
      head + "2,1,0,1\n" + KindLines(),                                   // kind out of order
      "<Version>\n123456789.1\nName\n",                                   // version too long
  };
  for (const std::string& text : bad) EXPECT_FALSE(ParseAdminFile(text, false, &admin)) << text;
  // A device record whose kind line breaks ends there; the line starts the next record.
  const std::string devices = "KEY1,1,2,3,4\n1,0,0\n2,0,9\nKEY2,-1,-1,-1,-1\n";
  ASSERT_TRUE(ParseAdminFile(head + KindLines() + devices, false, &admin));
  ASSERT_EQ(admin.devices.size(), 3u);
  EXPECT_EQ(admin.devices[0].storedLevels, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(admin.devices[1].key, "2");
  EXPECT_EQ(admin.devices[2].key, "KEY2");
}

// The percent sign is escaped too, so that a name which already looks escaped cannot share a file
// with another.
TEST(AdminFile, FileNamesStayInsideTheFolder) {
  struct Case {
    std::string name, file;
  } cases[] = {
      {"Operator", "Operator.not"},
      {"../../etc/passwd", "%2E%2E/..." },
      {"a\\b/c", "a%5Cb%2Fc.not"},
      {".hidden", "%2Ehidden.not"},
      {"50%", "50%25.not"},
      {"line\nbreak", "line%0Abreak.not"},
  };
  // The table has only a shortened text for this case; the full one must be set before the loop.
  cases[1].file = "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.not";
  for (const Case& c : cases) EXPECT_EQ(AdminFileName(c.name), c.file) << c.name;
  // Escaping turns 255 slashes into 765 characters, so the result has to be shortened to fit a
  // file name.
  const std::string longest = AdminFileName(std::string(255, '/'));
  EXPECT_LE(longest.size(), 255u);
  EXPECT_EQ(longest.find('/'), std::string::npos);
  // The two names differ in their last character alone; shortening must keep them apart, or one
  // recipient would overwrite the other.
  EXPECT_NE(AdminFileName(std::string(254, '/') + "a"), longest);
}

}  // namespace
}  // namespace alertcore
