// Data URIs: embedded images decoded into a bitmap through a file of their
// own in a private temporary folder, which the library makes when it loads
// and removes when it unloads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "common/KxCommon/HelperFunctions.h"
#include "platform/rtl/System.Classes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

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

}  // namespace KX_SVG_NAMESPACE
