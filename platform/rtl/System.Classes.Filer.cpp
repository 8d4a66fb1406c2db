/*
 * Reads and writes tagged little-endian values and the properties of persistent objects by name,
 * through a byte buffer that sits between the filer and its stream. TReader fills FBuffer and
 * consumes it with FBufPos up to FBufEnd. When it flushes, it seeks the stream back over bytes it
 * fetched but did not consume. TWriter appends to FBuffer and hands it to the stream when it is
 * full, on FlushBuffer or in its destructor. Properties are matched published first, by a dotted
 * path through nested objects, then through DefineProperties, with FPropName/FPropFound (reading)
 * and FPropPath (writing) as state that is saved and restored around nesting. TDepthGuard bounds
 * how deep lists, collections and objects may recurse.
 */
#include "platform/rtl/System.Classes.Filer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace System {

namespace {

// NextValue refuses any tag above this; it holds because vaDouble is the last enumerator of
// TValueType.
constexpr uint8_t LastValueType = uint8_t(TValueType::vaDouble);
// Written by WriteSignature and compared byte for byte by ReadSignature.
constexpr uint8_t Signature[4] = {'T', 'P', 'F', '0'};

// True when every byte is below 0x80, and for an empty string. WriteString uses it to choose
// between the ASCII tags and vaUTF8String.
bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// The ordinal of an identifier: an exact match first, else one that differs
// only in case; -1 when there is none.
int IdentOrdinal(const TEnumInfo& info, StringView name) {
  // The exact match is tried first, so an identifier with the exact case wins over another that
  // differs only in case.
  int ord = info.Ordinal(name);
  if (ord >= 0) return ord;
  for (int i = 0; i < info.Count(); ++i)
    if (SameText(info.Name(i), name)) return i;
  return -1;
}

// x87 extended precision: 64-bit mantissa with an explicit integer bit, then
// sign and a 15-bit exponent biased by 16383.
double ExtendedToDouble(const uint8_t bytes[10]) {
  uint64_t mantissa = 0;
  // Bytes 0 to 7 are the little-endian mantissa, assembled from the high byte down.
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
  // Bytes 8 and 9 hold the sign bit and the 15-bit exponent.
  const unsigned se = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
  const int exponent = int(se & 0x7FFF);
  const double sign = (se & 0x8000) ? -1.0 : 1.0;
  // With an all-ones exponent, shifting out the explicit integer bit leaves the fraction: zero
  // means infinity, anything else NaN.
  if (exponent == 0x7FFF)
    return (mantissa << 1) == 0 ? sign * std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::quiet_NaN();
  if (mantissa == 0) return sign * 0.0;
  // Example: 1.0 is stored as mantissa 2^63 with exponent 16383, and ldexp(2^63, 16383-16383-63)
  // gives 1.0. Exponent 0 is scaled as 1, as denormals are. Values beyond the double range
  // overflow to infinity or underflow to zero.
  return sign * std::ldexp(double(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFiler

TFiler::TFiler(TStream* stream, int bufSize) : FStream(stream), FBuffer(std::size_t(std::max(bufSize, 16))) {}

TFiler::TDepthGuard::TDepthGuard(TFiler* filer, bool reading) : FFiler(filer) {
  // The check comes before the increment and the constructor throws before counting. No destructor
  // then runs, so FDepth stays balanced and at most MaxFilerDepth guards live at once.
  if (FFiler->FDepth >= MaxFilerDepth) {
    String message = Format(SNestingTooDeep, {MaxFilerDepth});
    if (reading) throw EReadError(message);
    throw EWriteError(message);
  }
  ++FFiler->FDepth;
}

namespace {
// Reaches TPersistent::DefineProperties, which is protected.
struct TPersistentAccess : TPersistent {
  // The member pointer is named through the derived class but designates
  // TPersistent::DefineProperties. The call through it still dispatches virtually to the
  // instance's override.
  static void Define(TPersistent* instance, TFiler* filer) { (instance->*&TPersistentAccess::DefineProperties)(filer); }
};
}  // namespace

void TFiler::CallDefineProperties(TPersistent* instance, TFiler* filer) { TPersistentAccess::Define(instance, filer); }

// ---------------------------------------------------------------------------
// TReader: raw bytes

TReader::TReader(TStream* stream, int bufSize) : TFiler(stream, bufSize) {}

TReader::~TReader() {
  try {
    // Sets the stream back over unread buffered bytes. Exceptions are swallowed because a
    // destructor must not throw.
    FlushBuffer();
  } catch (...) {
    // The stream is left where the buffer ended; nothing else is lost.
  }
}

void TReader::FlushBuffer() {
  // Example: a fill brought 4096 bytes and 100 were consumed, so the stream is seeked back by 3996
  // and sits just after the last byte consumed.
  const std::size_t ahead = FBufEnd - FBufPos;
  FBufPos = FBufEnd = 0;
  if (ahead > 0) FStream->Seek(-int64_t(ahead), TSeekOrigin::soCurrent);
}

void TReader::FillBuffer() {
  // Called only with the buffer used up. A short read is accepted; a zero or negative count means
  // the end of the stream.
  int64_t n = FStream->Read(FBuffer.data(), int64_t(FBuffer.size()));
  if (n <= 0) throw EReadError(SReadError);
  FBufPos = 0;
  FBufEnd = std::size_t(n);
}

void TReader::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    if (FBufPos == FBufEnd) {
      // An empty buffer and a request at least its size go straight to the stream. FBufPos still
      // equals FBufEnd, so a short read leaves the buffer consistent.
      if (count >= int64_t(FBuffer.size())) {
        // A large block goes straight from the stream.
        if (FStream->Read(out, count) != count) throw EReadError(SReadError);
        return;
      }
      FillBuffer();
    }
    // Copies whatever is buffered, up to what is still wanted, then loops to refill.
    std::size_t n = std::min<std::size_t>(FBufEnd - FBufPos, std::size_t(count));
    std::memcpy(out, FBuffer.data() + FBufPos, n);
    FBufPos += n;
    out += n;
    count -= int64_t(n);
  }
}

uint8_t TReader::PeekByte() {
  // Does not advance. ReadValue relies on this having loaded the byte it then consumes.
  if (FBufPos == FBufEnd) FillBuffer();
  return FBuffer[FBufPos];
}

template <class T>
T TReader::ReadRaw() {
  uint8_t bytes[sizeof(T)];
  Read(bytes, sizeof(T));
  using U = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  U bits = 0;
  // Builds an unsigned integer of the same width from little-endian bytes, independent of the
  // host. Example: bytes 34 12 give 0x1234 for an int16. For float and double, memcpy then carries
  // the bit pattern over.
  for (int i = int(sizeof(T)) - 1; i >= 0; --i) bits = U((bits << 8) | bytes[i]);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

// The stream already stands after the whole buffer, so the bytes not yet consumed are subtracted.
int64_t TReader::GetPosition() { return FStream->GetPosition() - int64_t(FBufEnd - FBufPos); }

int64_t TReader::Remaining() {
  int64_t buffered = int64_t(FBufEnd - FBufPos);
  int64_t size = FStream->GetSize();
  int64_t pos = FStream->GetPosition();
  // A stream that cannot report its size or position counts as unbounded, so ReadLength's check
  // passes and ReadBytes limits memory instead.
  if (size < 0 || pos < 0) return std::numeric_limits<int64_t>::max();  // the stream cannot tell
  return buffered + std::max<int64_t>(0, size - pos);
}

int64_t TReader::ReadLength(int64_t unitSize) {
  int32_t count = ReadRaw<int32_t>();
  if (count < 0) throw EReadError(SInvalidStreamFormat);
  // Checked before any allocation. Example: a vaWString count of 1,000,000 needs 2,000,000 bytes
  // left. The product cannot overflow, since count is at most 2^31-1.
  if (int64_t(count) * unitSize > Remaining()) throw EReadError(SReadError);
  return count;
}

std::string TReader::ReadBytes(int64_t count) {
  std::string bytes;
  // Grows with what actually arrives, whatever the length claimed.
  while (count > 0) {
    // The 64 KiB chunks grow the string only as reads succeed. A false length on an unbounded
    // stream then fails at the end of data instead of allocating the whole claimed size.
    std::size_t chunk = std::size_t(std::min<int64_t>(count, 64 * 1024));
    std::size_t at = bytes.size();
    bytes.resize(at + chunk);
    Read(bytes.data() + at, int64_t(chunk));
    count -= int64_t(chunk);
  }
  return bytes;
}

void TReader::SkipBytes(int64_t count) {
  uint8_t scratch[256];
  while (count > 0) {
    // Passes over bytes through a small scratch array. Each Read raises at the end of the stream.
    int64_t n = std::min<int64_t>(count, sizeof scratch);
    Read(scratch, n);
    count -= n;
  }
}

void TReader::PropValueError() { throw EReadError(SInvalidPropertyValue); }

// ---------------------------------------------------------------------------
// TReader: values

TValueType TReader::NextValue() {
  uint8_t tag = PeekByte();
  // Every value from 0 to LastValueType is a TValueType enumerator, so any tag that passes is
  // valid.
  if (tag > LastValueType) throw EReadError(SInvalidStreamFormat);
  return TValueType(tag);
}

TValueType TReader::ReadValue() {
  TValueType tag = NextValue();
  // The tag byte is already in the buffer, after NextValue's PeekByte, so advancing FBufPos
  // consumes it.
  ++FBufPos;
  return tag;
}

void TReader::ReadListBegin() {
  if (ReadValue() != TValueType::vaList) PropValueError();
}

void TReader::ReadListEnd() {
  if (ReadValue() != TValueType::vaNull) PropValueError();
}

void TReader::ReadSignature() {
  uint8_t bytes[4];
  Read(bytes, 4);
  if (std::memcmp(bytes, Signature, 4) != 0) throw EReadError(SInvalidStreamFormat);
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaFalse:
      return false;
    case TValueType::vaTrue:
      return true;
    default:
      // PropValueError is noreturn, so no value is needed after it.
      PropValueError();
  }
}

int64_t TReader::ReadInt64() {
  switch (ReadValue()) {
    case TValueType::vaInt8:
      return ReadRaw<int8_t>();
    case TValueType::vaInt16:
      return ReadRaw<int16_t>();
    case TValueType::vaInt32:
      return ReadRaw<int32_t>();
    case TValueType::vaInt64:
      return ReadRaw<int64_t>();
    default:
      PropValueError();
  }
}

int32_t TReader::ReadInteger() {
  int64_t v = ReadInt64();
  // Example: a vaInt64 holding 2^31 fails here, even though ReadInt64 accepts it.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) PropValueError();
  return int32_t(v);
}

double TReader::ReadFloatValue() {
  // Only peeks, so the default branch can leave the tag to ReadInt64. That takes integer tags and
  // raises on any other.
  switch (NextValue()) {
    case TValueType::vaSingle:
      ReadValue();
      return ReadRaw<float>();
    case TValueType::vaDouble:
    case TValueType::vaDate:
      ReadValue();
      return ReadRaw<double>();
    case TValueType::vaExtended: {
      ReadValue();
      uint8_t bytes[10];
      Read(bytes, 10);
      return ExtendedToDouble(bytes);
    }
    case TValueType::vaCurrency:
      ReadValue();
      // Currency is an Int64 in ten-thousandths. Example: 12345 reads as 1.2345.
      return double(ReadRaw<int64_t>()) / 10000.0;
    default:
      return double(ReadInt64());
  }
}

float TReader::ReadSingle() {
  const double v = ReadFloatValue();
  // A finite value beyond the Single range has no Single to become.
  if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max())) PropValueError();
  return float(v);
}
double TReader::ReadDouble() { return ReadFloatValue(); }
double TReader::ReadFloat() { return ReadFloatValue(); }

