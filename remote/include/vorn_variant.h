#ifndef VORN_VARIANT_H
#define VORN_VARIANT_H
// The argument and result values of the remote-control libraries' methods: a small
// variant (empty, 16/32-bit integer, 32/64-bit float, text or Boolean), for C++ clients,
// and its plain C form for clients that call the late-bound C interface.
//
// The type numbers are those of the automation variant types, so a client that already
// speaks them can pass them through.

#include <stdint.h>

#ifdef __cplusplus
#include <string>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum VornVariantType {
  VORN_VT_EMPTY = 0,
  VORN_VT_I2 = 2,     /* 16-bit integer, in i */
  VORN_VT_I4 = 3,     /* 32-bit integer, in i */
  VORN_VT_R4 = 4,     /* 32-bit float, in d */
  VORN_VT_R8 = 5,     /* 64-bit float, in d */
  VORN_VT_BSTR = 8,   /* text, in text (8-bit bytes, NUL-terminated) */
  VORN_VT_BOOL = 11   /* Boolean, in i: -1 true, 0 false */
};

/* A value of the C interface. A text passed in is read during the call only; a text
   handed back (a result, or a by-reference argument changed to a text) belongs to the
   calling thread and stays valid until that thread's next call into the same library
   build (on any object) or the end of the thread, whichever thread releases the object
   meanwhile. */
typedef struct VornCVariant {
  int32_t type;
  int32_t i;
  double d;
  const char* text;
} VornCVariant;

/* Status of a call through the C interface. */
enum VornCallStatus {
  VORN_CALL_OK = 0,
  VORN_CALL_UNKNOWN_METHOD = 1,  /* no method of that name or dispatch id */
  VORN_CALL_BAD_ARG_COUNT = 2,   /* the method takes another number of arguments */
  VORN_CALL_TYPE_MISMATCH = 3,   /* an argument cannot be converted to what it must be */
  VORN_CALL_OVERFLOW = 4,        /* an argument is out of the range of its type */
  VORN_CALL_BAD_HANDLE = 5,      /* no live object, or no result or argument storage */
  VORN_CALL_FAILED = 6           /* the method failed unexpectedly */
};

#ifdef __cplusplus
}

struct VornVariant {
  VornVariantType type = VORN_VT_EMPTY;
  int32_t i = 0;
  double d = 0.0;
  std::string text;

  VornVariant() = default;
  static VornVariant Int16(int16_t v) { VornVariant x; x.type = VORN_VT_I2; x.i = v; return x; }
  static VornVariant Int32(int32_t v) { VornVariant x; x.type = VORN_VT_I4; x.i = v; return x; }
  static VornVariant Single(float v) { VornVariant x; x.type = VORN_VT_R4; x.d = v; return x; }
  static VornVariant Double(double v) { VornVariant x; x.type = VORN_VT_R8; x.d = v; return x; }
  static VornVariant Text(std::string v) { VornVariant x; x.type = VORN_VT_BSTR; x.text = std::move(v); return x; }
  static VornVariant Bool(bool v) { VornVariant x; x.type = VORN_VT_BOOL; x.i = v ? -1 : 0; return x; }
};
#endif

#ifdef __cplusplus
extern "C" {
#endif
/* The client's answer to a message the library shows: text and title of the message, the
   buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
   5 Retry/Cancel); returns the button pressed (1 OK, 2 Cancel, 3 Abort, 4 Retry,
   5 Ignore, 6 Yes, 7 No), or 0 for the first button of the set. */
typedef int32_t (*VornPromptCallback)(void* user, const char* text, const char* title,
                                      int32_t buttons);
#ifdef __cplusplus
}
#endif

#endif  /* VORN_VARIANT_H */
