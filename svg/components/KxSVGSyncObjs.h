// Background work on SVG documents (the unit KxSVGSyncObjs): jobs that load a
// document or render one into a bitmap, a long-lived server thread that runs
// them one after the other and hands each finished job back to the main
// thread, and two one-shot threads that render (or load and render) once.
//
// What the unit promises its user:
//  - a job owns the document it holds and frees it, unless its holder sets
//    SVG to null first; a paint job's bitmap is the job's until taken;
//  - the server takes jobs from Jobs in order, runs only the newest of the
//    queued paint jobs for one document (the older ones are freed without
//    their document), puts each finished job on OutJobs and calls
//    OnJobComplete on the main thread through Synchronize, blocking until the
//    main thread has run it; the handler takes the job out of OutJobs;
//  - an exception inside a job never reaches the server loop: the job reports
//    false and is delivered all the same;
//  - the server frees no job that is still queued or delivered when it ends
//    (their owner frees them, see FreeServerJobs); a job taken but not
//    delivered because termination was asked for is freed by the server, a
//    paint job without its document;
//  - a paint job draws its document on the server thread: while it may be
//    executing, its producer must neither free nor change that document.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/rtl/System.Classes.Threads.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SyncObjs.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

class TSVGDocument;
class TSVGGraphicElement;
class TSVGServerJob;

// The class reference of the jobs; the constructor takes the document.
using TSVGServerJobClass = System::TClassOf<TSVGServerJob, TSVGDocument*>;

// ---------------------------------------------------------------------------
// Jobs

// A job on a document, which it owns.
class KX_SVG_API TSVGServerJob : public System::TPersistent {
  KX_CLASS_REF(TSVGServerJob, System::TPersistent, TSVGServerJobClass)
public:
  explicit TSVGServerJob(TSVGDocument* SVG) : FSVG(SVG) {}
  // Frees SVG.
  ~TSVGServerJob() override;

  // True here.
  virtual bool Execute() { return true; }

  TSVGDocument* GetSVG() const { return FSVG; }
  // Plain: the previous document is neither freed nor kept.
  void SetSVG(TSVGDocument* Value) { FSVG = Value; }

private:
  TSVGDocument* FSVG;
};

// Loads a stream into the job's document (made when the job has none).
class KX_SVG_API TSVGLoadJob : public TSVGServerJob {
  KX_CLASS_REF(TSVGLoadJob, TSVGServerJob, TSVGServerJobClass)
public:
  // Without a stream: Execute does nothing.
  explicit TSVGLoadJob(TSVGDocument* SVG) : TSVGServerJob(SVG) {}
  // Takes aStream over.
  TSVGLoadJob(System::TStream* aStream, TSVGDocument* SVG) : TSVGServerJob(SVG), FStream(aStream) {}
  // Opens the file for reading, other writers denied. When it cannot be
  // opened, EFOpenError leaves the constructor and SVG is freed with the
  // half-made job.
  TSVGLoadJob(const System::String& aFilename, TSVGDocument* SVG);
  ~TSVGLoadJob() override;

  // True at once without a stream. Otherwise, inside CoInitialize and
  // CoUninitialize (also on an exception), a new document without owner
  // when SVG is null, then SVG's LoadFromStream. False when anything raised.
  bool Execute() override;

  System::TStream* GetStream() const { return FStream; }

private:
  System::TStream* FStream = nullptr;
};

// Renders the whole document, or the graphic element that SVGRootID names,
// into Bitmap at the size ScaleSize gives for DefaultWidth x DefaultHeight.
class KX_SVG_API TSVGPaintJob : public TSVGServerJob {
  KX_CLASS_REF(TSVGPaintJob, TSVGServerJob, TSVGServerJobClass)
public:
  // A job for a target of 0 x 0.
  explicit TSVGPaintJob(TSVGDocument* SVG) : TSVGPaintJob(SVG, 0, 0) {}
  // The sizes are stored as they are; ScaleFactor 1, WrapMode iwFit.
  TSVGPaintJob(TSVGDocument* SVG, float aWidth, float aHeight);
  // Frees Bitmap, then SVG unless set to null.
  ~TSVGPaintJob() override;

