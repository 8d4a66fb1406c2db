// GIF through giflib: the first frame, drawn on the logical screen (the
// picture's size) with the rest of the screen transparent, its transparent
// colour made transparent. Later frames are not read.
//
// giflib reports errors by return codes, so this reader is plain C++. Frames
// are read a row at a time: nothing is allocated for a frame before its size
// is checked.

#include <gif_lib.h>

#include <vector>

#include "platform/gdiplus/GdiPlusImageDecoding.h"

namespace GdiPlus::Decoding {

namespace {

struct TGifInput {
  TBytes Bytes;
  size_t Position = 0;
};

int OnRead(GifFileType* gif, GifByteType* buffer, int length) {
  auto* input = static_cast<TGifInput*>(gif->UserData);
  const size_t n = std::min(size_t(std::max(length, 0)), input->Bytes.size() - input->Position);
  std::memcpy(buffer, input->Bytes.data() + input->Position, n);
  input->Position += n;
  return int(n);
}

[[noreturn]] void RaiseGifError(int code) {
  const char* text = GifErrorString(code);
  Damaged("GIF", text ? text : "unreadable data");
}

// The rows of an interlaced frame come in four passes.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
  return order;
}

}  // namespace

void ReadGif(TBytes bytes, TTargetBitmap& target) {
  TGifInput input{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, OnRead, &error);
  if (gif == nullptr) RaiseGifError(error);
  struct TClose {
    GifFileType* Gif;
    ~TClose() {
      int ignored = 0;
      DGifCloseFile(Gif, &ignored);
    }
  } close{gif};

  target.Create(uint32_t(gif->SWidth), uint32_t(gif->SHeight), PixelFormat32bppARGB);
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) RaiseGifError(gif->Error);
    if (record == TERMINATE_RECORD_TYPE) Damaged("GIF", "no frame");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) RaiseGifError(gif->Error);
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) RaiseGifError(gif->Error);
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif) == GIF_ERROR) RaiseGifError(gif->Error);
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || map->Colors == nullptr) Damaged("GIF", "no colour table");
    if (frame.Width <= 0 || frame.Height <= 0) Damaged("GIF", "a frame without pixels");
    // A frame reaching outside the screen is cut; its size is checked all the
    // same, since every one of its pixels is decoded.
    CheckImageSize(uint32_t(frame.Width), uint32_t(frame.Height));
    uint32_t palette[256] = {};
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      const GifColorType& c = map->Colors[i];
      palette[i] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
    if (transparent >= 0) palette[transparent] = 0;

    std::vector<GifPixelType> line(size_t(frame.Width));
    for (int y : RowOrder(frame.Height, frame.Interlace)) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) RaiseGifError(gif->Error);
      const int64_t screenY = int64_t(frame.Top) + y;
      if (screenY < 0 || screenY >= int64_t(target.Height())) continue;
      auto* row = reinterpret_cast<uint32_t*>(target.Row(uint32_t(screenY)));
      for (int x = 0; x < frame.Width; ++x) {
        const int64_t screenX = int64_t(frame.Left) + x;
        if (screenX >= 0 && screenX < int64_t(target.Width())) row[screenX] = palette[line[size_t(x)]];
      }
    }
    return;
  }
}

}  // namespace GdiPlus::Decoding
