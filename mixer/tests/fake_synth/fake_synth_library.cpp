// A stand-in with the signal-generator library's C interface: FND answers a serial
// number, SetFrequency and CloseSigGen answer "OK" once found. "TestSetSerial" chooses
// the serial (0: nothing connected) and "TestLog" answers the calls made so far, one per
// line, so a test sees exactly what the program asked.

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Arg {
  int type;
  double number;
  const char* text;
};

struct Object {
  bool connected = false;
};

int g_serial = 4321;
std::string g_log;

std::string Num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

int Answer(const std::string& text, char* result, int size) {
  if (result && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(result, text.data(), n);
    result[n] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* Synvex01_Create() { return new Object; }

__attribute__((visibility("default"))) void Synvex01_Release(void* o) { delete static_cast<Object*>(o); }

__attribute__((visibility("default"))) int Synvex01_Invoke(void* o, const char* method, const Arg* args,
                                                            int count, char* result, int size) {
  if (!o || !method) return -1;
  auto* obj = static_cast<Object*>(o);
  const std::string m = method;
  if (m == "TestSetSerial" && count == 1) {
    g_serial = static_cast<int>(args[0].number);
    g_log.clear();
    return Answer("", result, size);
  }
  if (m == "TestLog") return Answer(g_log, result, size);
  if (m == "FND" && count == 0) {
    g_log += "FND\n";
    obj->connected = g_serial != 0;
    return Answer(std::to_string(g_serial), result, size);
  }
  if (m == "SetFrequency" && count == 2) {
    if (args[0].type != 1 || args[1].type != 1) return -4;
    g_log += "SetFrequency " + Num(args[0].number) + " " + Num(args[1].number) + "\n";
    return Answer(obj->connected ? "OK" : "Error. Not connected", result, size);
  }
  if (m == "CloseSigGen" && count == 0) {
    g_log += "CloseSigGen\n";
    const bool was = obj->connected;
    obj->connected = false;
    return Answer(was ? "OK" : "Close Failed", result, size);
  }
  return -2;
}

}  // extern "C"
