// Writing a whole file so that a reader never sees half of it.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/KxPlatformRtlExport.h"

namespace System {

// Why writing a whole file failed: the errno, and whether it failed before
// any byte was written (the file or its replacement could not be made).
struct TFileWriteFailure {
  int Code = 0;
  bool Creating = false;
  explicit operator bool() const { return Code != 0; }
};

// Writes Bytes as the whole content of the file Path (UTF-8). A regular file,
// or a name not taken yet, is replaced whole: the bytes go to a new file in
// its folder, renamed over it once complete, so that a failure leaves the old
// content and no new file; the new file keeps the old one's permissions (for a
// new name, the process's default). A symbolic link stays a link: the file it
// names is written, followed to the end. Anything else (a device, a FIFO, a
// socket) is written into, never replaced.
KX_RTL_API TFileWriteFailure WriteWholeFile(const std::string& Path, std::string_view Bytes) noexcept;

// Writes all of Bytes to the open file descriptor Fd, again after an
// interruption or a short write: 0, or the errno of the failure.
KX_RTL_API int WriteAll(int Fd, std::string_view Bytes) noexcept;

}  // namespace System
