// The power sensors and the GPIB generator through the program's own run-time loaded
// links: the test VISA and GPIB libraries stand in for the installed ones, and a
// stand-in sysfs tree with a pseudo-terminal for a sensor on the kernel's usbtmc driver.

#include <gtest/gtest.h>

#include <algorithm>

#include "mixer/gui/mixer_windows.h"
#include "mixer/tests/gpib_program_rig.h"
#include "mixer/tests/mixer_rig.h"
#include "mixer/tests/test_libraries.h"
#include "platform/gpib_system.h"
#include "platform/visa_system.h"

namespace vorn::test {
namespace {

using Strings = std::vector<std::string>;

// A search that fails for want of a usable sensor shows this message first and kNoMeter second.
// The tests compare the whole list, so the order counts too.
constexpr const char* kIoError = "Error communicating with instrument. Ensure IO library is installed.";
constexpr const char* kNoMeter =
    "No power meter found. Check selection / connection. Ensure correct driver software is installed.";
// Shown alone when the bus works but nobody answers at the address. When the bus library or the
// board is the trouble, kIoError comes before it.
constexpr const char* kNoLo = "No LO source found. Check selection / connection.";
constexpr int kGeneratorEntry = 3;  // the simulated USB generator: the LO side always found
constexpr int kGpibEntry = 6;

// The lines of `log` that start with one of the prefixes, in order.
Strings Only(const Strings& log, std::initializer_list<const char*> prefixes) {
  Strings out;
  for (const std::string& l : log)
    for (const char* p : prefixes)
      if (l.rfind(p, 0) == 0) {
        // Leaving the prefix loop here copies a line once even if it matches two of the prefixes.
        out.push_back(l);
        break;
      }
  return out;
}

// The program's back end with no VISA library: the stand-in's usbtmc device alone.
std::function<std::unique_ptr<VisaResourceManager>()> UsbtmcOnly(UsbtmcStandIn& dev) {
  // The device is captured by reference, so it must outlive the rig that holds this function. The
  // folders are asked for each time the function runs.
  return [&dev] {
    VisaLocations where;
    where.libraries = {"/nonexistent/libvisa.so"};
    where.usbClassFolder = dev.ClassFolder();
    where.deviceFolder = dev.DeviceFolder();
    // The one library path named above cannot load, so the two usbtmc folders are all that is left
    // to find a sensor in.
    return OpenVisa(where);
  };
}

// Turns expected commands into the form the library's log has, so "*IDN?" becomes "viWrite *IDN?".
Strings Writes(const Strings& setup) {
  Strings w;
  for (const std::string& s : setup) w.push_back("viWrite " + s);
  return w;
}

// What the search writes to a sensor of this kind, in order. The tests compare it as a whole list,
// so an added, dropped or moved command fails them.
const Strings kUSeriesSetup = {"SYST:PRES DEF", "CONF:POW:AC DEF,2,(@1)", "INIT:CONT OFF", "CONF DEF 3 (@1)",
                               "SENS:MRATE FAST", "*IDN?"};
const Strings kSecondSetup = {"*RST", "UNIT:POWer DBM", "*IDN?"};

// Follows each sensor through one search, one reading and a second search, and checks the calls
// the library logged at each stage.
TEST(VisaLibrary, EachSensorFoundSetUpAndReadThroughTheLoadedLibrary) {
  TestVisaLibrary lib;
  ASSERT_TRUE(lib.ok());
  // Must be in place before Apply, because the rig's back end gets its library from
  // SystemVisaLocations when it runs.
  ScopedEnv env(kVisaLibraryVariable, lib.Path());
  struct Case {
    int meter;
    const char* kind;
    const char* resource;
    // A reference to one of the lists at namespace scope, which outlive this table.
    const Strings& setup;
    // Only the viWrite and viSetAttribute lines of one reading. 1.5e9 Hz goes out as "Freq
    // 1500MHz" to one kind and as "SENSe:FREQuency 1500000000" to the other, and only the first
    // kind has an attribute set before its reading.
    Strings reading;
  } cases[] = {
      {0, "useries", "USB0::0x0957::0x2B18::MY51234567::0::INSTR", kUSeriesSetup,
       {"viSetAttribute 1073676314 10000", "viWrite Freq 1500MHz", "viWrite READ?"}},
      {3, "useries", "USB0::0x2A8D::0x1918::MY00012345::0::INSTR", kUSeriesSetup,
       {"viSetAttribute 1073676314 10000", "viWrite Freq 1500MHz", "viWrite READ?"}},
      {4, "second", "USB0::0x0AAD::0x0138::101234::INSTR", kSecondSetup,
       {"viWrite SENSe:FREQuency 1500000000", "viWrite INIT", "viWrite FETC?"}},
      {6, "second", "USB0::0x0AAD::0x00E2::100001::INSTR", kSecondSetup,
       {"viWrite SENSe:FREQuency 1500000000", "viWrite INIT", "viWrite FETC?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    // The comparisons below are exact, so each case needs a log without the calls of the case
    // before.
    lib.Reset();
    lib.Attach(c.kind, c.resource, -12.34567);
    MixerRig rig;
    // The program's back end: the variable names the library to load.
    rig.visaBackEnd = [] { return OpenVisa(SystemVisaLocations()); };
    rig.Apply(kGeneratorEntry, c.meter);
    // The flag is -1 for ready and 0 for not ready. The test stops here on failure, since the
    // checks below need a sensor in use.
    ASSERT_EQ(rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
    EXPECT_EQ(rig.sel->MeterFoundText, c.resource);
    const Strings log = lib.Log();
    // The blank that ends "viOpen " keeps that prefix from matching viOpenDefaultRM, which has its
    // own. The expected order is manager, search, then the sensor that the search returned.
    EXPECT_EQ(Only(log, {"viOpenDefaultRM", "viFindRsrc", "viOpen "}),
              (Strings{"viOpenDefaultRM", std::string("viFindRsrc ") + rig.ext.PwrMeterAdrs,
                       std::string("viOpen ") + c.resource + " 0 2000"}));
    EXPECT_EQ(Only(log, {"viWrite"}), Writes(c.setup));

    // The expected value is rounded to single precision, and the tolerance leaves room for that.
    EXPECT_NEAR(rig.sel->GetPowerLev(1.5e9, 0), -12.34567f, 1e-5);
    Strings after = lib.Log();
    // The log only grows, so dropping as many lines as it had before the reading leaves just the
    // calls of that reading.
    after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_EQ(Only(after, {"viWrite", "viSetAttribute"}), c.reading);
    // A new search closes the session and the manager before it opens the next.
    rig.Apply(kGeneratorEntry, c.meter);
    const Strings again = lib.Log();
    // The count covers the whole case: one find list from each of the two searches, then the first
    // search's sensor and manager. The second search's sensor and manager are still open when the
    // log is taken, so they add nothing.
    EXPECT_EQ(std::count(again.begin(), again.end(), "viClose"), 4) << "both find lists, the sensor, the manager";
  }
}

// Four different causes give the user the same two messages. Only the log tells them apart, so
// each case names the text it must find there.
TEST(VisaLibrary, NoLibraryNoSensorOrASilentOneGiveTheMessages) {
  TestVisaLibrary lib;
  ASSERT_TRUE(lib.ok());
  struct Case {
    const char* what;
    std::string library;
    bool attach;
    bool silent;
    Strings causes;  // in the log
  } cases[] = {
      {"no library, no usbtmc device", "/nonexistent/libvisa.so", false, false,
       {"No usbtmc device in", "no VISA library loaded: /nonexistent/libvisa.so: cannot open shared object file"}},
      {"a library without the VISA calls", VORN_TEST_GPIB_LIBRARY, false, false,
       {std::string(VORN_TEST_GPIB_LIBRARY) + " is not a VISA library: it lacks viOpenDefaultRM, viFindRsrc"}},
      {"no matching sensor", VORN_TEST_VISA_LIBRARY, false, false,
       {"viFindRsrc failed (VISA status 0xBFFF0011: resource not found)"}},
      {"a sensor that never answers", VORN_TEST_VISA_LIBRARY, true, true,
       {"viRead failed (VISA status 0xBFFF0015: timeout)"}},
  };
  // A folder the test never creates, so the search for usbtmc devices comes up empty as well.
  const std::string empty = (std::filesystem::temp_directory_path() / "vorn_no_usbtmc").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lib.Reset(c.silent);
    // Only the silent case has a sensor. Its ids fit the chosen entry, so the search finds it and
    // the failure comes later, at the first viRead.
    if (c.attach) lib.Attach("useries", "USB0::0x2A8D::0x1918::MY00012345::0::INSTR", -10.0);
    MixerRig rig;
    // The library is put in the list directly and not through the environment variable, so the
    // usbtmc devices are still tried after it. The first case expects both causes in the log.
    rig.visaBackEnd = [&] {
      VisaLocations where;
      where.libraries = {c.library};
      where.usbClassFolder = empty;  // no usbtmc device either
      return OpenVisa(where);
    };
    rig.Apply(kGeneratorEntry, kKeysightU2000);
    EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kIoError, kNoMeter}));
    EXPECT_EQ(rig.ext.ExtInstrReady, 0);
    // Index 1 is the power meter's flag; the tests of the LO side look at index 0.
    EXPECT_EQ(rig.ext.ExtInstrFound[1], 0);
    // Each cause must be logged, and so must the line start that names the search pattern, so a
    // reader of the log can tell which sensor was being looked for.
    for (const std::string& cause : c.causes)
      EXPECT_TRUE(Logged(rig.svc.log.lines, "Power meter USB?*::0x2A8D::0x?*18::?*INSTR: ") &&
                  Logged(rig.svc.log.lines, cause))
          << cause << "\n" << ::testing::PrintToString(rig.svc.log.lines);
  }
}

// The opposite of a library that is merely on the list: one named by the variable is binding, so a
// failure to use it ends the search although a working usbtmc sensor is there.
TEST(VisaLibrary, TheChosenLibraryThatCannotBeUsedIsTheFailureWithNoFallBackToUsbtmc) {
  // A sensor the usbtmc driver would find.
  UsbtmcStandIn dev("2a8d", "1918", "MY0042", sim::PowerSensorSim::Kind::USeries, -7.25);
  // One file that does not exist, and one library that loads but lacks the VISA calls.
  for (const std::string& chosen : {std::string("/nonexistent/libvisa.so"), std::string(VORN_TEST_GPIB_LIBRARY)}) {
    SCOPED_TRACE(chosen);
    ScopedEnv env(kVisaLibraryVariable, chosen);
    MixerRig rig;
    rig.visaBackEnd = [&] {
      VisaLocations where = SystemVisaLocations();
      where.usbClassFolder = dev.ClassFolder();
      where.deviceFolder = dev.DeviceFolder();
      return OpenVisa(where);
    };
    rig.Apply(kGeneratorEntry, kKeysightU2000);
    EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kIoError, kNoMeter}));
    EXPECT_EQ(rig.ext.ExtInstrReady, 0);
    EXPECT_TRUE(dev.Writes().empty()) << "the usbtmc device is not tried";
    EXPECT_TRUE(Logged(rig.svc.log.lines, std::string(kVisaLibraryVariable) + "=" + chosen + " cannot be used"))
        << ::testing::PrintToString(rig.svc.log.lines);
  }
}

