#pragma once
// The power sensors' link on Linux. A VISA library installed on the machine (the sensor
// makers' packages install one) is loaded at run time and driven through the standard
// VISA C calls; when none loads, USB test-and-measurement sensors are reached through
// the kernel's usbtmc driver: the devices' USB ids in sysfs are matched against the
// resource expression and the SCPI texts go to the device node.

#include <memory>
#include <string>
#include <vector>

#include "platform/visa.h"

namespace vorn {

// The environment variable naming the VISA library to load (a path or a library name);
// when set, only that library is tried, and the usbtmc driver is not.
inline constexpr const char* kVisaLibraryVariable = "VORNVNA3_VISA_LIBRARY";

// The library names tried, in order, when the variable is not set.
const std::vector<std::string>& UsualVisaLibraryNames();

struct VisaLocations {
  // Libraries to try in order; the first that loads and has the calls is used.
  std::vector<std::string> libraries;
  // Set when the user named the library (the variable and its value): when it cannot be
  // used that is the failure, with no fall-back to the usbtmc driver.
  std::string chosenLibrary;
  // The kernel's class folder of the USB character devices and the device folder.
  std::string usbClassFolder = "/sys/class/usbmisc";
  std::string deviceFolder = "/dev";
};

// The program's locations: the variable's library or the usual names, the real sysfs.
VisaLocations SystemVisaLocations();

// A resource manager on the first library of `where` that loads, else on the usbtmc
// driver. Never null; its calls throw VisaError where VISA reports an error, with the
// cause in the text (the VISA status, the device node and the system's error, why no
// library loaded). Throws VisaError when the chosen library cannot be used.
std::unique_ptr<VisaResourceManager> OpenVisa(const VisaLocations& where);

// The usbtmc back end alone (the one OpenVisa falls back on).
std::unique_ptr<VisaResourceManager> OpenUsbtmc(const std::string& usbClassFolder, const std::string& deviceFolder);

// The VISA library back end alone; null when no library of the list loads.
std::unique_ptr<VisaResourceManager> OpenVisaLibrary(const std::vector<std::string>& libraries);

}  // namespace vorn
