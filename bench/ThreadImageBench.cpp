// Responsiveness of the thread image control: while its server draws a
// picture that takes about a second, each display setter returns at once
// (it queues a paint job carrying the settings and never waits for the
// draw), and a burst of setter calls ends in at most two draws (the one
// under way and the newest request).
//
// Counters: max_us is the slowest setter call of the run, drawing the share
// of calls made while a draw was under way (1 = all); draws is the number of
// paint jobs the server ran for 100 quick changes (draws_idle, draws_busy),
// draw_ms the time of one draw of the picture alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "components/vcl/KxSVGCtrls/ThreadImage.h"
#include "platform/rtl/System.Classes.Threads.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/core/KxSVG/Document.h"

using namespace KxVcl;
using Clock = std::chrono::steady_clock;

namespace {

// A picture of Count translucent stroked circles.
System::String HeavyPicture(int Count) {
  std::mt19937 random(7);
  auto next = [&](unsigned Below) { return unsigned(random() % Below); };
  std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'>";
  for (int i = 0; i < Count; ++i) {
    char circle[200];
    std::snprintf(circle, sizeof circle,
                  "<circle cx='%u' cy='%u' r='%u' fill='#%06X' fill-opacity='0.5' stroke='#%06X' "
                  "stroke-width='3' stroke-dasharray='4 2'/>",
                  next(400), next(400), 5 + next(60), next(0x1000000), next(0x1000000));
    text += circle;
  }
  return System::UTF8ToString(text + "</svg>");
}

double DrawSeconds(const System::String& Picture) {
  auto* document = System::New<TSVGDocument>(nullptr);
  document->LoadFromText(Picture);
  auto job = System::NewOwned<TSVGPaintJob>(document, 400.0f, 400.0f);
  const auto start = Clock::now();
  job->Execute();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A picture whose draw at 400 x 400 takes about a second, made once.
const System::String& SecondPicture() {
  static const System::String picture = [] {
    // Scaled twice: the time grows a little faster than the count.
    int count = 500;
    for (int round = 0; round < 2; ++round)
      count = std::max(1, int(count / std::max(DrawSeconds(HeavyPicture(count)), 1e-3)));
    return HeavyPicture(count);
  }();
  return picture;
}

// A server that tells whether a paint job is under way and counts them.
class TWatchedServer : public TSVGServerThread {
  KX_CLASS(TWatchedServer, TSVGServerThread)
public:
  TWatchedServer() : TSVGServerThread(true) {}
  std::atomic<bool> Drawing{false};
  std::atomic<int> Draws{0};

protected:
  bool ExecuteJob(TSVGServerJob* Job) override {
    if (!Job->Is<TSVGPaintJob>()) return inherited::ExecuteJob(Job);
    ++Draws;
    Drawing = true;
    const bool result = inherited::ExecuteJob(Job);
    Drawing = false;
    return result;
  }
};

class TWatchedImage : public TKxSVGThreadImage {
  KX_CLASS(TWatchedImage, TKxSVGThreadImage)
public:
  using TKxSVGThreadImage::TKxSVGThreadImage;
  TWatchedServer* Server() const { return static_cast<TWatchedServer*>(GetServerThread()); }
  int Delivered = 0;
  bool Idle() const {
    auto empty = [](TSVGJobList* List) {
      TSVGJobList::TLockScope scope(*List);
      return scope.List().Count() == 0;
    };
    return empty(GetServerThread()->GetJobs()) && empty(GetServerThread()->GetOutJobs()) && !Server()->Drawing;
  }

protected:
  TSVGServerThread* CreateServerThread() override {
    auto* server = System::New<TWatchedServer>();
    server->SetOnJobComplete([this](System::TObject* Sender) { JobComplete(Sender); });
    server->Start();
    return server;
  }
  void JobComplete(System::TObject* Sender) override {
    TKxSVGThreadImage::JobComplete(Sender);
    ++Delivered;
  }
};

void PumpUntil(const std::function<bool()>& Done) {
  while (!Done()) System::CheckSynchronize(5);
}

// A control showing the second-long picture at 400 x 400, idle.
System::TObjectPtr<TWatchedImage> ReadyImage() {
  auto image = System::NewOwned<TWatchedImage>(nullptr);
  image->SetBounds(0, 0, 400, 400);
  auto lines = System::NewOwned<System::TStringList>();
  lines->SetText(SecondPicture());
  image->SetLines(lines.get());
  PumpUntil([&] { return image->GetBitmap() && image->Idle(); });
  return image;
}

// The display setters, each flipping between two values.
using TSetter = std::function<void(TWatchedImage*, bool)>;
const std::pair<const char*, TSetter> kSetters[] = {
    {"Quality", [](TWatchedImage* i, bool f) { i->SetQuality(f ? 2 : 1); }},
    {"WrapMode",
     [](TWatchedImage* i, bool f) { i->SetWrapMode(f ? TSVGImageWrapMode::iwStretch : TSVGImageWrapMode::iwFit); }},
    {"DPI", [](TWatchedImage* i, bool f) { i->SetDPI(f ? 120 : 96); }},
    {"ScaleOriginal", [](TWatchedImage* i, bool f) { i->SetScaleOriginal(f ? 2.0f : 1.0f); }},
    {"SVGRootID", [](TWatchedImage* i, bool f) { i->SetSVGRootID(f ? u"x" : u""); }},
    {"DefaultShapeRendering",
     [](TWatchedImage* i, bool f) {
       i->SetDefaultShapeRendering(f ? TSVGShapeRendering::srnCrispEdges : TSVGShapeRendering::srnAuto);
     }},
    {"Size", [](TWatchedImage* i, bool f) { i->SetBounds(0, 0, f ? 500 : 400, f ? 500 : 400); }},
    {"Opacity", [](TWatchedImage* i, bool f) { i->SetOpacity(f ? 0.5f : 1.0f); }},
};

// Each call of one setter, timed alone, while the server draws.
void BM_DisplaySetterWhileDrawing(benchmark::State& state) {
  const TSetter& setter = kSetters[state.range(0)].second;
  state.SetLabel(kSetters[state.range(0)].first);
  auto image = ReadyImage();
  // Start a draw and wait until it is under way.
  image->SetQuality(3);
  PumpUntil([&] { return image->Server()->Drawing.load(); });
  double slowest = 0;
  int64_t calls = 0, whileDrawing = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const bool drawing = image->Server()->Drawing;
    const auto start = Clock::now();
    setter(image.get(), flip);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    ++calls;
    whileDrawing += drawing && image->Server()->Drawing;
    System::CheckSynchronize(0);
  }
  state.counters["max_us"] = slowest * 1e6;
  state.counters["drawing"] = double(whileDrawing) / double(std::max<int64_t>(calls, 1));
}
BENCHMARK(BM_DisplaySetterWhileDrawing)->DenseRange(0, 7)->UseManualTime()->Iterations(200);

// 100 quick changes of display settings, made while the control is idle
// (draws_idle) or while a draw is under way (draws_busy): the draw under way,
// if any, then only the newest request.
void BM_HundredQuickChanges(benchmark::State& state) {
  state.counters["draw_ms"] = DrawSeconds(SecondPicture()) * 1e3;
  auto image = ReadyImage();
  // Quality, WrapMode, DPI, ScaleOriginal and the shape rendering.
  const int setters[] = {0, 1, 2, 3, 5};
  auto hundredChanges = [&] {
    for (int i = 0; i < 100; ++i) {
      kSetters[setters[i % 5]].second(image.get(), i % 2 == 0);
      System::CheckSynchronize(0);
    }
  };
  // Idle twice, an idle wait apart: no job between taking and running.
  auto settle = [&] {
    PumpUntil([&] { return image->Idle(); });
    const auto later = Clock::now() + std::chrono::milliseconds(3 * TSVGServerThread::IdleWait);
    PumpUntil([&] { return Clock::now() > later; });
    PumpUntil([&] { return image->Idle(); });
  };
  int idleDraws = 0, busyDraws = 0;
  for (auto _ : state) {
    int before = image->Server()->Draws;
    hundredChanges();
    settle();
    idleDraws = std::max(idleDraws, image->Server()->Draws - before);
    before = image->Server()->Draws;
    image->SetQuality(4);
    PumpUntil([&] { return image->Server()->Drawing.load(); });
    hundredChanges();
    settle();
    busyDraws = std::max(busyDraws, image->Server()->Draws - before);
  }
  state.counters["draws_idle"] = idleDraws;
  state.counters["draws_busy"] = busyDraws;
}
BENCHMARK(BM_HundredQuickChanges)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