  // True without rendering when DefaultWidth x DefaultHeight is not above 0;
  // false without rendering when there is no element to render; otherwise
  // the element's bounds scaled (ScaleSize) and drawn into Bitmap (made
  // when null, resized, cleared, high-quality smoothing), true. False when
  // rendering raised.
  bool Execute() override;

  float GetDefaultHeight() const { return FDefaultHeight; }
  // Negative or not a number gives 0.
  void SetDefaultHeight(float Value);
  TSVGBitmap* GetBitmap() const { return FBitmap; }
  // Plain: the previous bitmap is neither freed nor kept.
  void SetBitmap(TSVGBitmap* Value) { FBitmap = Value; }
  float GetScaleFactor() const { return FScaleFactor; }
  // Not above 0 (or not a number) gives 0.01; 100 and above give 100.
  void SetScaleFactor(float Value);
  float GetDefaultWidth() const { return FDefaultWidth; }
  // As SetDefaultHeight.
  void SetDefaultWidth(float Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value) { FWrapMode = Value; }
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const System::String& Value) { FSVGRootID = Value; }

private:
  float FDefaultHeight;
  TSVGBitmap* FBitmap = nullptr;
  float FScaleFactor = 1;
  float FDefaultWidth;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  System::String FSVGRootID;
};

// The locked list of the server's queues. With dupAccept, a job may be
// added twice; the list owns none of them.
using TSVGJobList = System::TThreadList<TSVGServerJob*>;

// Frees every job of List (under its lock) and empties it; a paint job
// without its document, which its producer keeps. For the owner of a server
// thread once the thread has ended.
KX_SVG_API void FreeServerJobs(TSVGJobList* List);

// What guards a document that its holder keeps (a control's own document)
// while paint jobs draw it on the server thread:
//  - a guarded paint job holds Lock while it prepares and draws the
//    document;
//  - the holder holds Lock while it frees, replaces or hit-tests the
//    document, and counts one Generation for every document it takes;
//  - a job whose generation has gone since it was made draws nothing, so
//    it never touches a freed document.
struct TSVGDocumentLock {
  std::recursive_mutex Lock;
  // Counts the documents the holder has taken; written under Lock.
  uint64_t Generation = 0;
};

// A paint job on a document that its holder keeps (it does not own it:
// its holder sets SVG to null before freeing it). Made on the holder's
// thread, it remembers the lock's generation and the settings to apply
// (Prepare, called on the server thread just before drawing).
class KX_SVG_API TSVGGuardedPaintJob : public TSVGPaintJob {
  KX_CLASS(TSVGGuardedPaintJob, TSVGPaintJob)
public:
  using TPrepare = std::function<void(TSVGDocument* Document)>;
  TSVGGuardedPaintJob(TSVGDocument* SVG, float aWidth, float aHeight, TSVGDocumentLock* Lock, TPrepare Prepare);
  // Under the lock: false without drawing when the document has gone since
  // or Prepare raised; otherwise the paint job's drawing.
  bool Execute() override;

private:
  TSVGDocumentLock* FLock;
  uint64_t FGeneration;
  TPrepare FPrepare;
};

// ---------------------------------------------------------------------------
// The server thread

// Runs the jobs of Jobs, one at a time, and delivers each through
// OnJobComplete on the main thread. Create it with System::New and free it
// with System::Free (see TThread): freeing terminates it and waits for it,
// serving deliveries meanwhile when freed on the main thread.
class KX_SVG_API TSVGServerThread : public System::TThread {
  KX_CLASS(TSVGServerThread, System::TThread)
public:
  // How long an idle server waits before it looks at Jobs again.
  static constexpr uint32_t IdleWait = 100;

  explicit TSVGServerThread(bool Suspended);
  // Frees both lists and the event; the jobs still in the lists are not
  // freed here.
  ~TSVGServerThread() override;