String TReader::ReadString() {
  switch (ReadValue()) {
    case TValueType::vaString:
      // The length is a single byte, so at most 255 bytes.
      return UTF8ToString(ReadBytes(ReadRaw<uint8_t>()));
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
      return UTF8ToString(ReadBytes(ReadLength(1)));
    case TValueType::vaWString: {
      // The count is in UTF-16 units and ReadLength checks 2 * count bytes. Each pair is joined
      // little-endian, and surrogates are copied unpaired as they come.
      int64_t count = ReadLength(2);
      std::string bytes = ReadBytes(count * 2);
      String s(std::size_t(count), u'\0');
      for (int64_t i = 0; i < count; ++i)
        s[std::size_t(i)] = Char(uint8_t(bytes[std::size_t(2 * i)]) | (uint8_t(bytes[std::size_t(2 * i + 1)]) << 8));
      return s;
    }
    default:
      PropValueError();
  }
}

// A short string has no tag, just a length byte and UTF-8 bytes.
String TReader::ReadStr() { return UTF8ToString(ReadBytes(ReadRaw<uint8_t>())); }

String TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent:
      return ReadStr();
    case TValueType::vaFalse:
      // These literal tags become identifiers, so an enumeration property can take vaFalse or
      // vaTrue through the names "False" and "True".
      return u"False";
    case TValueType::vaTrue:
      return u"True";
    case TValueType::vaNil:
      return u"nil";
    case TValueType::vaNull:
      return u"Null";
    default:
      PropValueError();
  }
}

