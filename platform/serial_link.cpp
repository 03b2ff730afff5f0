/*
 * Parses a text table of COM numbers into device paths and runs the simulated port, whose Output
 * hands the text to the attached device and appends the answer to the buffer that Input empties,
 * so an answer is waiting as soon as Output returns.
 */
#include "platform/serial_link.h"

#include <cctype>
#include <cstdlib>

namespace vorn {

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

}  // namespace

ComPortMap ParseComPortMap(const std::string& text) {
  ComPortMap map;
  std::size_t from = 0;
  // Empty text still gives one pass with an empty item, skipped for want of '='; the last item
  // sets from past the size, which ends the loop.
  while (from <= text.size()) {
    std::size_t end = text.find(';', from);
    if (end == std::string::npos) end = text.size();
    const std::string item = Trim(text.substr(from, end - from));
    from = end + 1;
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(item.substr(0, eq));
    const std::string path = Trim(item.substr(eq + 1));
    if (name.size() < 4 || path.empty()) continue;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
      continue;
    const std::string digits = name.substr(3);
    // One or two digits keep std::stoi from throwing; "COM05" gives 5 and "COM123" is skipped.
    if (digits.size() > 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        (digits.size() == 2 && !std::isdigit(static_cast<unsigned char>(digits[1]))))
      continue;
    const int n = std::stoi(digits);
    if (n < 1 || n > 16) continue;
    // A later item for the same number replaces the earlier path.
    map[n] = path;
  }
  return map;
}

ComPortMap ConfiguredComPorts() {
  const char* env = std::getenv("VORNVNA3_COM_PORTS");
  return env ? ParseComPortMap(env) : ComPortMap{};
}

bool SimSerialPort::Open(int comPort, const std::string& settings) {
  if (open_) return true;
  if (devices_.find(comPort) == devices_.end()) return false;
  open_ = true;
  port_ = comPort;
  lastSettings = settings;
  ++opens[comPort];
  return true;
}

std::string SimSerialPort::Input() {
  std::string out;
  out.swap(in_);
  return out;
}

void SimSerialPort::Output(const std::string& text) {
  if (!open_) return;
  auto it = devices_.find(port_);
  // A null device swallows the text without an answer.
  if (it == devices_.end() || it->second == nullptr) return;
  in_ += it->second->OnReceive(text);
}

}  // namespace vorn
