/*
 * Matches resource names against VISA expressions with a recursive, backtracking walk, and runs
 * the simulated instruments on top of it. FindRsrc returns names that Open takes back as exact map
 * keys, and the session Open makes passes writes, reads and time-outs straight to the attached
 * instrument. Sessions hold that instrument by reference, so it has to outlive them.
 */
#include "platform/visa.h"

#include <cctype>
#include <functional>

namespace vorn {

namespace {

// toupper is undefined for negative char values, so both bytes go through unsigned char first.
bool Same(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool MatchFrom(const std::string& e, std::size_t i, const std::string& n, std::size_t j) {
  if (i == e.size()) return j == n.size();
  const char el = e[i];
  const bool star = i + 1 < e.size() && e[i + 1] == '*';
  auto fits = [&](std::size_t k) { return k < n.size() && (el == '?' || Same(el, n[k])); };
  if (star) {
    // Zero or more of the element, shortest first.
    std::size_t k = j;
    // With "A*B" on "aab" the rest "B" is tried at k = 0, 1 and 2 and matches at 2. k may reach
    // n.size(), where an empty rest still matches.
    for (;;) {
      if (MatchFrom(e, i + 2, n, k)) return true;
      if (!fits(k)) return false;
      ++k;
    }
  }
  return fits(j) && MatchFrom(e, i + 1, n, j + 1);
}

class SimSession final : public VisaSession {
public:
  explicit SimSession(VisaInstrument& inst) : inst_(inst) {}
  void SetTimeoutMs(int ms) override { inst_.OnTimeout(ms); }
  void WriteString(const std::string& text) override { inst_.OnWrite(text); }
  std::string ReadString() override { return inst_.OnRead(); }

private:
  VisaInstrument& inst_;
};

}  // namespace

bool VisaMatch(const std::string& expression, const std::string& name) {
  return MatchFrom(expression, 0, name, 0);
}

std::vector<std::string> SimVisa::FindRsrc(const std::string& expression) {
  std::vector<std::string> found;
  for (const auto& [name, inst] : instruments_)
    if (VisaMatch(expression, name)) found.push_back(name);
  if (found.empty()) throw VisaError("Insufficient location information or the requested device or resource is not present in the system.");
  return found;
}

std::unique_ptr<VisaSession> SimVisa::Open(const std::string& name, int, int, const std::string&) {
  const auto it = instruments_.find(name);
  if (it == instruments_.end() || it->second == nullptr) throw VisaError("Resource not found");
  opened.push_back(name);
  return std::make_unique<SimSession>(*it->second);
}

}  // namespace vorn