  TSVGJobList* GetJobs() const { return FJobs; }
  TSVGJobList* GetOutJobs() const { return FOutJobs; }
  const System::TNotifyEvent& GetOnJobComplete() const { return FOnJobComplete; }
  // Set it before the server starts, or while no delivery can be pending.
  void SetOnJobComplete(System::TNotifyEvent Value) { FOnJobComplete = std::move(Value); }

protected:
  // Until terminated: takes the next job (coalesced), runs it through
  // ExecuteJob and delivers it; with no job, waits IdleWait milliseconds
  // or until terminated. Adding a job signals nothing.
  void Execute() override;
  // Wakes an idle server at once.
  void TerminatedSet() override;
  // Calls OnJobComplete(Self) when assigned; on the main thread.
  void DoJobComplete();
  // Runs one job on the server thread: Job->Execute() here. A descendant
  // may watch or hold each job.
  virtual bool ExecuteJob(TSVGServerJob* Job);
  // The idle wait's event, signalled once termination is asked for.
  System::TSimpleEvent* GetWaitEvent() const { return FWaitEvent; }

private:
  // Takes the first job out of Jobs, replaced by the newest queued paint
  // job for the same (assigned) document; the paint jobs it supersedes are
  // freed without their document. Null when Jobs is empty.
  TSVGServerJob* TakeJob();

  TSVGJobList* FJobs;
  TSVGJobList* FOutJobs;
  System::TNotifyEvent FOnJobComplete;
  System::TSimpleEvent* FWaitEvent;
};

// ---------------------------------------------------------------------------
// One-shot threads

// Renders SVG once into Bitmap, as a paint job renders a whole document.
class KX_SVG_API TSVGThread : public System::TThread {
  KX_CLASS(TSVGThread, System::TThread)
public:
  // An empty document without owner; the sizes stored as they are.
  TSVGThread(float DefaultWidth, float DefaultHeight, bool Suspended);
  // Frees Bitmap and SVG.
  ~TSVGThread() override;

  // True here.
  virtual bool IsValidSVG() { return true; }

  TSVGBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TSVGBitmap* Value) { FBitmap = Value; }
  TSVGDocument* GetSVG() const { return FSVG; }
  // Copies Value into the owned document (Assign).
  void SetSVG(TSVGDocument* Value);
  float GetScaleFactor() const { return FScaleFactor; }
  // As the paint job's.
  void SetScaleFactor(float Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value) { FWrapMode = Value; }
  float GetDefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(float Value);
  float GetDefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(float Value);

protected:
  // Nothing when DefaultWidth x DefaultHeight is not above 0; exceptions
  // are swallowed.
  void Execute() override;

private:
  TSVGBitmap* FBitmap = nullptr;
  TSVGDocument* FSVG;
  float FScaleFactor = 1;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  float FDefaultHeight;
  float FDefaultWidth;
};

// Loads a stream into SVG, then renders it as TSVGThread does.
class KX_SVG_API TSVGLoadThread : public TSVGThread {
  KX_CLASS(TSVGLoadThread, TSVGThread)
public:
  // Opens the file as the load job does (EFOpenError leaves the
  // constructor; the half-made thread is freed).
  TSVGLoadThread(const System::String& aFilename, float DefaultWidth, float DefaultHeight, bool Suspended);
  // Takes aStream over.
  TSVGLoadThread(System::TStream* aStream, float DefaultWidth, float DefaultHeight, bool Suspended);
  // Frees the stream.
  ~TSVGLoadThread() override;

  // Whether the last load succeeded.
  bool IsValidSVG() override { return FIsSVGValid; }

  System::TStream* GetStream() const { return FStream; }
  // Takes Value over and frees the previous stream; nothing when Value is
  // the stream held already. Only while the thread does not run.
  void SetStream(System::TStream* Value);

protected:
  // IsValidSVG false; without a stream nothing more. Otherwise inside
  // CoInitialize and CoUninitialize: the load, IsValidSVG true, then,
  // unless terminated, the rendering. Exceptions are swallowed.
  void Execute() override;

private:
  std::atomic<bool> FIsSVGValid{false};
  System::TStream* FStream = nullptr;
};

// ---------------------------------------------------------------------------
// What differs between the builds

// Draws Element into Bitmap, cleared first, with the build's high-quality
// smoothing, not in place.
KX_SVG_API void SVGRenderJobBitmap(TSVGBitmap* Bitmap, TSVGGraphicElement* Element);

}  // namespace KX_SVG_NAMESPACE