TEST(Usbtmc, ADeviceNodeThatCannotBeOpenedIsNamedInTheLog) {
  UsbtmcStandIn dev("2a8d", "1918", "MY0042", sim::PowerSensorSim::Kind::USeries, -7.25);
  const std::filesystem::path node = std::filesystem::path(dev.DeviceFolder()) / "usbtmc0";
  // Only the node goes. The device is still listed in the class folder, so the search gets as far
  // as opening it and fails there.
  std::filesystem::remove(node);
  MixerRig rig;
  rig.visaBackEnd = UsbtmcOnly(dev);
  rig.Apply(kGeneratorEntry, kKeysightU2000);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kIoError, kNoMeter}));
  EXPECT_TRUE(Logged(rig.svc.log.lines, "Cannot open " + node.string() + ": No such file or directory"))
      << ::testing::PrintToString(rig.svc.log.lines);
}

TEST(Usbtmc, SensorFoundByItsIdsAndReadOnItsDeviceNode) {
  struct Case {
    int meter;
    const char* vid;
    const char* pid;
    sim::PowerSensorSim::Kind kind;
    // The address is built from the ids and the serial number: "2a8d", "1918" and "MY0042" give
    // USB0::0x2A8D::0x1918::MY0042::INSTR, with the hex digits in upper case.
    std::string found;
    // Set-up and reading in one list, because the device's writes are compared only after
    // GetPowerLev.
    Strings writes;
  } cases[] = {
      {kKeysightU2000, "2a8d", "1918", sim::PowerSensorSim::Kind::USeries, "USB0::0x2A8D::0x1918::MY0042::INSTR",
       {"SYST:PRES DEF", "CONF:POW:AC DEF,2,(@1)", "INIT:CONT OFF", "CONF DEF 3 (@1)", "SENS:MRATE FAST", "*IDN?",
        "Freq 2000MHz", "READ?"}},
      {5, "0aad", "0137", sim::PowerSensorSim::Kind::SecondMaker, "USB0::0x0AAD::0x0137::MY0042::INSTR",
       {"*RST", "UNIT:POWer DBM", "*IDN?", "SENSe:FREQuency 2000000000", "INIT", "FETC?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    UsbtmcStandIn dev(c.vid, c.pid, "MY0042", c.kind, -7.25);
    MixerRig rig;
    rig.visaBackEnd = UsbtmcOnly(dev);
    rig.Apply(kGeneratorEntry, c.meter);
    ASSERT_EQ(rig.ext.ExtInstrReady, -1) << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
    EXPECT_EQ(rig.sel->MeterFoundText, c.found);
    EXPECT_NEAR(rig.sel->GetPowerLev(2e9, 0), -7.25f, 1e-5);
    EXPECT_EQ(dev.Writes(), c.writes);
    // Through a VISA library this kind has an attribute set before it is read. Here the device is
    // a pseudo-terminal, and the value must stay 0.
    if (c.kind == sim::PowerSensorSim::Kind::USeries) {
      EXPECT_EQ(dev.TimeoutMs(), 0) << "no time-out call on a stream";
    }
  }
  // A device whose ids match no entry's pattern: the message, nothing opened.
  UsbtmcStandIn other("0957", "1234", "X", sim::PowerSensorSim::Kind::USeries, 0.0);
  MixerRig rig;
  // Opens the usbtmc back end directly, without trying a library first.
  rig.visaBackEnd = [&] { return OpenUsbtmc(other.ClassFolder(), other.DeviceFolder()); };
  rig.Apply(kGeneratorEntry, 0);
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kIoError, kNoMeter}));
  EXPECT_TRUE(other.Writes().empty());
}

