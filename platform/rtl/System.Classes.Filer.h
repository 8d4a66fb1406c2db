// Component streaming: a writer and a reader of typed property values, and
// the published and defined properties of persistent objects written and read
// by name.
//
// Byte layout (all numbers little-endian):
//   value        = tag byte (TValueType) followed by its data:
//     00 vaNull        nothing; ends a list, a collection, an item or an object
//     01 vaList        values up to a vaNull
//     02 vaInt8        1 byte      03 vaInt16   2 bytes      04 vaInt32  4 bytes
//     13 vaInt64       8 bytes     (integers use the smallest tag that holds them)
//     05 vaExtended    10 bytes, x87 extended precision (read only)
//     0F vaSingle      4 bytes IEEE    15 vaDouble 8 bytes IEEE
//     10 vaCurrency    Int64 scaled by 10000 (read only)
//     11 vaDate        8 bytes IEEE (read only)
//     06 vaString      length byte + bytes        (ASCII up to 255 bytes)
//     0C vaLString     Int32 length + bytes       (longer ASCII)
//     14 vaUTF8String  Int32 length + UTF-8 bytes (any other text)
//     12 vaWString     Int32 count + UTF-16 code units (read only)
//     07 vaIdent       short string (an enumeration identifier)
//     08 vaFalse, 09 vaTrue, 0D vaNil   nothing
//     0A vaBinary      Int32 length + bytes
//     0B vaSet         short strings (member identifiers) up to an empty one
//     0E vaCollection  items up to a vaNull; an item is an optional integer,
//                      then vaList, its properties, vaNull
//   short string = length byte + UTF-8 bytes (names, identifiers, class names)
//   property     = short string name + value; a property of a nested object is
//                  named by its path ("ViewBox.Width.Raw")
//   properties   = the published properties in declaration order (parents
//                  first; read-only ones only when they hold an object), left
//                  out at their declared default or when their stored rule
//                  says no, then the defined properties of DefineProperties
//   root object  = "TPF0", class name, object name (empty), properties, vaNull
//                  (written and read by Kx::TWriterHelper / Kx::TReaderHelper)
//   component    = class name, component name, properties, vaNull, the
//                  components it holds (each a component), vaNull
//   component stream = "TPF0", the root component, which holds the
//                  components it owns (TWriter::WriteRootComponent)
// A published property whose class is a component is a reference: vaIdent
// with the name of the component, relative to the root ("Name", or
// "Owner.Name" for a component of another owner); nil references and
// components without a name are not stored.
//
// Enumerations and set members are stored by identifier, so a stream maps by
// name onto another ordinal order. A reader checks every length against the
// bytes left, refuses unknown tags, and limits nesting to MaxFilerDepth; what
// is wrong raises EReadError (or EFilerError), never reads past the end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Classes.h"

namespace System {

class TReader;
class TWriter;

enum class TValueType : uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble,
};

KX_EXCEPTION(EFilerError, EStreamError)
KX_EXCEPTION(EClassNotFound, EFilerError)

inline constexpr char16_t SInvalidStreamFormat[] = u"Invalid stream format";
inline constexpr char16_t SReadError[] = u"Stream read error";
inline constexpr char16_t SUnknownProperty[] = u"Property %s does not exist";
inline constexpr char16_t SInvalidPropertyValue[] = u"Invalid property value";
inline constexpr char16_t SInvalidPropertyPath[] = u"Invalid property path";
inline constexpr char16_t SReadOnlyProperty[] = u"Property is read-only";
inline constexpr char16_t SClassNotFound[] = u"Class %s not found";
inline constexpr char16_t SNestingTooDeep[] = u"Stream nesting deeper than %d levels";
inline constexpr char16_t SNameTooLong[] = u"Name too long for a stream: %s";

// How deep objects, collections and lists may nest in a stream: room for
// the deepest element tree a document stream holds (SVGMaxStreamDepth) and
// what nests inside its objects.
inline constexpr int MaxFilerDepth = 1024;

