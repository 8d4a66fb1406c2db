// Exceptions, string helpers and number formatting with the platform's
// semantics. Numbers are always read and written with fixed settings; the C
// locale of the process is never consulted.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <variant>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.h"

namespace System {

// ---------------------------------------------------------------------------
// Exceptions

class KX_RTL_API Exception : public std::exception {
public:
  explicit Exception(String message) : FMessage(std::move(message)) {}
  ~Exception() override = default;
  const String& Message() const { return FMessage; }
  void SetMessage(String m) {
    FMessage = std::move(m);
    FUtf8.clear();
  }
  const char* what() const noexcept override;
  // Name of the exception class, for messages and tests.
  virtual const char16_t* ClassName() const { return u"Exception"; }

private:
  String FMessage;
  mutable std::string FUtf8;
};

// Declares an exception class; ParentE may be qualified (System::Exception).
// The class is exported by whichever library declares it, so that a handler in
// one library catches by type what another throws.
#define KX_EXCEPTION(E, ParentE)                                  \
  class KX_RTL_API E : public ParentE {                           \
    using TInheritedException = ParentE;                          \
                                                                  \
  public:                                                         \
    using TInheritedException::TInheritedException;               \
    const char16_t* ClassName() const override { return u## #E; } \
  };

KX_EXCEPTION(EConvertError, Exception)
KX_EXCEPTION(EArgumentException, Exception)
KX_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
KX_EXCEPTION(EInvalidOperation, Exception)
KX_EXCEPTION(EInvalidPointer, Exception)
KX_EXCEPTION(EInvalidCast, Exception)
KX_EXCEPTION(EAbstractError, Exception)
KX_EXCEPTION(EListError, Exception)
KX_EXCEPTION(EOutOfMemory, Exception)
KX_EXCEPTION(ENotImplemented, Exception)
KX_EXCEPTION(EStreamError, Exception)
KX_EXCEPTION(EFileStreamError, EStreamError)
KX_EXCEPTION(EFCreateError, EFileStreamError)
KX_EXCEPTION(EFOpenError, EFileStreamError)
KX_EXCEPTION(EReadError, EStreamError)
KX_EXCEPTION(EWriteError, EStreamError)
KX_EXCEPTION(EOSError, Exception)
KX_EXCEPTION(EAssertionFailed, Exception)
// The silent exception: it ends an operation early, and whoever started the
// operation swallows it rather than reporting an error.
KX_EXCEPTION(EAbort, Exception)

inline constexpr char16_t SArgumentOutOfRange[] = u"Argument out of range";
inline constexpr char16_t SOperationAborted[] = u"Operation aborted";

// ---------------------------------------------------------------------------
// Format settings. Only the separators are kept; everything else is fixed.

struct TFormatSettings {
  Char DecimalSeparator = u'.';
  Char ThousandSeparator = u',';
};
// '.' decimal separator and ',' thousands separator.
extern KX_RTL_API const TFormatSettings InvariantFormatSettings;

// ---------------------------------------------------------------------------
// Format: the platform's format strings ("%s", "%d", "%5.2f", "%*d",
// "%0:s", "%x", "%e", "%g", "%n", "%m", "%p", "%%").

class KX_RTL_API TVarRec {
public:
  TVarRec(int v) : FValue(int64_t(v)) {}
  TVarRec(long v) : FValue(int64_t(v)) {}
  TVarRec(long long v) : FValue(int64_t(v)) {}
  TVarRec(unsigned v) : FValue(int64_t(v)) {}
  TVarRec(unsigned long v) : FValue(int64_t(v)) {}
  TVarRec(unsigned long long v) : FValue(int64_t(v)) {}
  TVarRec(double v) : FValue(v) {}
  TVarRec(float v) : FValue(double(v)) {}
  TVarRec(bool v) : FValue(int64_t(v)) {}
  TVarRec(Char c) : FValue(String(1, c)) {}
  TVarRec(const String& s) : FValue(s) {}
  TVarRec(String&& s) : FValue(std::move(s)) {}
  TVarRec(StringView s) : FValue(String(s)) {}
  TVarRec(const Char* s) : FValue(String(s ? s : u"")) {}
  TVarRec(const void* p) : FValue(p) {}

