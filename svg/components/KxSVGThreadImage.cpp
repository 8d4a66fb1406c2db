/*
 * Runs the thread image controls' background work. A lower-priority server thread takes load and
 * paint jobs from its Jobs list and hands finished ones back through OutJobs, where
 * TakeDeliveredJob collects them. Every swap of the control's document goes through
 * ReplaceGuardedDocument, which holds the document lock. Queuing a load drops the pending jobs and
 * the current document.
 */
#include <mutex>
#include <utility>

#include "platform/rtl/System.Scopes.h"
#include "svg/components/KxSVGThreadImage.Internal.h"
#include "svg/core/KxSVG/Document.h"

namespace KX_SVG_NAMESPACE {

TSVGServerThread* NewThreadImageServer(System::TNotifyEvent OnJobComplete) {
  auto* thread = System::New<TSVGServerThread>(true);
  // Priority and completion handler are set before Start, so the first job already runs with both.
  thread->SetPriority(System::TThreadPriority::tpLower);
  thread->SetOnJobComplete(std::move(OnJobComplete));
  thread->Start();
  return thread;
}

void FreeThreadImageServer(TSVGServerThread*& Thread) {
  if (!Thread) return;
  Thread->Terminate();
  if (Thread->GetStarted()) Thread->WaitFor();
  // The jobs are freed only after the thread has stopped, so none is freed while the server still
  // uses it.
  FreeServerJobs(Thread->GetJobs());
  FreeServerJobs(Thread->GetOutJobs());
  System::FreeAndNil(Thread);
}

void CheckThreadImageFile(const System::String& Filename) {
  // The stream is destroyed at the end of the function, which closes the file again, so only a
  // failed open is felt.
  System::TFileStream stream(Filename, uint16_t(System::fmOpenRead | System::fmShareDenyWrite));
}

void ClearLinesQuietly(System::TStringList* Lines) {
  System::TNotifyEvent handler = Lines->GetOnChange();
  Lines->SetOnChange(nullptr);
  // The guard puts the handler back also when Clear throws.
  System::TScopeExit restore([&] { Lines->SetOnChange(std::move(handler)); });
  Lines->Clear();
  restore.End();
}

void ReplaceGuardedDocument(TSVGDocumentLock& Lock, TSVGDocument*& Document, TSVGDocument* Value) {
  std::lock_guard<std::recursive_mutex> lock(Lock.Lock);
  System::Free(Document);
  Document = Value;
  // The generation moves on with every swap, also to null, so code under the lock can tell that
  // the document changed.
  ++Lock.Generation;
}

TSVGLoadJob* NewThreadImageLoadJob(const System::String& Filename, System::TStringList* Lines,
                                   TSVGPreserveAspectRatio* AspectRatio, const TSVGOptions& Options, int32_t DPI) {
  // The owning pointer frees the document if a setter throws before a job takes it over.
  System::TObjectPtr<TSVGDocument> document(System::New<TSVGDocument>(nullptr));
  document->SetDefaultAspectRatio(AspectRatio);
  document->SetOptions(Options);
  document->SetDPI(DPI);
  // The job frees the document, also when it cannot open the file.
  if (!Filename.empty()) return System::New<TSVGLoadJob>(Filename, document.release());
  // For a text source, the lines are saved to a memory stream rewound to 0, and the job takes both
  // stream and document.
  auto stream = System::NewOwned<System::TMemoryStream>();
  Lines->SaveToStream(stream.get());
  stream->SetPosition(0);
  return System::New<TSVGLoadJob>(stream.release(), document.release());
}

void QueueThreadImageLoad(TSVGServerThread* Thread, TSVGDocumentLock& Lock, TSVGDocument*& Document,
                          const System::String& Filename, System::TStringList* Lines,
                          TSVGPreserveAspectRatio* AspectRatio, const TSVGOptions& Options, int32_t DPI) {
  System::TObjectPtr<TSVGLoadJob> job(NewThreadImageLoadJob(Filename, Lines, AspectRatio, Options, DPI));
  // Queued paint jobs are dropped before the document is freed, so none keeps pointing at it.
  ClearPendingServerJobs(Thread, nullptr);
  ReplaceGuardedDocument(Lock, Document, nullptr);
  Thread->GetJobs()->Add(job.release());
}

TSVGGuardedPaintJob* NewThreadImagePaintJob(TSVGDocument* SVG, float Width, float Height, TSVGDocumentLock* Lock,
                                            const TThreadImagePaint& Paint) {
  auto* job = System::New<TSVGGuardedPaintJob>(SVG, Width, Height, Lock, Paint.Prepare);
  job->SetScaleFactor(Paint.ScaleOriginal);
  job->SetWrapMode(Paint.WrapMode);
  job->SetSVGRootID(Paint.SVGRootID);
  return job;
}

void ClearPendingServerJobs(TSVGServerThread* Thread, TSVGServerJob* Item) {
  // The list stays locked for the whole scan, so the server cannot take a job midway.
  TSVGJobList::TLockScope scope(*Thread->GetJobs());
  System::TList<TSVGServerJob*>& jobs = scope.List();
  while (jobs.Count() > 0) {
    TSVGServerJob* last = jobs[jobs.Count() - 1];
    // Example: with queue [load, paint, paint] and a paint Item, both paints go, the scan stops at
    // load, and the queue becomes [load, Item].
    if (Item && !last->InheritsFrom(Item->ClassType())) break;
    jobs.Delete(jobs.Count() - 1);
    if (last->Is<TSVGPaintJob>()) last->SetSVG(nullptr);
    System::Free(last);
  }
  if (Item) jobs.Add(Item);
}

void TakeDeliveredJob(System::TObject* Sender, TSVGDocumentLock& Lock, TSVGDocument*& Document, TSVGBitmap*& Bitmap,
                      const std::function<void()>& OnDocument, const std::function<void()>& OnBitmap) {
  auto* server = dynamic_cast<TSVGServerThread*>(Sender);
  if (!server) return;
  // The owning pointer frees the taken job on every path out.
  System::TObjectPtr<TSVGServerJob> job;
  {
    TSVGJobList::TLockScope scope(*server->GetOutJobs());
    System::TList<TSVGServerJob*>& jobs = scope.List();
    if (jobs.Count() == 0) return;
    job.reset(jobs[0]);
    jobs.Delete(0);
  }
  if (job->Is<TSVGLoadJob>()) {
    TSVGDocument* document = job->GetSVG();
    // The document is detached first, so freeing the job leaves it to the control; OnDocument then
    // runs with the lock already released.
    job->SetSVG(nullptr);
    ReplaceGuardedDocument(Lock, Document, document);
    OnDocument();
  } else if (auto* paint = dynamic_cast<TSVGPaintJob*>(job.get())) {
    System::Free(Bitmap);
    Bitmap = paint->GetBitmap();
    paint->SetBitmap(nullptr);
    // Clearing SVG keeps the job's destruction away from the control's document.
    paint->SetSVG(nullptr);
    OnBitmap();
  }
}

}  // namespace KX_SVG_NAMESPACE
