// What both builds' thread image controls share (the components' own, not
// installed): the server thread each control makes on first need, the load
// and paint jobs it sends there, and how it takes back what the server
// delivers. The control's document is guarded by its document lock (see
// TSVGDocumentLock); the functions here keep to that rule.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/System.Classes.Strings.h"
#include "svg/KxSVGBinding.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/types/KxSVGTypes.Values.h"
#include "svg/types/KxSVGTypes.ViewBox.h"

namespace KX_SVG_NAMESPACE {

// A started server at lower priority that calls OnJobComplete for every
// delivered job.
TSVGServerThread* NewThreadImageServer(System::TNotifyEvent OnJobComplete);

// Terminates Thread and waits for it (a delivery still pending runs
// meanwhile), frees the jobs left in both its lists, then the thread; null
// is allowed. Thread is null afterwards.
void FreeThreadImageServer(TSVGServerThread*& Thread);

// Raises the platform's file-open error (EFOpenError) when Filename cannot
// be opened as a load job opens it; changes nothing.
void CheckThreadImageFile(const System::String& Filename);

// Empties Lines without telling its change handler (a file name replaces
// the text without a reload of its own).
void ClearLinesQuietly(System::TStringList* Lines);

// Under the lock: frees Document, takes Value and counts a generation.
void ReplaceGuardedDocument(TSVGDocumentLock& Lock, TSVGDocument*& Document, TSVGDocument* Value);

// A load job of a new document with the aspect ratio, options and DPI given:
// of the file when Filename is not empty (a file that cannot be opened
// raises here), else of the text of Lines.
TSVGLoadJob* NewThreadImageLoadJob(const System::String& Filename, System::TStringList* Lines,
                                   TSVGPreserveAspectRatio* AspectRatio, const TSVGOptions& Options, int32_t DPI);

// Drops every queued job, frees the control's document (under the lock) and
// queues a load of the source (see NewThreadImageLoadJob; a file that
// cannot be opened raises before anything is dropped).
void QueueThreadImageLoad(TSVGServerThread* Thread, TSVGDocumentLock& Lock, TSVGDocument*& Document,
                          const System::String& Filename, System::TStringList* Lines,
                          TSVGPreserveAspectRatio* AspectRatio, const TSVGOptions& Options, int32_t DPI);

// What a paint job of a thread image control carries besides its size.
struct TThreadImagePaint {
  float ScaleOriginal;
  TSVGImageWrapMode WrapMode;
  System::String SVGRootID;
  // Applies the control's document settings just before drawing (on the
  // server thread, under the lock).
  TSVGGuardedPaintJob::TPrepare Prepare;
};

// A guarded paint job of the control's document at Width x Height.
TSVGGuardedPaintJob* NewThreadImagePaintJob(TSVGDocument* SVG, float Width, float Height, TSVGDocumentLock* Lock,
                                            const TThreadImagePaint& Paint);

// Drops queued jobs from the end of Thread's queue: all of them without
// Item; with Item, those of its class back to the first of another class
// (the last load job stays), then queues Item. A dropped paint job goes
// without the control's document, which it refers to.
void ClearPendingServerJobs(TSVGServerThread* Thread, TSVGServerJob* Item);

// Takes the first delivered job out of the server Sender's OutJobs (before
// anything else, so that lock is never held while Jobs' is taken) and hands
// it on: a load job's document (taken whether the load worked or not: a
// failed load shows what the partly read document draws) replaces the
// control's and OnDocument runs; a paint job's bitmap replaces Bitmap and
// OnBitmap runs. Nothing when Sender is no server or nothing is delivered.
void TakeDeliveredJob(System::TObject* Sender, TSVGDocumentLock& Lock, TSVGDocument*& Document, TSVGBitmap*& Bitmap,
                      const std::function<void()>& OnDocument, const std::function<void()>& OnBitmap);

}  // namespace KX_SVG_NAMESPACE