std::vector<int> TReader::ReadSetMembers(const TEnumInfo& info) {
  if (ReadValue() != TValueType::vaSet) PropValueError();
  std::vector<int> members;
  for (;;) {
    String name = ReadStr();
    // The empty short string, a zero length byte, ends the set. A name given twice yields its
    // ordinal twice.
    if (name.empty()) break;
    // A member this enumeration lacks comes from another build or a later
    // version: it is left out.
    int ord = IdentOrdinal(info, name);
    if (ord >= 0) members.push_back(ord);
  }
  return members;
}

void TReader::SkipValue() {
  switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
      break;
    case TValueType::vaList: {
      // Each nested list counts one level, so a stream of lists within lists stops at
      // MaxFilerDepth.
      TDepthGuard guard(this, true);
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    }
    case TValueType::vaInt8:
      SkipBytes(1);
      break;
    case TValueType::vaInt16:
      SkipBytes(2);
      break;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
      SkipBytes(4);
      break;
    case TValueType::vaInt64:
    case TValueType::vaDouble:
    case TValueType::vaDate:
    case TValueType::vaCurrency:
      SkipBytes(8);
      break;
    case TValueType::vaExtended:
      SkipBytes(10);
      break;
    case TValueType::vaString:
    case TValueType::vaIdent:
      SkipBytes(ReadRaw<uint8_t>());
      break;
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaBinary:
      SkipBytes(ReadLength(1));
      break;
    case TValueType::vaWString:
      SkipBytes(ReadLength(2) * 2);
      break;
    case TValueType::vaSet:
      while (uint8_t n = ReadRaw<uint8_t>()) SkipBytes(n);
      break;
    case TValueType::vaCollection: {
      TDepthGuard guard(this, true);
      while (!EndOfList()) {
        // An item may start with an index of vaInt8, vaInt16 or vaInt32. Any other tag must be the
        // vaList that ReadListBegin expects.
        switch (NextValue()) {
          case TValueType::vaInt8:
          case TValueType::vaInt16:
          case TValueType::vaInt32:
            ReadInteger();
            break;
          default:
            break;
        }
        ReadListBegin();
        while (!EndOfList()) {
          // A property inside an item is its name as a short string, then any value.
          SkipBytes(ReadRaw<uint8_t>());  // the property name
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// TReader: properties

void TReader::DefineProperty(const String& name, TReaderProc readData, TWriterProc, bool) {
  // The name comparison is case-insensitive. Only the first matching definition with a read
  // procedure takes the value, and that procedure reads the value itself.
  if (FPropFound || !readData || !SameText(name, FPropName)) return;
  FPropFound = true;
  readData(this);
}

void TReader::DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc, bool) {
  if (FPropFound || !readData || !SameText(name, FPropName)) return;
  FPropFound = true;
  // The bytes are copied into a memory stream of the exact length, rewound before the procedure
  // sees them.
  if (ReadValue() != TValueType::vaBinary) PropValueError();
  int64_t count = ReadLength(1);
  TMemoryStream data;
  data.SetSize(count);
  Read(data.Memory(), count);
  data.SetPosition(0);
  readData(&data);
}

void TReader::ReadProperty(TPersistent* instance) {
  // Counts a level per property, because a defined property may read nested objects that call
  // ReadProperty again.
  TDepthGuard guard(this, true);
  const String path = ReadStr();
  // Each name before a dot is a published property holding a persistent
  // object, which the rest of the path is read into.
  TPersistent* target = instance;
  std::size_t start = 0;
  // Example: "ViewBox.Width.Raw" looks up ViewBox on instance, then Width on the object it holds,
  // and leaves Raw as the name to read. Each step must be a class property holding a TPersistent.
  for (std::size_t dot; (dot = path.find(u'.', start)) != String::npos; start = dot + 1) {
    const TPropInfo* prop = GetPropInfo(target->ClassType(), StringView(path).substr(start, dot - start));
    if (!prop) throw EReadError(Format(SUnknownProperty, {path}));
    TPersistent* next = prop->Kind == TTypeKind::tkClass ? dynamic_cast<TPersistent*>(prop->GetObj(target)) : nullptr;
    if (!next) throw EReadError(SInvalidPropertyPath);
    target = next;
  }
  const StringView name = StringView(path).substr(start);
  if (const TPropInfo* prop = GetPropInfo(target->ClassType(), name)) {
    ReadPropValue(target, prop);
    return;
  }
  // Not published: one of the properties the object defines itself. A
  // defined property may read nested objects, so the search is restored.
  const String savedName = std::exchange(FPropName, String(name));
  const bool savedFound = std::exchange(FPropFound, false);
  bool found;
  try {
    CallDefineProperties(target, this);
    found = FPropFound;
  } catch (...) {
    FPropName = savedName;
    FPropFound = savedFound;
    throw;
  }
  FPropName = savedName;
  FPropFound = savedFound;
  if (!found) throw EReadError(Format(SUnknownProperty, {path}));
}

void TReader::ReadPropValue(TPersistent* instance, const TPropInfo* prop) {
  // Class properties are exempt because a collection is filled through its getter. Component
  // references check SetObj separately.
  if (prop->Kind != TTypeKind::tkClass && prop->IsReadOnly()) throw EReadError(SReadOnlyProperty);
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
      const int64_t v = ReadInt64();
      // Example: a property declared 0..255 refuses 300.
      if (v < prop->MinValue || v > prop->MaxValue) PropValueError();
      prop->SetOrd(instance, v);
      break;
    }
    case TTypeKind::tkFloat:
      // Single properties go through ReadSingle for its range check.
      prop->SetFloat(instance, prop->FloatType == TFloatType::ftSingle ? double(ReadSingle()) : ReadFloatValue());
      break;
    case TTypeKind::tkEnumeration: {
      int ord = IdentOrdinal(*prop->EnumType, ReadIdent());
      if (ord < 0) PropValueError();
      prop->SetOrd(instance, ord);
      break;
    }
    case TTypeKind::tkSet:
      prop->SetSet(instance, ReadSetMembers(*prop->EnumType));
      break;
    case TTypeKind::tkString:
      prop->SetStr(instance, ReadString());
      break;
    case TTypeKind::tkClass: {
      // A nil reference is set at once. A name is queued in FFixups and resolved once the whole
      // stream is read, since the component it names may come later.
      if (prop->ClassType && prop->ClassType->InheritsFrom(TComponent::StaticClass())) {
        if (!prop->SetObj) throw EReadError(SReadOnlyProperty);
        if (NextValue() == TValueType::vaNil) {
          ReadValue();
          prop->SetObj(instance, nullptr);
        } else {
          FFixups.push_back({instance, prop, ReadIdent()});
        }
        break;
      }
      // Other class properties accept only a collection value. Nested persistent objects arrive
      // through dotted names instead.
      auto* collection = dynamic_cast<TCollection*>(prop->GetObj(instance));
      // Only peeks, because ReadCollection consumes the tag itself.
      if (!collection || NextValue() != TValueType::vaCollection) PropValueError();
      ReadCollection(collection);
      break;
    }
  }
}

void TReader::ReadCollection(TCollection* collection) {
  TDepthGuard guard(this, true);
  if (ReadValue() != TValueType::vaCollection) PropValueError();
  // Every BeginUpdate is matched by an EndUpdate, on the normal path and on exception. Clear runs
  // first, so the stream replaces the items.
  collection->BeginUpdate();
  try {
    collection->Clear();
    while (!EndOfList()) {
      switch (NextValue()) {
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
          ReadInteger();
          break;  // an item index, not needed here
        default:
          break;
      }
      TCollectionItem* item = collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    collection->EndUpdate();
    throw;
  }
  collection->EndUpdate();
}

// ---------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream* stream, int bufSize) : TFiler(stream, bufSize) {}

TWriter::~TWriter() {
  try {
    // Exceptions are swallowed because a destructor must not throw.
    FlushBuffer();
  } catch (...) {
    // A destructor cannot report it; FlushBuffer called before does.
  }
}

void TWriter::FlushBuffer() {
  // FBufPos is reset before writing, so after a failing WriteBuffer the destructor's flush does
  // not send the same bytes again.
  const std::size_t n = std::exchange(FBufPos, 0);
  if (n > 0) FStream->WriteBuffer(FBuffer.data(), int64_t(n));
}

void TWriter::Write(const void* buffer, int64_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    // A full buffer is flushed first. Only an empty buffer allows the direct write below, so
    // earlier bytes keep their order.
    if (FBufPos == FBuffer.size()) FlushBuffer();
    if (FBufPos == 0 && count >= int64_t(FBuffer.size())) {
      FStream->WriteBuffer(in, count);
      return;
    }
    std::size_t n = std::min<std::size_t>(FBuffer.size() - FBufPos, std::size_t(count));
    std::memcpy(FBuffer.data() + FBufPos, in, n);
    FBufPos += n;
    in += n;
    count -= int64_t(n);
  }
}

template <class T>
void TWriter::WriteRaw(T value) {
  using U = std::conditional_t<
      sizeof(T) == 1, uint8_t,
      std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  U bits;
  std::memcpy(&bits, &value, sizeof(T));
  uint8_t bytes[sizeof(T)];
  // Byte i is bits >> 8i, little-endian. Example: int16 0x1234 is written as 34 12.
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(bits >> (8 * i));
  Write(bytes, sizeof(T));
}

// Adds the bytes still waiting in the buffer.
int64_t TWriter::GetPosition() { return FStream->GetPosition() + int64_t(FBufPos); }

void TWriter::WriteValue(TValueType value) { WriteRaw(uint8_t(value)); }

void TWriter::WriteSignature() { Write(Signature, 4); }

void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteInteger(int32_t value) { WriteInt64(value); }

void TWriter::WriteInt64(int64_t value) {
  // Example: -5 gives 02 FB, 300 gives 03 2C 01, and 70000 takes vaInt32.
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(TValueType::vaInt8);
    WriteRaw(int8_t(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(TValueType::vaInt16);
    WriteRaw(int16_t(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(TValueType::vaInt32);
    WriteRaw(int32_t(value));
  } else {
    WriteValue(TValueType::vaInt64);
    WriteRaw(value);
  }
}

void TWriter::WriteSingle(float value) {
  WriteValue(TValueType::vaSingle);
  WriteRaw(value);
}

void TWriter::WriteDouble(double value) {
  WriteValue(TValueType::vaDouble);
  WriteRaw(value);
}

void TWriter::WriteString(const String& value) {
  const std::string utf8 = StringToUTF8(value);
  // Longer text could not be described by the Int32 length.
  if (utf8.size() > std::size_t(std::numeric_limits<int32_t>::max()))
    throw EWriteError(u"String too long for a stream");
  const bool ascii = IsAscii(utf8);
  // Example: "abc" gives 06 03 61 62 63. 300 ASCII bytes take vaLString, and "é" takes
  // vaUTF8String with length 2.
  if (ascii && utf8.size() <= 255) {
    WriteValue(TValueType::vaString);
    WriteRaw(uint8_t(utf8.size()));
  } else {
    WriteValue(ascii ? TValueType::vaLString : TValueType::vaUTF8String);
    WriteRaw(int32_t(utf8.size()));
  }
  Write(utf8.data(), int64_t(utf8.size()));
}

void TWriter::WriteIdent(const String& value) {
  // The comparison is case-insensitive. Other names, including "nil" and "Null", go out as
  // vaIdent.
  if (SameText(value, u"False"))
    WriteValue(TValueType::vaFalse);
  else if (SameText(value, u"True"))
    WriteValue(TValueType::vaTrue);
  else {
    WriteValue(TValueType::vaIdent);
    WriteStr(value);
  }
}

void TWriter::WriteStr(const String& value) {
  const std::string utf8 = StringToUTF8(value);
  // The limit counts UTF-8 bytes: 128 copies of "é" make 256 bytes and fail.
  if (utf8.size() > 255) throw EWriteError(Format(SNameTooLong, {value}));
  WriteRaw(uint8_t(utf8.size()));
  Write(utf8.data(), int64_t(utf8.size()));
}

// Example: with FPropPath "ViewBox.", the name "Width" is written as "ViewBox.Width".
void TWriter::WritePropName(const String& name) { WriteStr(FPropPath + name); }

void TWriter::DefineProperty(const String& name, TReaderProc, TWriterProc writeData, bool hasData) {
  // Nothing is written when hasData is false, so a reader leaves that property at the object's own
  // value.
  if (!hasData || !writeData) return;
  WritePropName(name);
  // What the procedure writes is a value of its own: nested objects in it
  // name their properties from themselves.
  const String savedPath = std::exchange(FPropPath, String());
  try {
    writeData(this);
  } catch (...) {
    FPropPath = savedPath;
    throw;
  }
  FPropPath = savedPath;
}

void TWriter::DefineBinaryProperty(const String& name, TStreamProc, TStreamProc writeData, bool hasData) {
  if (!hasData || !writeData) return;
  // The bytes are gathered first, so the length is known and the size check runs before the name
  // is written. A failing procedure or an oversized block leaves nothing in the stream.
  TMemoryStream data;
  writeData(&data);
  if (data.GetSize() > std::numeric_limits<int32_t>::max())
    throw EWriteError(u"Binary property too large for a stream");
  WritePropName(name);
  WriteValue(TValueType::vaBinary);
  WriteRaw(int32_t(data.GetSize()));
  Write(data.Memory(), data.GetSize());
}

void TWriter::WriteProperties(TPersistent* instance) {
  // Starts from an empty path, so objects written from inside a nested object, such as collection
  // items, name their properties from themselves.
  const String savedPath = std::exchange(FPropPath, String());
  try {
    WriteObjectProperties(instance);
  } catch (...) {
    FPropPath = savedPath;
    throw;
  }
  FPropPath = savedPath;
}

void TWriter::WriteObjectProperties(TPersistent* instance) {
  TDepthGuard guard(this, false);
  // Published properties in GetPropList order, then the defined ones, under one depth level per
  // object.
  for (const TPropInfo* prop : GetPropList(instance)) WriteProperty(instance, prop);
  CallDefineProperties(instance, this);
}

void TWriter::WriteProperty(TPersistent* instance, const TPropInfo* prop) {
  // Class properties are handled before the read-only test, because a read-only one still holds a
  // collection or nested object whose contents are written.
  if (prop->Kind == TTypeKind::tkClass) {
    if (!prop->ShouldStore(instance)) return;
    TObject* obj = prop->GetObj(instance);
    if (prop->ClassType && prop->ClassType->InheritsFrom(TComponent::StaticClass())) {
      // A reference to a component, by name.
      auto* component = dynamic_cast<TComponent*>(obj);
      // A nil or unnamed component, or a property without a setter, yields an empty name and
      // writes nothing.
      const String name = component && prop->SetObj ? ReferenceName(component) : String();
      if (name.empty()) return;
      WritePropName(prop->Name);
      WriteValue(TValueType::vaIdent);
      WriteStr(name);
    } else if (auto* collection = dynamic_cast<TCollection*>(obj)) {
      WritePropName(prop->Name);
      WriteCollection(collection);
    } else if (auto* nested = dynamic_cast<TPersistent*>(obj)) {
      // A nested object's properties follow under its path.
      const String savedPath = FPropPath;
      // Example: the nested ViewBox's Width is written as "ViewBox.Width", and one level deeper as
      // "ViewBox.Width.Raw". ReadProperty splits these at the dots.
      FPropPath += prop->Name + u".";
      try {
        WriteObjectProperties(nested);
      } catch (...) {
        FPropPath = savedPath;
        throw;
      }
      FPropPath = savedPath;
    }
    return;
  }
  // Read-only properties and those ShouldStore declines are left out.
  if (prop->IsReadOnly() || !prop->ShouldStore(instance)) return;
  switch (prop->Kind) {
    case TTypeKind::tkInteger: {
      // Cardinals keep their bits in an Int32, as the reader's setter casts back.
      const int64_t v = prop->GetOrd(instance);
      WritePropName(prop->Name);
      // Example: a cardinal of 4000000000 is written as Int32 -294967296. Values outside both
      // ranges take WriteInt64.
      if (v >= INT32_MIN && v <= int64_t(UINT32_MAX))
        WriteInteger(int32_t(uint32_t(v)));
      else
        WriteInt64(v);
      break;
    }
    case TTypeKind::tkInt64:
      WritePropName(prop->Name);
      WriteInt64(prop->GetOrd(instance));
      break;
    case TTypeKind::tkFloat:
      WritePropName(prop->Name);
      if (prop->FloatType == TFloatType::ftSingle)
        WriteSingle(float(prop->GetFloat(instance)));
      else
        WriteDouble(prop->GetFloat(instance));
      break;
    case TTypeKind::tkEnumeration: {
      const int64_t ord = prop->GetOrd(instance);
      // Booleans are recognized by the identity of their type information and written as vaFalse
      // or vaTrue.
      if (prop->EnumType == &BooleanInfo()) {
        WritePropName(prop->Name);
        WriteBoolean(ord != 0);
        break;
      }
      const String& ident = prop->EnumType->Name(int(ord));
      if (ident.empty() || ord < 0 || ord >= prop->EnumType->Count())
        throw EWriteError(Format(u"Invalid value %d of property %s", {ord, prop->Name}));
      WritePropName(prop->Name);
      WriteValue(TValueType::vaIdent);
      WriteStr(ident);
      break;
    }
    case TTypeKind::tkSet:
      WritePropName(prop->Name);
      WriteValue(TValueType::vaSet);
      // Members are written by identifier, so a reader maps them by name onto its own ordinals.
      for (int m : prop->GetSet(instance)) {
        const String& ident = prop->EnumType->Name(m);
        if (!ident.empty()) WriteStr(ident);  // a member without a name cannot be stored
      }
      // The empty short string ends the set.
      WriteStr(String());
      break;
    case TTypeKind::tkString:
      WritePropName(prop->Name);
      WriteString(prop->GetStr(instance));
      break;
    case TTypeKind::tkClass:
      break;
  }
}

void TWriter::WriteCollection(TCollection* collection) {
  TDepthGuard guard(this, false);
  // Items carry no index integer, which the reader treats as optional. Each item is a list of its
  // properties ended by vaNull.
  WriteValue(TValueType::vaCollection);
  for (int i = 0; i < collection->Count(); ++i) {
    WriteListBegin();
    WriteProperties(collection->GetItem(i));
    WriteListEnd();
  }
  WriteListEnd();
}

}  // namespace System