  const std::variant<int64_t, double, String, const void*>& Value() const { return FValue; }

private:
  std::variant<int64_t, double, String, const void*> FValue;
};

// Raises EConvertError "Format '%s' invalid or incompatible with argument"
// for a bad format or a wrong argument type.
KX_RTL_API String Format(StringView fmt, std::initializer_list<TVarRec> args);
KX_RTL_API String Format(StringView fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);

// ---------------------------------------------------------------------------
// Numbers to text and back.

// General format, 15 significant digits: "0.1", "1E-5", "1.5E20", "-0.25".
KX_RTL_API String FloatToStr(double v);
KX_RTL_API String FloatToStr(double v, const TFormatSettings& fs);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
KX_RTL_API String FloatToStrF(double v, TFloatFormat format, int precision, int digits);
KX_RTL_API String FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// Picture formats: "0", "0.###", "#,##0.00", "0.00E+00", sections split by ';'.
KX_RTL_API String FormatFloat(StringView format, double v);
KX_RTL_API String FormatFloat(StringView format, double v, const TFormatSettings& fs);

// Reads [blanks][sign]digits[.digits][(E|e)[sign]digits][blanks]; also "INF",
// "NAN". Raises EConvertError "'%s' is not a valid floating point value".
KX_RTL_API double StrToFloat(StringView s);
KX_RTL_API double StrToFloat(StringView s, const TFormatSettings& fs);
KX_RTL_API bool TryStrToFloat(StringView s, double& value);
KX_RTL_API bool TryStrToFloat(StringView s, double& value, const TFormatSettings& fs);
KX_RTL_API bool TryStrToFloat(StringView s, float& value);
KX_RTL_API double StrToFloatDef(StringView s, double def);

KX_RTL_API String IntToStr(int64_t v);
KX_RTL_API String IntToHex(uint64_t v, int digits);
// Decimal, or hexadecimal with '$' or "0x"; raises EConvertError
// "'%s' is not a valid integer value".
KX_RTL_API int32_t StrToInt(StringView s);
KX_RTL_API int64_t StrToInt64(StringView s);
KX_RTL_API bool TryStrToInt(StringView s, int32_t& value);
KX_RTL_API int32_t StrToIntDef(StringView s, int32_t def);
KX_RTL_API String BoolToStr(bool b, bool useBoolStrs = false);

// ---------------------------------------------------------------------------
// String helpers.

// Trim strips every character up to U+0020 from the ends.
KX_RTL_API String Trim(StringView s);
KX_RTL_API String TrimLeft(StringView s);
KX_RTL_API String TrimRight(StringView s);
// ASCII letters only, as the platform's UpperCase and LowerCase.
KX_RTL_API String UpperCase(StringView s);
KX_RTL_API String LowerCase(StringView s);
KX_RTL_API int CompareText(StringView a, StringView b);
KX_RTL_API bool SameText(StringView a, StringView b);
KX_RTL_API bool SameStr(StringView a, StringView b);
// 1-based index of Sub in S, 0 when absent; an empty Sub is never found.
KX_RTL_API int Pos(StringView sub, StringView s, int offset = 1);
// 1-based copy, clamped to the string.
KX_RTL_API String Copy(StringView s, int index, int count);
KX_RTL_API String StringReplace(StringView s, StringView oldPattern, StringView newPattern, bool all = true,
                                bool ignoreCase = false);
KX_RTL_API bool StartsText(StringView prefix, StringView s);
KX_RTL_API bool EndsText(StringView suffix, StringView s);
KX_RTL_API String QuotedStr(StringView s);

// ---------------------------------------------------------------------------
// System errors.

KX_RTL_API int GetLastError();
KX_RTL_API String SysErrorMessage(int code);

}  // namespace System
