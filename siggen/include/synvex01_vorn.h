/* Synvex01_vorn: the library that drives the VornSource USB synthesizer.
 *
 * Two ways in:
 * - C++: class Synvex_01_vorn with its 14 methods.
 * - C (for clients that cannot use C++): create an object, invoke a method by name or
 *   by dispatch id with variant-like arguments, read the result as text, release it.
 *   Nothing throws across this interface.
 *
 * Module state (the open synthesizer, the CW frequency, plans, trigger mode) is kept
 * per client thread: every object used on one thread shares that thread's state, and
 * two threads never share a link. An object may be shared by several threads: each call
 * works on the calling thread's state, and its result goes only into the caller's
 * buffer. Numbers in result texts use "." as the decimal point whatever the locale.
 */
#ifndef SYNVEX01_VORN_H
#define SYNVEX01_VORN_H

#if defined(SYNVEX01_BUILD)
#define SYNVEX01_API __attribute__((visibility("default")))
#else
#define SYNVEX01_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Synvex01Object Synvex01Object;

/* Argument kinds */
#define SYNVEX01_ARG_EMPTY 0
#define SYNVEX01_ARG_NUMBER 1
#define SYNVEX01_ARG_TEXT 2

typedef struct Synvex01Arg {
  int type;           /* SYNVEX01_ARG_* */
  double number;      /* SYNVEX01_ARG_NUMBER */
  const char* text;   /* SYNVEX01_ARG_TEXT: NUL-terminated, 8-bit */
} Synvex01Arg;

/* Status codes (negative); a call that succeeded answers the result's length. */
#define SYNVEX01_E_NULL (-1)           /* no live object, no method name, args missing */
#define SYNVEX01_E_UNKNOWN_METHOD (-2) /* no such name or dispatch id */
#define SYNVEX01_E_ARG_COUNT (-3)      /* wrong number of arguments */
#define SYNVEX01_E_TYPE_MISMATCH (-4)  /* an argument does not convert */
#define SYNVEX01_E_OVERFLOW (-5)       /* an argument out of its type's range */
#define SYNVEX01_E_INTERNAL (-6)       /* an unexpected failure inside the library */

/* Dispatch ids: 0x60030000 + the method's position 0..13 */
#define SYNVEX01_DISPID_BASE 0x60030000L

/* A new object; null when none could be made. A handle that is not live (released,
 * never created, or made by another library) is answered SYNVEX01_E_NULL and released
 * again without effect. */
SYNVEX01_API Synvex01Object* Synvex01_Create(void);
SYNVEX01_API void Synvex01_Release(Synvex01Object* object);
/* The dispatch id of a method name (letter case ignored), -1 when unknown. */
SYNVEX01_API long Synvex01_GetDispId(const char* name);
/* Runs the method. The result text (FND and FNDSN: the serial number in digits) is
 * copied into result, cut to resultSize - 1 bytes and NUL-terminated; the answer is
 * its full length (>= resultSize: it was cut), or a negative status. */
SYNVEX01_API int Synvex01_Invoke(Synvex01Object* object, const char* method,
                                 const Synvex01Arg* args, int argCount, char* result,
                                 int resultSize);
SYNVEX01_API int Synvex01_InvokeDispId(Synvex01Object* object, long dispId,
                                       const Synvex01Arg* args, int argCount, char* result,
                                       int resultSize);
/* A short text for a status code. */
SYNVEX01_API const char* Synvex01_StatusText(int status);

#ifdef __cplusplus
}  /* extern "C" */

#include <cstdint>
#include <string>

namespace vorn {
struct SynthSession;
}

/* A Variant parameter: a number, a text that converts to one, or nothing. A text
 * that does not convert throws std::invalid_argument ("Type mismatch"); a value out
 * of its type's range std::overflow_error ("Overflow"). A NaN or an infinity is refused
 * by the method with its answer for a value out of range, also where the method holds a
 * finite value beyond its range at the range's end. */
struct Synvex01Variant {
  enum class Kind { Empty, Number, Text };
  Kind kind = Kind::Empty;
  double number = 0.0;
  std::string text;

  Synvex01Variant() = default;
  Synvex01Variant(double v) : kind(Kind::Number), number(v) {}
  Synvex01Variant(int v) : kind(Kind::Number), number(v) {}
  Synvex01Variant(const char* t) : kind(Kind::Text), text(t ? t : "") {}
  Synvex01Variant(std::string t) : kind(Kind::Text), text(std::move(t)) {}
};

class SYNVEX01_API Synvex_01_vorn {
public:
  /* Works on the calling thread's module state. */
  Synvex_01_vorn();
  /* Works on a given session (in-process use). */
  explicit Synvex_01_vorn(vorn::SynthSession& session);

  int16_t FND();
  int16_t FNDSN(const std::string& SN);
  std::string CloseSigGen();
  std::string GenOff();
  std::string ShowUI();
  std::string SetFrequency(const Synvex01Variant& Freq, const Synvex01Variant& Pwr);
  std::string SetPhase(const Synvex01Variant& Ph);
  std::string ReadFplan(const std::string& FileName);
  std::string SetFreqPlan(const Synvex01Variant& F1, const Synvex01Variant& Fs,
                          const Synvex01Variant& k, const Synvex01Variant& T,
                          const Synvex01Variant& P0);
  std::string GoFreqSweep();
  std::string ClearFPlan();
  std::string DLLVer();
  std::string LockStatus();
  std::string SetSigGen(const Synvex01Variant& Mode, const Synvex01Variant& P1 = {},
                        const Synvex01Variant& P2 = {}, const Synvex01Variant& P3 = {},
                        const Synvex01Variant& P4 = {}, const Synvex01Variant& P5 = {});

private:
  vorn::SynthSession& Session();
  vorn::SynthSession* session_ = nullptr;
};

#endif /* __cplusplus */

#endif /* SYNVEX01_VORN_H */
