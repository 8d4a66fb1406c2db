// The body of the property-stream target for one build of the SVG core:
// included once by SVGStreams_vcl.cpp and once by SVGStreams_fmx.cpp
// (KX_FMX defined), so both builds read every input.
#pragma once

#include <functional>

#include "fuzz/FuzzSupport.h"
#include "svg/types/KxSVGTypes.h"
#include "tests/support/RootStreaming.h"

namespace KX_SVG_NAMESPACE {

namespace SVGStreamsFuzz {

// Reads the stream into a new object from Make as the root of a property
// stream. What is read is written, and the stream written reads back into a
// new object that writes the same stream: what is read writes back to the
// same value.
template <class T>
void ReadAndWriteBack(const char* What, const KxTest::Bytes& Stream, const std::function<T*()>& Make) {
  System::TObjectPtr<T> read(Make());
  if (!KxFuzz::Survives(What, [&] { KxTest::ReadRoot(Stream, read.get()); })) return;
  const KxTest::Bytes written = KxTest::WriteRoot(read.get());
  System::TObjectPtr<T> again(Make());
  try {
    KxTest::ReadRoot(written, again.get());
  } catch (const System::Exception&) {
    KxFuzz::Fail(What, "writes a stream that does not read back");
  }
  if (KxTest::WriteRoot(again.get()) != written) KxFuzz::Fail(What, "reads back to another value");
}

inline void ReadAll(const KxTest::Bytes& Stream) {
  ReadAndWriteBack<TSVGPen>("TSVGPen", Stream, [] { return System::New<TSVGPen>(SVGBrushKindNone, 0xFF000000u); });
  ReadAndWriteBack<TSVGBrush>("TSVGBrush", Stream,
                              [] { return System::New<TSVGBrush>(SVGBrushKindSolid, 0xFF000000u); });
  ReadAndWriteBack<TSVGFont>("TSVGFont", Stream, [] { return System::New<TSVGFont>(); });
  ReadAndWriteBack<TSVGStylePropertiesSet>("TSVGStylePropertiesSet", Stream,
                                           [] { return System::New<TSVGStylePropertiesSet>(); });
  ReadAndWriteBack<TSVGViewBox>("TSVGViewBox", Stream, [] { return System::New<TSVGViewBox>(); });
  ReadAndWriteBack<TSVGPreserveAspectRatio>("TSVGPreserveAspectRatio", Stream, [] {
    return System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false);
  });
}

}  // namespace SVGStreamsFuzz

}  // namespace KX_SVG_NAMESPACE