using TReaderProc = std::function<void(TReader* reader)>;
using TWriterProc = std::function<void(TWriter* writer)>;
using TStreamProc = std::function<void(TStream* stream)>;

// What a reader and a writer share: the stream (not owned), a buffer, the root
// object, and the definition of properties beyond the published ones.
class KX_RTL_API TFiler : public TObject {
  KX_CLASS(TFiler, TObject)
public:
  TFiler(TStream* stream, int bufSize);

  TStream* GetStream() const { return FStream; }
  TPersistent* GetRoot() const { return FRoot; }
  void SetRoot(TPersistent* value) { FRoot = value; }

  // Declares a property of the object whose DefineProperties runs: a writer
  // writes its name and calls writeData when hasData; a reader calls readData
  // when the property it is reading has that name.
  virtual void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) = 0;
  // The same for a property held as a block of bytes (vaBinary): the
  // procedures read from or write to a memory stream.
  virtual void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData, bool hasData) = 0;
  virtual void FlushBuffer() = 0;

protected:
  // Counts one level of nesting for as long as it lives.
  class TDepthGuard {
  public:
    TDepthGuard(TFiler* filer, bool reading);
    ~TDepthGuard() { --FFiler->FDepth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

  private:
    TFiler* FFiler;
  };
  // DefineProperties is protected in TPersistent; the filers call it.
  static void CallDefineProperties(TPersistent* instance, TFiler* filer);

  TStream* FStream;
  std::vector<uint8_t> FBuffer;
  std::size_t FBufPos = 0;
  TPersistent* FRoot = nullptr;
  int FDepth = 0;
};

// Reads values from a stream through a buffer. When the reader is freed the
// stream is set back to the end of what was read, so other data may follow.
class KX_RTL_API TReader : public TFiler {
  KX_CLASS(TReader, TFiler)
public:
  TReader(TStream* stream, int bufSize);
  ~TReader() override;

  void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;
  // Discards what the buffer holds ahead of the reader and sets the stream back.
  void FlushBuffer() override;

  // The raw bytes; EReadError "Stream read error" at the end of the stream.
  void Read(void* buffer, int64_t count);
  // The position in the stream of the next value.
  int64_t GetPosition();

  // The tag of the next value, taken (ReadValue) or only looked at (NextValue).
  TValueType ReadValue();
  TValueType NextValue();
  // The end marker is a zero byte, whether a value or a property name (its
  // length byte) would follow: no other byte is checked here.
  bool EndOfList() { return PeekByte() == uint8_t(TValueType::vaNull); }
  void ReadListBegin();
  void ReadListEnd();
  // The "TPF0" that opens a root object.
  void ReadSignature();

  bool ReadBoolean();
  // Any integer tag whose value fits.
  int32_t ReadInteger();
  int64_t ReadInt64();
  // Any floating-point or integer tag; ReadSingle raises EReadError
  // "Invalid property value" for a finite value beyond the Single range.
  float ReadSingle();
  double ReadDouble();
  double ReadFloat();
  // Any string tag; bytes that are not UTF-8 become U+FFFD.
  String ReadString();
  // An identifier; vaFalse, vaTrue, vaNil and vaNull read as "False", "True",
  // "nil" and "Null".
  String ReadIdent();
  // A short string: a property or class name.
  String ReadStr();

  // Reads one property (its name and value) into Instance: a published one,
  // through the objects of a dotted name, else one that Instance declares in
  // DefineProperties; EReadError "Property %s does not exist" otherwise.
  void ReadProperty(TPersistent* instance);
  // Passes over one value of any kind.
  void SkipValue();
  // Reads a collection value (vaCollection and its items) into Collection,
  // replacing its items with new items of its item class.
  void ReadCollection(TCollection* collection);

