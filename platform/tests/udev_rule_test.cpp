// The udev rule shipped for the FTDI devices: it must give the seat's user access, which
// the uaccess tag only does when the rule runs before the seat rules apply the tag
// (73-seat-late.rules), so on hot-plug too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

TEST(UdevRule, TagsTheFtdiDevicesBeforeTheSeatRulesRun) {
  std::vector<fs::path> rules;
  for (const auto& e : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "platform" / "usb"))
    if (e.path().extension() == ".rules") rules.push_back(e.path());
  ASSERT_EQ(rules.size(), 1u);
  const std::string name = rules[0].filename().string();
  // udev runs rule files in lexical order of their names.
  EXPECT_LT(name, std::string("73-seat-late.rules")) << name;

  std::ifstream in(rules[0]);
  std::stringstream text;
  text << in.rdbuf();
  const std::string rule = text.str();
  EXPECT_NE(rule.find("ATTR{idVendor}==\"0403\""), std::string::npos);
  EXPECT_NE(rule.find("6015"), std::string::npos) << "the FT-X family (FT240X)";
  EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos);
  // Sessions away from the seat get in through the group.
  EXPECT_NE(rule.find("GROUP=\"plugdev\", MODE=\"0660\""), std::string::npos);

  // The README's install lines name the shipped file.
  std::ifstream readme(fs::path(VORN_SOURCE_DIR) / "README.md");
  std::stringstream r;
  r << readme.rdbuf();
  EXPECT_NE(r.str().find("sudo cp platform/usb/" + name + " /etc/udev/rules.d/"),
            std::string::npos);
  EXPECT_NE(r.str().find("plugdev"), std::string::npos);
  EXPECT_NE(r.str().find("/dev/ttyUSB"), std::string::npos) << "the serial driver is detached";
}

TEST(UdevRule, GivesTheUsbtmcSensorsToTheSameUsers) {
  std::ifstream in(fs::path(VORN_SOURCE_DIR) / "platform" / "usb" / "70-vornvna.rules");
  std::vector<std::string> rules;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') rules.push_back(line);
  auto ruleWith = [&](const std::string& match) -> std::string {
    for (const std::string& r : rules)
      if (r.find(match) != std::string::npos) return r;
    return {};
  };
  // The kernel driver's nodes and the sensors' USB devices of the meter list's patterns.
  for (const std::string& match : {std::string("SUBSYSTEM==\"usbmisc\", KERNEL==\"usbtmc[0-9]*\""),
                                   std::string("ATTR{idVendor}==\"0957|2a8d|0aad\"")}) {
    SCOPED_TRACE(match);
    const std::string rule = ruleWith(match);
    ASSERT_FALSE(rule.empty());
    EXPECT_NE(rule.find("GROUP=\"plugdev\", MODE=\"0660\""), std::string::npos);
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos);
  }
  std::ifstream readme(fs::path(VORN_SOURCE_DIR) / "README.md");
  std::stringstream r;
  r << readme.rdbuf();
  EXPECT_NE(r.str().find("/dev/usbtmc"), std::string::npos);
}

}  // namespace
}  // namespace vorn
