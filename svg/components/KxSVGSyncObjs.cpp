/*
 * Jobs own a document and run on the server thread: a load job fills its document from a stream, a
 * paint job renders it into its own bitmap, and a guarded paint job first checks a generation
 * counter under its holder's lock. The server loop takes the next job, coalescing queued paint
 * jobs for the same document, runs it, puts it on OutJobs and synchronizes OnJobComplete to the
 * main thread. The one-shot threads render an owned document once, and the load thread loads a
 * stream into it first. Sizes and scale are clamped by the two helpers at the top.
 */
#include "svg/components/KxSVGSyncObjs.h"

#include <cmath>
#include <exception>

#include "platform/rtl/System.Com.h"
#include "svg/components/KxSVGCtrls.Document.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace KX_SVG_NAMESPACE {

namespace {

// Negative or not a number gives 0.
float TargetSize(float Value) { return Value >= 0 ? Value : 0; }

// Not above 0 (or not a number) gives 0.01; 100 and above give 100.
float ScaleFactorOf(float Value) {
  // The negated test sends NaN, 0 and negatives to 0.01.
  if (!(Value > 0)) return 0.01f;
  return Value < 100 ? Value : 100;
}

// A job that will not run again: a paint job lets go of the document, which
// its producer keeps.
void FreeJob(TSVGServerJob* Job) {
  // A paint job's document belongs to its producer; nulling it keeps ~TSVGServerJob from freeing
  // it.
  if (Job->Is<TSVGPaintJob>()) Job->SetSVG(nullptr);
  System::Free(Job);
}

// Draws Element fitted as the paint job fits it, into Bitmap (made when
// null); nothing when the target has no area.
void RenderElement(TSVGBitmap*& Bitmap, TSVGGraphicElement* Element, float Width, float Height,
                   TSVGImageWrapMode WrapMode, float Scale) {
  // The bounds are taken at the identity matrix, and ScaleSize maps them into the target by the
  // wrap mode and scale.
  const System::TRectF bounds = Element->GetBoundsRect(System::TMatrix::Identity());
  const System::TSizeF size = ScaleSize(Width, Height, bounds.Width(), bounds.Height(), WrapMode, Scale);
  // Rounding to nearest: 99.4 gives 99, and under the default rounding mode 100.5 gives 100 (ties
  // to even).
  const auto w = int32_t(std::nearbyint(size.cx)), h = int32_t(std::nearbyint(size.cy));
  // An existing bitmap is reused and only resized.
  if (!Bitmap)
    Bitmap = SVGNewBitmap(w, h);
  else
    Bitmap->SetSize(w, h);
  SVGRenderJobBitmap(Bitmap, Element);
}

// A COM entry for the calling thread, left again on every exit.
class TComScope {
public:
  // The COM entry and its release are paired by the scope, so leaving through an exception also
  // releases it.
  TComScope() { System::CoInitialize(nullptr); }
  ~TComScope() { System::CoUninitialize(); }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------
// Jobs

TSVGServerJob::~TSVGServerJob() { System::Free(FSVG); }

TSVGLoadJob::TSVGLoadJob(const System::String& aFilename, TSVGDocument* SVG)
    : TSVGServerJob(SVG),
      FStream(System::New<System::TFileStream>(aFilename, uint16_t(System::fmOpenRead | System::fmShareDenyWrite))) {}

TSVGLoadJob::~TSVGLoadJob() { System::Free(FStream); }

bool TSVGLoadJob::Execute() {
  // No stream means there is nothing to load, which counts as success.
  if (!FStream) return true;
  try {
    // The COM scope sits inside the try, so it is left before the catch turns the failure into
    // false.
    TComScope com;
    // The new document becomes the job's own and is freed by the job's destructor.
    if (!GetSVG()) SetSVG(System::New<TSVGDocument>(nullptr));
    GetSVG()->LoadFromStream(FStream);
    return true;
  } catch (...) {
    return false;
  }
}

TSVGPaintJob::TSVGPaintJob(TSVGDocument* SVG, float aWidth, float aHeight)
    : TSVGServerJob(SVG), FDefaultHeight(aHeight), FDefaultWidth(aWidth) {}

TSVGPaintJob::~TSVGPaintJob() { System::Free(FBitmap); }

void TSVGPaintJob::SetDefaultHeight(float Value) {
  // The raw value is compared before clamping: with 0 stored, setting -1 still stores 0.
  if (Value != FDefaultHeight) FDefaultHeight = TargetSize(Value);
}

void TSVGPaintJob::SetDefaultWidth(float Value) {
  if (Value != FDefaultWidth) FDefaultWidth = TargetSize(Value);
}

void TSVGPaintJob::SetScaleFactor(float Value) {
  if (Value != FScaleFactor) FScaleFactor = ScaleFactorOf(Value);
}

bool TSVGPaintJob::Execute() {
  // Example: 0 x 10 gives 0 and NaN fails the test; both report true without drawing.
  if (!(FDefaultWidth * FDefaultHeight > 0)) return true;
  TSVGGraphicElement* root = FindSVGRoot(GetSVG(), FSVGRootID);
  // FindSVGRoot finding nothing, or a missing document, reports false.
  if (!root) return false;
  try {
    RenderElement(FBitmap, root, FDefaultWidth, FDefaultHeight, FWrapMode, FScaleFactor);
    return true;
  } catch (...) {
    return false;
  }
}

TSVGGuardedPaintJob::TSVGGuardedPaintJob(TSVGDocument* SVG, float aWidth, float aHeight, TSVGDocumentLock* Lock,
                                         TPrepare Prepare)
    : TSVGPaintJob(SVG, aWidth, aHeight), FLock(Lock), FGeneration(Lock->Generation), FPrepare(std::move(Prepare)) {}

bool TSVGGuardedPaintJob::Execute() {
  // The lock spans both Prepare and the drawing, so the holder cannot free or replace the document
  // between them.
  std::lock_guard<std::recursive_mutex> lock(FLock->Lock);
  // A changed generation means the holder has taken the document since, so it may already be freed
  // and is not touched.
  if (FLock->Generation != FGeneration || !GetSVG()) return false;
  try {
    if (FPrepare) FPrepare(GetSVG());
  } catch (...) {
    return false;
  }
  return inherited::Execute();
}

void FreeServerJobs(TSVGJobList* List) {
  TSVGJobList::TLockScope scope(*List);
  System::TList<TSVGServerJob*>& jobs = scope.List();
  // Empties the list from the end, freeing each job as it is removed.
  while (jobs.Count() > 0) {
    TSVGServerJob* job = jobs[jobs.Count() - 1];
    jobs.Delete(jobs.Count() - 1);
    FreeJob(job);
  }
}

// ---------------------------------------------------------------------------
// The server thread

TSVGServerThread::TSVGServerThread(bool Suspended)
    : System::TThread(Suspended),
      FJobs(System::New<TSVGJobList>()),
      FOutJobs(System::New<TSVGJobList>()),
      FWaitEvent(System::New<System::TSimpleEvent>(false)) {
  // Under dupAccept the same job pointer may be queued more than once.
  FJobs->SetDuplicates(System::TDuplicates::dupAccept);
  FOutJobs->SetDuplicates(System::TDuplicates::dupAccept);
}

TSVGServerThread::~TSVGServerThread() {
  // The thread has ended: BeforeDestruction terminated it and waited.
  System::Free(FJobs);
  System::Free(FOutJobs);
  System::Free(FWaitEvent);
}

void TSVGServerThread::TerminatedSet() {
  inherited::TerminatedSet();
  // Wakes the idle WaitFor in Execute so termination is seen at once rather than after IdleWait.
  FWaitEvent->SetEvent();
}

void TSVGServerThread::DoJobComplete() {
  if (FOnJobComplete) FOnJobComplete(this);
}

bool TSVGServerThread::ExecuteJob(TSVGServerJob* Job) { return Job->Execute(); }

TSVGServerJob* TSVGServerThread::TakeJob() {
  TSVGJobList::TLockScope scope(*FJobs);
  System::TList<TSVGServerJob*>& jobs = scope.List();
  if (jobs.Count() == 0) return nullptr;
  TSVGServerJob* job = jobs[0];
  jobs.Delete(0);
  // Only paint jobs for a document are merged: a load job carries a
  // document of its own, and jobs without a document have nothing in common.
  if (!job->Is<TSVGPaintJob>() || !job->GetSVG()) return job;
  bool superseded = false;
  // The scan runs backwards, so the first match is the newest. Example: after taking P1 from
  // [P1(A), L, P2(A), P3(A)], P3 is swapped in and P1 freed, then P2 is freed; L stays queued and
  // P3 is returned.
  for (int i = jobs.Count() - 1; i >= 0; --i) {
    TSVGServerJob* other = jobs[i];
    if (!other->Is<TSVGPaintJob>() || other->GetSVG() != job->GetSVG()) continue;
    jobs.Delete(i);
    if (!superseded) {
      std::swap(job, other);
      superseded = true;
    }
    FreeJob(other);
  }
  return job;
}

void TSVGServerThread::Execute() {
  while (!GetTerminated()) {
    TSVGServerJob* job = TakeJob();
    if (!job) {
      // Ends on timeout or on TerminatedSet's signal; the loop condition then decides.
      FWaitEvent->WaitFor(IdleWait);
      continue;
    }
    // Termination may have been asked for while the job was being taken; such a job is not run.
    if (!GetTerminated()) {
      try {
        // The result stays in the job; the handler reads the job itself from OutJobs.
        ExecuteJob(job);
      } catch (...) {
        // A job that raises is delivered as one that failed.
      }
    }
    if (GetTerminated()) {
      // Taken but never to be delivered: nobody else knows of it.
      FreeJob(job);
      break;
    }
    // Synchronize blocks the server until the main thread has run the handler, so deliveries
    // arrive one at a time.
    FOutJobs->Add(job);
    Synchronize([this] { DoJobComplete(); });
  }
}

// ---------------------------------------------------------------------------
// One-shot threads

TSVGThread::TSVGThread(float DefaultWidth, float DefaultHeight, bool Suspended)
    : System::TThread(Suspended),
      FSVG(System::New<TSVGDocument>(nullptr)),
      FDefaultHeight(DefaultHeight),
      FDefaultWidth(DefaultWidth) {}

TSVGThread::~TSVGThread() {
  System::Free(FBitmap);
  System::Free(FSVG);
}

// The thread keeps its own document, filled by Assign from Value.
void TSVGThread::SetSVG(TSVGDocument* Value) { FSVG->Assign(Value); }

void TSVGThread::SetScaleFactor(float Value) {
  if (Value != FScaleFactor) FScaleFactor = ScaleFactorOf(Value);
}

void TSVGThread::SetDefaultHeight(float Value) {
  if (Value != FDefaultHeight) FDefaultHeight = TargetSize(Value);
}

void TSVGThread::SetDefaultWidth(float Value) {
  if (Value != FDefaultWidth) FDefaultWidth = TargetSize(Value);
}

void TSVGThread::Execute() {
  if (!(FDefaultWidth * FDefaultHeight > 0)) return;
  try {
    // The whole document is drawn as the root element.
    RenderElement(FBitmap, FSVG, FDefaultWidth, FDefaultHeight, FWrapMode, FScaleFactor);
  } catch (...) {
    // The bitmap shows what was drawn before the failure.
  }
}

TSVGLoadThread::TSVGLoadThread(const System::String& aFilename, float DefaultWidth, float DefaultHeight, bool Suspended)
    : TSVGThread(DefaultWidth, DefaultHeight, Suspended),
      FStream(System::New<System::TFileStream>(aFilename, uint16_t(System::fmOpenRead | System::fmShareDenyWrite))) {}

TSVGLoadThread::TSVGLoadThread(System::TStream* aStream, float DefaultWidth, float DefaultHeight, bool Suspended)
    : TSVGThread(DefaultWidth, DefaultHeight, Suspended), FStream(aStream) {}

TSVGLoadThread::~TSVGLoadThread() { System::Free(FStream); }

void TSVGLoadThread::SetStream(System::TStream* Value) {
  // Without this guard the held stream would be freed and then kept.
  if (Value == FStream) return;
  System::Free(FStream);
  FStream = Value;
}

void TSVGLoadThread::Execute() {
  // Reset first, so a missing stream or a failed load reads as invalid.
  FIsSVGValid = false;
  if (!FStream) return;
  try {
    TComScope com;
    GetSVG()->LoadFromStream(FStream);
    FIsSVGValid = true;
    // The load counts as valid even if the rendering is skipped on termination or fails.
    if (!GetTerminated()) inherited::Execute();
  } catch (...) {
    // IsValidSVG tells whether the load got through.
  }
}

}  // namespace KX_SVG_NAMESPACE