// Runs the generator from search to release on one address, then repeats the search on an address
// where nothing is attached.
TEST(GpibLibrary, GeneratorFoundSetAndReturnedToLocalThroughTheLoadedLibrary) {
  // The program's own back ends, the bus library named by the variable.
  GpibProgramRig g;
  ASSERT_TRUE(g.lib.ok());
  const TestGpibLibrary& lib = g.lib;
  MixerRig& rig = g.rig;
  LoadedGpibDriver& gpib = g.program.gpib;
  rig.Apply(kGpibEntry, kInternalMeter);
  ASSERT_EQ(rig.ext.ExtInstrFound[0], -1) << ::testing::PrintToString(rig.svc.prompter.MessageTexts());
  EXPECT_EQ(rig.sel->LoFoundText, "TGR6000 (GPIB address = 11)");
  EXPECT_EQ(rig.sel->SetLOSigGen(1.5e9, -10.0), -1);  // GPIB settings are never confirmed
  rig.sel->CloseLOSigGen();
  // The search identifies the generator and gives it a first setting of 500 and 7. SetLOSigGen
  // then sends 1.5e9 Hz as "FREQ 1500" with the new level. The comparison is exact, so the two
  // blanks in "FREQ  500" matter.
  EXPECT_EQ(lib.Device(11), (Strings{"*CLS", "*IDN?", "FREQ  500", "DBMLEV 7", "RFON", "FREQ 1500", "DBMLEV -10",
                                     "RFON", "rf on", "locals 1"}));
  EXPECT_EQ(gpib.LastStatus() & kGpibStatusError, 0);

  // Nobody at the address: the write fails in the status word, the read gets blanks.
  rig.sel->LOGpibAddress = 12;
  // Drops the messages shown so far, so that the next check sees those of the second search alone.
  rig.svc.prompter.shown.clear();
  rig.Apply(kGpibEntry, kInternalMeter);
  // No kIoError this time: library and board work, and only the instrument is missing.
  EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kNoLo}));
  EXPECT_EQ(rig.ext.ExtInstrFound[0], 0);
  EXPECT_TRUE(Logged(rig.svc.log.lines, "LO source on GPIB: no TGR6000 answered at address 12 (ib"))
      << ::testing::PrintToString(rig.svc.log.lines);
  // A device can be opened with nobody at its address. The read still returns the five characters
  // asked for, all blank, so the status word is what shows the failure.
  EXPECT_EQ(gpib.ibrd(gpib.ibdev(0, 12, 0, 11, 1, 0), 5), "     ");
  EXPECT_NE(gpib.LastStatus() & kGpibStatusError, 0);
}

