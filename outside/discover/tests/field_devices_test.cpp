// The fleet's field devices, modelled on printers met in the field, through the console's
// search: discover finds them, the status check that follows fills their records. Another
// maker's printer whose interface 1 is the software loopback lacks the maker's objects, so
// its agent fails whole requests that ask for them; an agent that is no printer answers but
// has nothing to add.
#include <map>
#include <vector>

#include "discover_fixture.h"
#include "testsupport/fleet.h"

namespace discover_test {
namespace {

class FieldDevicesTest : public DiscoverTest {
 protected:
  const FleetDevice& Field(const std::string& personality) const {
    for (const FleetDevice& d : field_) {
      if (d.personality == personality) return d;
    }
    static const FleetDevice missing{"field-device-missing", "", "", "", "", 0, 0};
    return missing;
  }
  // The field devices served in one run ahead of the log devices; a late field device, served
  // after those, is left to the suites that ask for it by name.
  std::vector<FleetDevice> EarlyField() const {
    std::vector<FleetDevice> out;
    for (const FleetDevice& d : field_) {
      if (!out.empty() && d.number != out.back().number + 1) break;
      out.push_back(d);
    }
    return out;
  }
  std::map<std::string, DeviceRecord> ListByMac() const {
    std::map<std::string, DeviceRecord> out;
    for (const DeviceRecord& r : ReadList()) out[MacText(r)] = r;
    return out;
  }
};

// The console's search: discover over the stored range, then the whole-list status check.
// Every field printer is listed with its model, serial number, MAC and page count; the
// agent that is no printer is not.
TEST_F(FieldDevicesTest, SearchListsEachPrinterWithModelSerialMacAndPages) {
  const std::vector<FleetDevice> field = EarlyField();
  ASSERT_EQ(field.size(), 5u) << "the fleet fixture has no field devices";
  StoreMethod(4);
  StoreUnicastRange(field.front().address, field.back().address);
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  ASSERT_EQ(RunProgram({"pollstat.exe", "-pro", "-map"}), 0);

  const std::map<std::string, DeviceRecord> list = ListByMac();
  EXPECT_EQ(list.size(), 4u);
  for (const FleetDevice& d : field) {
    SCOPED_TRACE(d.personality);
    const auto found = list.find(d.mac);
    if (d.personality == "loopbackonly") {
      EXPECT_EQ(found, list.end());
      continue;
    }
    ASSERT_NE(found, list.end());
    const DeviceRecord& r = found->second;
    EXPECT_EQ(r.answered, 1);
    EXPECT_STREQ(r.ipAddress, d.address.c_str());
    EXPECT_STREQ(r.serialNumber, d.serial.c_str());
    EXPECT_EQ(r.itemValue5019, uint32_t(10000 + 97 * d.number));   // the page counter
    if (d.model == "-") {
      EXPECT_STREQ(r.modelName, "");
    } else {
      EXPECT_NE(std::string(r.modelName).find(d.model), std::string::npos) << r.modelName;
    }
    EXPECT_EQ(r.deviceKind, d.kind);
  }
  // Enterprise 1129 is no vendor of subtree 11; the memory size counts KiB.
  const DeviceRecord& loop = list.at(Field("loopfirst").mac);
  EXPECT_EQ(loop.deviceKind, 0);
  EXPECT_EQ(loop.memorySize, 262144u * 1024u);
}

// The maker's multifunction device whose interface 1 is the software loopback: the search and
// the status check list it with the MAC of interface 2, as every identity check finds it,
// with its model, serial number and page count, as the maker's device it is.
TEST_F(FieldDevicesTest, TheMakersDeviceBehindALoopbackInterfaceIsListedAsTheMakers) {
  const testfleet::Device& loop = testfleet::TestFleet().Log("loopmfp");
  StoreMethod(4);
  StoreUnicastRange(loop.address, loop.address);
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  ASSERT_EQ(RunProgram({"pollstat.exe", "-pro", "-map"}), 0);
  const std::map<std::string, DeviceRecord> list = ListByMac();
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list.begin()->first, loop.mac_text);
  const DeviceRecord& r = list.begin()->second;
  EXPECT_EQ(r.answered, 1);
  EXPECT_STREQ(r.serialNumber, loop.serial.c_str());
  EXPECT_NE(std::string(r.modelName).find(loop.model), std::string::npos) << r.modelName;
  EXPECT_GE(r.itemValue5019, uint32_t(10000 + 97 * loop.number));
  EXPECT_EQ(r.deviceKind, loop.kind);
}

// The add-device dialog's one address: the loopback-first printer is identified although
// its agent fails every request that asks for an object it lacks.
TEST_F(FieldDevicesTest, LoopbackFirstPrinterIsFoundByItsAddress) {
  const FleetDevice& loop = Field("loopfirst");
  const std::string added = install_.folder() + "AD0010.tmp";
  ASSERT_EQ(RunDiscover({"-pro", "-L" + added, "-S" + loop.address}), 0);
  EXPECT_EQ(ReadText(added), loop.address + "," + loop.mac + "\n");
}

// A broadcast answered only with an error still finds the device: it is asked on its own.
TEST_F(FieldDevicesTest, LoopbackFirstPrinterIsFoundByABroadcast) {
  const FleetDevice& loop = Field("loopfirst");
  StoreMethod(1);
  StoreBroadcastAddress(loop.address);
  ASSERT_EQ(RunDiscover({"-pro", "-map"}), 0);
  const std::map<std::string, DeviceRecord> list = ListByMac();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.begin()->first, loop.mac);
}

// "ADDERROR.TXT" and the trace say what happened at each entry that added nothing: a
// device answered but is nothing to add, a request could not be sent (a broadcast address
// of the loopback network), nobody answered.
TEST_F(FieldDevicesTest, ErrorReportSaysWhatHappenedAtEachEntry) {
  const FleetDevice& agent = Field("loopbackonly");
  WriteText(UserFile("$$ADDDEVICE$$.TXT"),
            agent.address + "\r\n127.255.255.255\r\n" + silent_ + "\r\n");
  const std::string traces = install_.folder() + "trace";
  ::setenv("PELORIN_TRACE_DIR", traces.c_str(), 1);
  ASSERT_EQ(RunDiscover({"-L" + install_.folder() + "AD0011.tmp", "-R", "-U$$ADDDEVICE$$.TXT",
                         "-pro", "-map"}),
            0);
  ::unsetenv("PELORIN_TRACE_DIR");
  const std::string report = ReadText(UserFile("ADDERROR.TXT"));
  EXPECT_NE(report.find("line 1: \"" + agent.address +
                        "\": a device answered, but was not recognised as a device to add"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("line 2: \"127.255.255.255\": no request could be sent"), std::string::npos)
      << report;
  EXPECT_NE(report.find("line 3: \"" + silent_ + "\": no device answered"), std::string::npos)
      << report;
  const std::string trace = ReadText(traces + "/DSCVR.log");
  EXPECT_NE(trace.find("no request could be sent to 127.255.255.255"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("127.255.255.255 answered"), std::string::npos) << trace;
  EXPECT_TRUE(ReadList().empty());
}

}  // namespace
}  // namespace discover_test
