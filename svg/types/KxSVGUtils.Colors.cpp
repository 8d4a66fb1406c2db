#include "svg/types/KxSVGUtils.Colors.h"

#include <cmath>
#include <string>

#include "common/KxCommon/HelperFunctions.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.UIConsts.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

// ===========================================================================
// Colours

namespace {

[[noreturn]] void RaiseNotInteger(StringView s) {
  throw System::EConvertError(u"'" + String(s) + u"' is not a valid integer value");
}

// "#" colours: the letters and digits after the "#" are its hexadecimal
// digits; three are doubled. Only three or six digits make a colour: any
// other count fails as a digit that is not hexadecimal does.
int HexDigitValue(System::Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

uint32_t ReadHexColor(StringView T) {
  // Colours are read for every fill and stroke of a document: decode the
  // common forms without building text; only a failure spells it out.
  int values[6];
  std::size_t count = 0;
  bool hex = true;
  for (System::Char c : T) {
    if (!Kx::KxIsLetterOrDigit(c)) continue;
    const int v = HexDigitValue(c);
    hex = hex && v >= 0;
    if (count < 6 && v >= 0) values[count] = v;
    ++count;
  }
  if (hex && count == 3) {
    uint32_t color = 0xFF000000u;
    for (std::size_t i = 0; i < 3; ++i) color |= uint32_t(values[i] * 17) << (16 - 8 * i);
    return color;
  }
  if (hex && count == 6) {
    uint32_t color = 0xFF000000u;
    for (std::size_t i = 0; i < 6; ++i) color |= uint32_t(values[i]) << (20 - 4 * i);
    return color;
  }
  String digits;
  for (System::Char c : T)
    if (Kx::KxIsLetterOrDigit(c)) digits.append(count == 3 ? 2 : 1, c);  // three digits count doubled
  RaiseNotInteger(u"$FF" + digits);
}

// One part of rgb(): an integer, or a number followed by "%" that counts
// Trunc(v * 255 / 100); kept within 0..255.
uint8_t ReadRGBPart(StringView Part) {
  const String p = System::Trim(Part);
  int64_t value;
  if (!p.empty() && p.back() == u'%') {
    const StringView number = StringView(p).substr(0, p.size() - 1);
    const double v = System::StrToFloat(number, System::InvariantFormatSettings);
    if (!std::isfinite(v))
      throw System::EConvertError(u"'" + String(number) + u"' is not a valid floating point value");
    value = System::Trunc(v * 255 / 100);
  } else {
    value = System::StrToInt(p);
  }
  return uint8_t(System::EnsureRange<int64_t>(value, 0, 255));
}

// "rgb(" ... ")": the parts between, split at commas. Parts 1 to 3 are red,
// green and blue (0 when missing); further parts are read and not used.
uint32_t ReadRGBColor(StringView T) {
  const StringView inner = T.substr(4, T.size() - 5);
  uint8_t channels[3] = {0, 0, 0};
  if (!inner.empty()) {
    std::size_t index = 0, start = 0;
    while (true) {
      const std::size_t comma = inner.find(u',', start);
      const uint8_t value =
          ReadRGBPart(inner.substr(start, comma == StringView::npos ? StringView::npos : comma - start));
      if (index < 3) channels[index] = value;
      ++index;
      if (comma == StringView::npos) break;
      start = comma + 1;
    }
  }
  return 0xFF000000u | (uint32_t(channels[0]) << 16) | (uint32_t(channels[1]) << 8) | uint32_t(channels[2]);
}

}  // namespace

TSVGColor ParseColor(const String& S, TSVGColor Default, bool& IsNone, bool& IsInherit, TSVGColor CurrentColor) {
  // Trimmed in place: most colours are read without a copy.
  StringView T(S);
  while (!T.empty() && T.front() <= u' ') T.remove_prefix(1);
  while (!T.empty() && T.back() <= u' ') T.remove_suffix(1);
  // A "#" colour is no keyword: it clears both flags, as below.
  if (!T.empty() && T[0] == u'#') {
    IsNone = false;
    IsInherit = false;
    return ReadHexColor(T);
  }
  IsNone = IsNone || T == u"none";
  IsInherit = T == u"inherit" || (IsInherit && T.empty());
  if (T == u"currentColor") return CurrentColor;
  if (S.empty() || T == u"none" || IsInherit) return Default;

  IsNone = false;
  if (System::StartsText(u"rgb(", T) && System::EndsText(u")", T)) return ReadRGBColor(T);
  System::TAlphaColor color;
  if (System::IdentToAlphaColor(u"cla" + String(T), color)) return color;
  return Default;
}

uint32_t SetColorOpacity(uint32_t Color, float Opacity) {
  const int64_t alpha = System::EnsureRange<int64_t>(System::Round(double(Opacity) * 255), 0, 255);
  return (Color & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

// ===========================================================================
// References

namespace {

// "#" followed by exactly 3 or 6 hexadecimal digits.
bool IsHexColor(StringView T) {
  if ((T.size() != 4 && T.size() != 7) || T[0] != u'#') return false;
  for (System::Char c : T.substr(1))
    if (!Kx::KxCharInSet(c, u"0123456789abcdefABCDEF")) return false;
  return true;
}

bool StartsURLReference(StringView T) { return System::StartsText(u"url(#", T) || System::StartsText(u"uri(#", T); }

// The id of "url(#id)" or "uri(#id)"; T starts with one and ends with ")".
String URLReferenceId(StringView T) { return String(T.substr(5, T.size() - 6)); }

String ParseWithInherit(String (*Reader)(const String&), const String& S, const String& Default, bool& IsInherit) {
  const String T = System::Trim(S);
  IsInherit = T == u"inherit" || (IsInherit && T.empty());
  if (T.empty() || IsInherit) return Default;
  String result = Reader(T);
  return result.empty() ? Default : result;
}

String ParseNodeAttribute(String (*Reader)(const String&), const Xml::IXMLNodePtr& Node, const String& Name,
                          const String& Default, const String& NamespacePrefix) {
  if (!Node) return Default;
  const String namespaceURI = NamespacePrefix.empty() ? String() : Node->FindNamespaceURI(NamespacePrefix);
  if (!Node->HasAttribute(Name, namespaceURI)) return Default;
  return Reader(Node->GetAttributeNS(Name, namespaceURI));
}

String ReadURI(const String& S) { return ParseURI(S); }
String ReadLocalURI(const String& S) { return ParseLocalURI(S); }
String ReadElementReference(const String& S) { return ParseElementReference(S); }

}  // namespace

String ParseURI(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#' && !IsHexColor(T)) return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return T;
}

String ParseURI(const String& S, const String& Default, bool& IsInherit) {
  return ParseWithInherit(&ReadURI, S, Default, IsInherit);
}

String ParseURI(const Xml::IXMLNodePtr& Node, const String& Name, const String& Default,
                const String& NamespacePrefix) {
  return ParseNodeAttribute(&ReadURI, Node, Name, Default, NamespacePrefix);
}

String ParseLocalURI(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#' && !IsHexColor(T)) return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return String();
}

String ParseLocalURI(const String& S, const String& Default, bool& IsInherit) {
  return ParseWithInherit(&ReadLocalURI, S, Default, IsInherit);
}

String ParseElementReference(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#') return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return T;
}

String ParseElementReference(const Xml::IXMLNodePtr& Node, const String& Name, const String& Default,
                             const String& NamespacePrefix) {
  return ParseNodeAttribute(&ReadElementReference, Node, Name, Default, NamespacePrefix);
}

String ElementReferenceToString(const String& Id) { return Id.empty() ? String() : u"#" + Id; }

// ===========================================================================
// Style sheet text

String RemoveComments(const String& S) {
  // One pass that gives what cutting the first comment and searching again
  // from the start gives: the text kept so far holds no "/*", except where a
  // cut joins a '/' it ends with to a '*' that follows.
  String kept;
  kept.reserve(S.size());
  const StringView s = S;
  std::size_t i = 0;
  while (true) {
    std::size_t close;
    bool joined = !kept.empty() && kept.back() == u'/' && i < s.size() && s[i] == u'*';
    if (joined) {
      // The comment opens with the kept '/'; its "*/" begins two characters
      // after that '/' or later.
      close = s.find(u"*/", i + 1);
    } else {
      const std::size_t open = s.find(u"/*", i);
      if (open == StringView::npos) break;
      kept.append(s.substr(i, open - i));
      i = open;
      close = s.find(u"*/", open + 2);
    }
    if (close == StringView::npos) break;
    if (joined) kept.pop_back();
    i = close + 2;
  }
  kept.append(s.substr(i));
  return kept;
}

// Data URIs

namespace {

// The folder of the data: images and the count of initializations. Made on
// first use, so that it is there for the library's unit initialization and
// outlives its finalization, whatever order the sources are linked in.
struct TTempFolder {
  std::mutex Lock;
  String Path;
  int InitCount = 0;
};

TTempFolder& TempFolder() {
  static TTempFolder folder;
  return folder;
}

std::string ToUTF8(StringView s) { return System::StringToUTF8(s); }

String GUIDDigits() {
  String digits;
  for (System::Char c : System::GUIDToString(System::NewGUID()))
    if (c != u'{' && c != u'}' && c != u'-') digits += c;
  return digits;
}

// The system's temporary path with a trailing '/': $TMPDIR when it names an
// absolute path, otherwise /tmp.
std::string SystemTempPath() {
  std::string path = "/tmp/";
  if (const char* dir = std::getenv("TMPDIR"); dir && dir[0] == '/') path = dir;
  if (path.back() != '/') path += '/';
  return path;
}

// Makes the private folder (mode 0700): its parents when missing, then the
// folder itself under a new name; a name that is already taken is never
// used. Empty when no folder could be made.
String MakeTempFolder() {
  const std::string base = SystemTempPath();
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string folder = base + "KXCL_" + ToUTF8(GUIDDigits());
    if (::mkdir(folder.c_str(), 0700) == 0) {
      // The umask may have taken bits away; the folder must be ours to write.
      if (::chmod(folder.c_str(), 0700) != 0) {
        ::rmdir(folder.c_str());
        return String();
      }
      return System::UTF8ToString(folder + "/");
    }
    if (errno != EEXIST) break;
  }
  return String();
}

// A decoded picture as a file of its own, made exclusively (never over or
// through anything that exists) and deleted when the object goes.
class TDataURIFile {
public:
  TDataURIFile(const String& FileName, const std::vector<uint8_t>& Bytes) : FName(ToUTF8(FileName)) {
    const int fd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) RaiseCreateError(FileName, errno);
    FCreated = true;
    std::size_t written = 0;
    while (written < Bytes.size()) {
      const ssize_t n = ::write(fd, Bytes.data() + written, Bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int err = n < 0 ? errno : EIO;
        ::close(fd);
        ::unlink(FName.c_str());
        FCreated = false;
        throw System::EWriteError(
            System::Format(u"Cannot write file \"%s\". %s", {FileName, System::SysErrorMessage(err)}));
      }
      written += std::size_t(n);
    }
    if (::close(fd) != 0) {
      const int err = errno;
      ::unlink(FName.c_str());
      FCreated = false;
      throw System::EWriteError(
          System::Format(u"Cannot write file \"%s\". %s", {FileName, System::SysErrorMessage(err)}));
    }
  }
  ~TDataURIFile() {
    if (FCreated) ::unlink(FName.c_str());
  }
  TDataURIFile(const TDataURIFile&) = delete;
  TDataURIFile& operator=(const TDataURIFile&) = delete;

  [[noreturn]] static void RaiseCreateError(const String& FileName, int Err) {
    throw System::EFCreateError(
        System::Format(u"Cannot create file \"%s\". %s", {FileName, System::SysErrorMessage(Err)}));
  }

private:
  std::string FName;
  bool FCreated = false;
};

int Base64Value(System::Char c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

[[noreturn]] void RaiseBadBase64() { throw System::EConvertError(u"Invalid base64 data"); }

}  // namespace

const String& SVG_TEMP_PATH = TempFolder().Path;

void InitializeSVGUtilsColors() {
  TTempFolder& folder = TempFolder();
  std::lock_guard<std::mutex> lock(folder.Lock);
  if (folder.InitCount++ == 0) folder.Path = MakeTempFolder();
}

void FinalizeSVGUtilsColors() {
  TTempFolder& folder = TempFolder();
  std::lock_guard<std::mutex> lock(folder.Lock);
  if (folder.InitCount == 0 || --folder.InitCount != 0) return;
  if (!folder.Path.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(ToUTF8(folder.Path), ec);
  }
  folder.Path.clear();
}

std::vector<uint8_t> DecodeBase64(StringView Text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(Text.size() / 4 * 3);
  uint32_t quantum = 0;
  int count = 0;    // characters of the current group of four
  int padding = 0;  // '=' seen
  for (System::Char c : Text) {
    if (Kx::KxIsWhiteSpace(c)) continue;
    if (c == u'=') {
      // Padding fills the last group from its third character on.
      if (count + padding < 2) RaiseBadBase64();
      ++padding;
      if (count + padding > 4) RaiseBadBase64();
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padding > 0) RaiseBadBase64();
    quantum = (quantum << 6) | uint32_t(value);
    if (++count == 4) {
      bytes.push_back(uint8_t(quantum >> 16));
      bytes.push_back(uint8_t(quantum >> 8));
      bytes.push_back(uint8_t(quantum));
      quantum = 0;
      count = 0;
    }
  }
  if (padding > 0) {
    if (count + padding != 4) RaiseBadBase64();
    quantum <<= 6 * padding;
    bytes.push_back(uint8_t(quantum >> 16));
    if (count == 3) bytes.push_back(uint8_t(quantum >> 8));
  } else if (count != 0) {
    RaiseBadBase64();
  }
  return bytes;
}

bool IsDataURIExtension(StringView Subtype) {
  if (Subtype.empty() || Subtype.size() > 20) return false;
  for (System::Char c : Subtype)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' ||
          c == u'-'))
      return false;
  return true;
}