TEST(GpibLibrary, ReadPadsWhatArrivedWithBlanks) {
  TestGpibLibrary lib;
  ASSERT_TRUE(lib.ok());
  lib.Attach(4);
  LoadedGpibDriver g({lib.Path()});
  const int ud = g.ibdev(0, 4, 0, 11, 1, 0);
  g.ibwrt(ud, "*IDN?\n");
  const std::string r = g.ibrd(ud, 40);
  // The reply is 36 characters with its line feed, so a read of 40 adds four blanks.
  EXPECT_EQ(r, std::string("SIM INSTRUMENTS,TGR6000,100001,1.20\n") + "    ");
  // The rest of the reply is taken by the next read.
  g.ibwrt(ud, "*IDN?\n");
  // The first 20 characters end inside the model name. The 16 that remain come with the next read,
  // which adds four blanks to reach 20.
  EXPECT_EQ(g.ibrd(ud, 20), "SIM INSTRUMENTS,TGR6");
  EXPECT_EQ(g.ibrd(ud, 20), "000,100001,1.20\n    ");
}

TEST(GpibLibrary, MissingLibraryOrBoardGivesTheIoMessage) {
  TestGpibLibrary lib;
  ASSERT_TRUE(lib.ok());
  struct Case {
    const char* what;
    std::string library;
    bool noBoard;
    std::string cause;  // in the log
  } cases[] = {
      {"no bus library", "/nonexistent/libgpib.so.0", false,
       "GPIB driver not installed (/nonexistent/libgpib.so.0: cannot open shared object file"},
      {"a library without the bus calls", VORN_TEST_VISA_LIBRARY, false,
       std::string(VORN_TEST_VISA_LIBRARY) + " is not a GPIB library"},
      {"no board set up", VORN_TEST_GPIB_LIBRARY, true,
       "GPIB device not opened (board 0, address 11: error 7 (ENEB))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lib.Reset(c.noBoard);
    // A generator is attached in every case, so an empty address cannot be what makes the search
    // fail.
    lib.Attach(11);
    // Declared before the rig, which keeps a pointer to it, so it is destroyed after the rig.
    LoadedGpibDriver g({c.library});
    MixerRig rig;
    rig.gpibRef.to = &g;
    rig.Apply(kGpibEntry, kInternalMeter);
    EXPECT_EQ(rig.svc.prompter.MessageTexts(), (Strings{kIoError, kNoLo}));
    EXPECT_EQ(rig.ext.ExtInstrReady, 0);
    // Only this case has a working bus library loaded, so only here is there an error code of its
    // own to check.
    if (c.noBoard) {
      EXPECT_NE(g.LastStatus() & kGpibStatusError, 0);
      EXPECT_EQ(g.LastError(), 7) << "the library's own error code";
    }
    EXPECT_TRUE(Logged(rig.svc.log.lines, "LO source on GPIB: ") && Logged(rig.svc.log.lines, c.cause))
        << ::testing::PrintToString(rig.svc.log.lines);
  }
}

TEST(ExternalLinks, AnLoSourceNotFoundHasItsCauseInTheLog) {
  struct Case {
    const char* what;
    int lo;
    // Breaks one link of a freshly built rig; it has to run before Apply starts the search.
    std::function<void(MixerRig&)> arrange;
    std::string cause;
  } cases[] = {
      {"synthesizer library missing", 4, [](MixerRig& r) { r.synthInstalled = false; },
       "LO source (synthesizer library): library not found"},
      {"generator control missing", kGeneratorEntry, [](MixerRig& r) { r.generatorInstalled = false; },
       "LO source SSG-6000RC: class not registered"},
      {"no serial port answers", 5, [](MixerRig& r) { r.serial.Attach(5, nullptr); },
       "LO source TGR6000 not found on COM1 to COM16: COM5 did not answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MixerRig rig;
    c.arrange(rig);
    rig.Apply(c.lo, kInternalMeter);
    EXPECT_EQ(rig.ext.ExtInstrFound[0], 0);
    EXPECT_TRUE(Logged(rig.svc.log.lines, c.cause)) << ::testing::PrintToString(rig.svc.log.lines);
  }
}

TEST(ExternalLinks, TheReadmeNamesTheLibraryVariablesAndTheUsualNames) {
  // If the file cannot be opened the text stays empty, and the check then fails for every name.
  std::ifstream in(std::filesystem::path(VORN_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  Strings names = UsualVisaLibraryNames();
  names.insert(names.end(), {kVisaLibraryVariable, kGpibLibraryVariable, kGpibLibraryName, "/dev/usbtmc"});
  // Only the opening backquote is part of the search, so a longer name with the same start, such
  // as a numbered device, also counts.
  for (const std::string& n : names) EXPECT_NE(readme.find("`" + n), std::string::npos) << n;
}

}  // namespace
}  // namespace vorn::test
