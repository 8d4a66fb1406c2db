/*
 * Installs at most one call recorder per process and lets the flat-function hooks consult it: a
 * hook asks InjectedStatus for a failure to return before calling, then reports the outcome
 * through RecordCall. Both do nothing while no recorder is installed. The active pointer and every
 * recorder's calls and failures are touched only under gRecorderMutex, so relaxed atomic
 * operations are enough inside the lock. TRecordingScope sets the pointer on construction and
 * clears it on destruction.
 */
#include "platform/gdiplus/GdiPlusRecorder.h"

#include <mutex>
#include <stdexcept>

#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus {

namespace {
// Guards the installed recorder and everything inside it.
std::mutex gRecorderMutex;
}  // namespace

namespace Detail {

// Written only with gRecorderMutex held, so a load under the lock sees the current value despite
// relaxed ordering.
std::atomic<TCallRecorder*> gActiveRecorder{nullptr};

}  // namespace Detail

// The hooks reach the recorder's state through this class.
class TRecorderAccess {
public:
  // Runs with the lock already held by the caller; the std::less<> comparator lets a string_view
  // search the map without building a std::string.
  static std::optional<GpStatus> InjectedStatus(const TCallRecorder& recorder, std::string_view name) {
    auto failure = recorder.FFailures.find(name);
    if (failure == recorder.FFailures.end()) {
      return std::nullopt;
    }
    return failure->second;
  }

  static void Append(TCallRecorder& recorder, TRecordedCall call) { recorder.FCalls.push_back(std::move(call)); }
};

namespace Detail {

std::optional<GpStatus> InjectedStatus(std::string_view name) {
  std::lock_guard lock(gRecorderMutex);
  TCallRecorder* recorder = gActiveRecorder.load(std::memory_order_relaxed);
  if (recorder == nullptr) {
    return std::nullopt;
  }
  return TRecorderAccess::InjectedStatus(*recorder, name);
}

// Calls made while no recorder is installed are dropped, not kept for later.
void RecordCall(std::string_view name, std::vector<TArgument> args, GpStatus status, bool injected) {
  std::lock_guard lock(gRecorderMutex);
  TCallRecorder* recorder = gActiveRecorder.load(std::memory_order_relaxed);
  if (recorder != nullptr) {
    TRecorderAccess::Append(*recorder, TRecordedCall{name, std::move(args), status, injected});
  }
}

}  // namespace Detail

int64_t TRecordedCall::Int(size_t index) const { return std::get<int64_t>(Args.at(index)); }

double TRecordedCall::Float(size_t index) const { return std::get<double>(Args.at(index)); }

const void* TRecordedCall::Pointer(size_t index) const { return std::get<const void*>(Args.at(index)); }

// Injecting the same name twice keeps only the latest status.
void TCallRecorder::InjectFailure(std::string_view name, GpStatus status) {
  std::lock_guard lock(gRecorderMutex);
  FFailures.insert_or_assign(std::string(name), status);
}

// Removing a name that was never injected does nothing.
void TCallRecorder::RemoveFailure(std::string_view name) {
  std::lock_guard lock(gRecorderMutex);
  auto failure = FFailures.find(name);
  if (failure != FFailures.end()) {
    FFailures.erase(failure);
  }
}

std::vector<TRecordedCall> TCallRecorder::Calls() const {
  std::lock_guard lock(gRecorderMutex);
  return FCalls;
}

// Each name view is copied into an owned string, in recording order.
std::vector<std::string> TCallRecorder::Names() const {
  std::lock_guard lock(gRecorderMutex);
  std::vector<std::string> names;
  names.reserve(FCalls.size());
  for (const TRecordedCall& call : FCalls) {
    names.emplace_back(call.Name);
  }
  return names;
}

// Keeps recording order; an empty vector means the function was never recorded.
std::vector<TRecordedCall> TCallRecorder::CallsTo(std::string_view name) const {
  std::lock_guard lock(gRecorderMutex);
  std::vector<TRecordedCall> calls;
  for (const TRecordedCall& call : FCalls) {
    if (call.Name == name) {
      calls.push_back(call);
    }
  }
  return calls;
}

void TCallRecorder::Clear() {
  std::lock_guard lock(gRecorderMutex);
  FCalls.clear();
}

TRecordingScope::TRecordingScope(TCallRecorder& recorder) : FRecorder(recorder) {
  std::lock_guard lock(gRecorderMutex);
  // The check and the store share one lock, so two scopes constructed at once cannot both install.
  if (Detail::gActiveRecorder.load(std::memory_order_relaxed) != nullptr) {
    throw std::logic_error("a GDI+ call recorder is installed already");
  }
  Detail::gActiveRecorder.store(&FRecorder, std::memory_order_relaxed);
}

// The recorder keeps its calls and failures, so a test can still read them after the scope ends.
TRecordingScope::~TRecordingScope() {
  std::lock_guard lock(gRecorderMutex);
  Detail::gActiveRecorder.store(nullptr, std::memory_order_relaxed);
}

}  // namespace GdiPlus