String DataURITempFileName(StringView Subtype) {
  String name = SVG_TEMP_PATH + GUIDDigits();
  if (IsDataURIExtension(Subtype)) name += u"." + String(Subtype);
  return name;
}

TSVGBitmap* LoadBitmapFromDataURI(const String& S, TSVGBitmap* Bitmap) {
  TSVGBitmap* result = Bitmap ? Bitmap : System::New<TSVGBitmap>();
  try {
    if (!System::StartsText(u"data:", S)) return result;

    const StringView rest = StringView(S).substr(5);
    const std::size_t comma = rest.find(u',');
    const StringView header = rest.substr(0, comma);
    const StringView payload = comma == StringView::npos ? StringView() : rest.substr(comma + 1);

    String mediaType = u"text/plain";
    bool base64 = false;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t semicolon = header.find(u';', start);
      const StringView entry =
          header.substr(start, semicolon == StringView::npos ? StringView::npos : semicolon - start);
      if (first && entry.find(u'/') != StringView::npos) mediaType = String(entry);
      // No media type at all ("data:;base64,", as some editors write): an
      // image whose kind its bytes tell.
      if (first && System::Trim(String(entry)).empty()) mediaType = u"image/";
      if (System::SameText(entry, u"base64")) base64 = true;
      if (semicolon == StringView::npos) break;
      start = semicolon + 1;
    }
    if (!System::StartsText(u"image/", mediaType) || !base64) return result;

    String text;
    text.reserve(payload.size());
    for (System::Char c : payload)
      if (c != u'\n' && c != u'\r' && c != u' ') text += c;
    const std::vector<uint8_t> bytes = DecodeBase64(text);

    if (SVG_TEMP_PATH.empty())
      throw System::EFCreateError(u"Cannot create a file for a data: image: the temporary folder does not exist");
    const String fileName = DataURITempFileName(StringView(mediaType).substr(6));
    TDataURIFile file(fileName, bytes);
    try {
      LoadDataURIFile(fileName, result);
    } catch (const std::exception&) {
      // A picture that does not load leaves an empty bitmap in place of the
      // one given. The empty one is made first: should that fail, the given
      // bitmap is still the caller's.
      TSVGBitmap* empty = System::New<TSVGBitmap>();
      System::Free(result);
      return empty;
    }
    return result;
  } catch (...) {
    if (!Bitmap) System::Free(result);
    throw;
  }
}

=======
}  // namespace KX_SVG_NAMESPACE