  // Reads a component stream into Root, whose class must be the stored
  // class or one of its descendants (compared by name; else EReadError
  // "Invalid stream format"). The held components are created through the
  // class registry (FindClass: EClassNotFound) with the component that holds
  // them as owner, and named. Every component read is csLoading and
  // csReading from its creation until the whole stream is read; then the
  // references by name are resolved (a name no component bears leaves the
  // property as it is) and Loaded runs on each component in reading order,
  // the root first. When reading fails, the component being read (with what
  // it holds) is freed, the others keep what they read, the references stay
  // unresolved, no Loaded runs and the flags are cleared. When a Loaded
  // raises, the components after it only have their flags cleared.
  void ReadRootComponent(TComponent* Root);

private:
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    String Name;
  };
  TComponent* ReadComponent(TComponent* Owner);
  void ReadComponentData(TComponent* Instance);
  void FixupReferences();
  TComponent* FindReference(const String& Name) const;
  void ReadPropValue(TPersistent* instance, const TPropInfo* prop);
  std::vector<int> ReadSetMembers(const TEnumInfo& info);
  double ReadFloatValue();
  // Reads a length of Int32 and checks count * unitSize bytes are left.
  int64_t ReadLength(int64_t unitSize);
  std::string ReadBytes(int64_t count);
  void SkipBytes(int64_t count);
  // Bytes left: in the buffer and in the stream after it.
  int64_t Remaining();
  // Fills the empty buffer; EReadError at the end of the stream.
  void FillBuffer();
  uint8_t PeekByte();
  [[noreturn]] void PropValueError();
  template <class T>
  T ReadRaw();

  std::size_t FBufEnd = 0;
  String FPropName;                  // the property DefineProperty calls look for
  bool FPropFound = false;           // whether one of them took it
  std::vector<TComponent*> FLoaded;  // the components read, in reading order
  std::vector<TFixup> FFixups;       // references waiting for the whole stream
};

// Writes values to a stream through a buffer; freeing the writer flushes it.
class KX_RTL_API TWriter : public TFiler {
  KX_CLASS(TWriter, TFiler)
public:
  TWriter(TStream* stream, int bufSize);
  // Flushes what is left; a failure there is lost, so callers that must know
  // call FlushBuffer themselves first.
  ~TWriter() override;

  void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData, bool hasData) override;
  // Writes the buffer to the stream; EWriteError when the stream takes less.
  void FlushBuffer() override;

  void Write(const void* buffer, int64_t count);
  // The position in the stream of the next value.
  int64_t GetPosition();

  void WriteValue(TValueType value);
  void WriteListBegin() { WriteValue(TValueType::vaList); }
  void WriteListEnd() { WriteValue(TValueType::vaNull); }
  void WriteSignature();

  void WriteBoolean(bool value);
  // The smallest of vaInt8, vaInt16, vaInt32 (and vaInt64 for WriteInt64).
  void WriteInteger(int32_t value);
  void WriteInt64(int64_t value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteFloat(double value) { WriteDouble(value); }
  // UTF-8: vaString for ASCII up to 255 bytes, vaLString for longer ASCII,
  // vaUTF8String otherwise.
  void WriteString(const String& value);
  // vaIdent, or vaFalse / vaTrue for "False" / "True".
  void WriteIdent(const String& value);
  // A short string; EWriteError when its UTF-8 exceeds 255 bytes.
  void WriteStr(const String& value);
  // The name of a property, after the path of the nested object being written.
  void WritePropName(const String& name);

  // Instance's stored published properties, then its defined ones.
  void WriteProperties(TPersistent* instance);
  // vaCollection, each item as a list of its properties, vaNull.
  void WriteCollection(TCollection* collection);

  // "TPF0" and Root, holding the components it owns in their order; then
  // flushes, so that a failing stream raises here.
  void WriteRootComponent(TComponent* Root);
  // Instance's class name, name, stored properties and, for the root, the
  // components it owns.
  void WriteComponent(TComponent* Instance);

private:
  // The name a reference to Component is written by; empty when it has none.
  String ReferenceName(TComponent* Component) const;
  void WriteObjectProperties(TPersistent* instance);
  void WriteProperty(TPersistent* instance, const TPropInfo* prop);
  template <class T>
  void WriteRaw(T value);

  String FPropPath;  // "Inner." while a nested object's properties are written
};

}  // namespace System
