// The audio thread against the editor, as a Linux host at small buffers drives both: an audio
// thread processes 64-frame blocks at 48 kHz, one block every 1.33 ms of real time, while the
// host's GUI thread, every 33 ms, automates a parameter of each instance and calls its
// editor-idle. The meters move with the signal. The VST build runs in process with the built
// bundle's images, its editors on an X server (a virtual one the benchmark starts).
//
// Cases: the editors open or closed, one instance or four whose editors share the GUI thread
// (the audio thread runs the four one after the other in every block); and, with the editors
// open, a user dragging a knob of the top editor up and down through the X server (a move every
// 5 ms, each followed by the idle calls) in a host whose handling of each automation it hears from
// the editor takes 2 ms on the GUI thread, as a host recording automation may. Before each process
// call the audio thread takes the instance's lock itself and times the wait. Counters per case:
//   waits_over_0_5ms, waits_over_block   lock waits longer than 0.5 ms and than one block period
//   longest_wait_ms                      the longest lock wait
//   late_blocks                          blocks whose processing ended after their period
//   blocks, paints                       blocks processed; views the editors painted
//   automates                            edits the host heard from the editors (the drag)
//   automates_under_lock                 of those, the ones it heard while an instance's lock was held
//   real_time                            1 when the audio thread got a real-time priority
// Goal: with the editors open, dragged or not, no wait over one block period, and no more late
// blocks than with them closed (late blocks also come from the machine's load: compare the cases
// of one run).
// Each case plays 10 s of audio; --benchmark_repetitions=3 or more gives medians to compare.

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <AppKit/testkit.h>

#include "BundleFolder.h"
#include "Kestrovane.h"
#include "XTestDisplay.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 64;
constexpr double kRate = 48000.0;
constexpr double kSeconds = 10.0;
constexpr int kBlocks = (int)(kSeconds * kRate / kBlock);
const auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kRate));
constexpr auto kIdleInterval = std::chrono::milliseconds(33);

std::atomic<long> sAutomates{ 0 }, sAutomatesUnderALock{ 0 };
std::atomic<bool> sSlowAutomate{ false };

// The host: answers nothing, and when slow takes 2 ms over every edit it hears of.
VstIntPtr Host(AEffect*, VstInt32 opCode, VstInt32, VstIntPtr, void*, float)
{
  if (opCode == audioMasterAutomate)
  {
    sAutomates.fetch_add(1);
    if (KIT_Mutex::HeldByThisThread() > 0) sAutomatesUnderALock.fetch_add(1);
    if (sSlowAutomate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}

// One server for every case, stopped at exit.
XTestDisplay& Display()
{
  static XTestDisplay sX;
  return sX;
}

VstIntPtr Dispatch(AEffect* e, VstInt32 opCode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
  return e->dispatcher(e, opCode, 0, value, ptr, opt);
}

struct Instance
{
  Instance()
  {
    IFxInstanceInfo info;
    info.mVSTHostCallback = Host;
    mPlug = new Kestrovane(info);
    mEffect = mPlug->GetAEffect();
    Dispatch(mEffect, effOpen);
    Dispatch(mEffect, effSetSampleRate, 0, nullptr, (float)kRate);
    Dispatch(mEffect, effSetBlockSize, kBlock);
    Dispatch(mEffect, effMainsChanged, 1);
  }
  ~Instance()
  {
    Dispatch(mEffect, effEditClose);
    Dispatch(mEffect, effMainsChanged, 0);
    Dispatch(mEffect, effClose);
  }

  Kestrovane* mPlug;
  AEffect* mEffect;
};

// What the audio thread saw; written by it, read after the join.
struct AudioReport
{
  long blocks = 0, late = 0, waitsOverHalfMs = 0, waitsOverBlock = 0;
  double longestWaitMs = 0.0;
  bool realTime = false;
};

// Hosts run their audio thread at a real-time priority where the system lets them, so that a
// late block means the plug-in made it wait rather than the scheduler; true when it got one.
bool MakeRealTime()
{
  sched_param param = {};
  param.sched_priority = 70;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

void RunAudio(const std::vector<Instance*>& instances, std::atomic<bool>* pDone, AudioReport* pReport)
{
  pReport->realTime = MakeRealTime();
  std::vector<float> in(kBlock), out(kBlock);
  float* ins[4] = { in.data(), in.data(), in.data(), in.data() };
  float* outs[2] = { out.data(), out.data() };
  const double halfMs = 0.5, blockMs = 1000.0 * kBlock / kRate;
  Clock::time_point wake = Clock::now();
  for (int b = 0; b < kBlocks; ++b)
  {
    std::this_thread::sleep_until(wake);
    // A tone whose level rises and falls over two seconds: the meters and the reduction move.
    const double level = 0.2 + 0.7 * (0.5 + 0.5 * std::sin(b * 2.0 * M_PI * kBlock / (2.0 * kRate)));
    for (int i = 0; i < kBlock; ++i) in[(size_t)i] = (float)(level * std::sin((b * kBlock + i) * 0.0576));
    for (Instance* inst : instances)
    {
      KIT_Mutex* pMutex = inst->mPlug->GetMutex();
      const Clock::time_point t0 = Clock::now();
      pMutex->Enter();
      const double waitMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      inst->mEffect->processReplacing(inst->mEffect, ins, outs, kBlock);
      pMutex->Leave();
      if (waitMs > halfMs) ++pReport->waitsOverHalfMs;
      if (waitMs > blockMs) ++pReport->waitsOverBlock;
      pReport->longestWaitMs = std::max(pReport->longestWaitMs, waitMs);
    }
    ++pReport->blocks;
    const Clock::time_point end = Clock::now();
    // A late block is a dropout; the next one starts from now, as after a host's overrun.
    if (end > wake + kPeriod)
    {
      ++pReport->late;
      wake = end;
    }
    else
    {
      wake += kPeriod;
    }
  }
  pDone->store(true);
}

// The GUI thread's idle calls, every 33 ms, each after the host automated every instance.
void IdleWithAutomation(const std::vector<Instance*>& instances, const std::atomic<bool>& done)
{
  const Clock::time_point start = Clock::now();
  for (int tick = 0; !done.load(); ++tick)
  {
    for (Instance* inst : instances)
    {
      inst->mEffect->setParameter(inst->mEffect, Kestrovane::kThreshold, (float)((tick % 60) / 60.0));
      Dispatch(inst->mEffect, effEditIdle);
    }
    std::this_thread::sleep_until(start + (tick + 1) * kIdleInterval);
  }
}

// The GUI thread while the user drags the Attack knob of the editor at (x, y) of the screen up by
// 90 pixels and back down in 3-pixel moves, press to release, over and over: every 5 ms a move,
// then the idle calls of every editor, whose turn of the loop hands the move to the knob. Every
// other drag starts 10 pixels to the right, so that no press makes a double-click.
void IdleWhileDragging(const std::vector<Instance*>& instances, const std::atomic<bool>& done, int x, int y)
{
  XTestDisplay& display = Display();
  const Clock::time_point start = Clock::now();
  const int knobY = y + 275;
  for (int step = 0; !done.load(); ++step)
  {
    const int phase = step % 60;  // a press, 30 moves up, 30 down, the release
    const int knobX = x + 311 + 10 * (step / 60 % 2);
    if (phase == 0)
    {
      display.MoveTo(knobX, knobY);
      display.Press(1);
    }
    display.MoveTo(knobX, knobY - 3 * (phase < 30 ? phase + 1 : 59 - phase));
    if (phase == 59) display.Release(1);
    for (Instance* inst : instances) Dispatch(inst->mEffect, effEditIdle);
    std::this_thread::sleep_until(start + (step + 1) * std::chrono::milliseconds(5));
  }
  display.Release(1);
}

void BM_AudioAgainstEditor(benchmark::State& state)
{
  const bool editorOpen = state.range(0) != 0;
  const int nInstances = (int)state.range(1);
  const bool slowHostDrag = state.range(2) != 0;
  RegisterBundleFolder(KV_KESTROVANE_VST_BUNDLE);
  XTestDisplay& x = Display();
  if (!x.Ready()) return state.SkipWithError("no X server");

  for (auto _ : state)
  {
    // This thread is the host's GUI thread: it makes the instances, opens their editors, idles them.
    std::vector<Instance*> instances;
    std::vector<xcb_window_t> frames;
    for (int i = 0; i < nInstances; ++i)
    {
      instances.push_back(new Instance);
      if (!editorOpen) continue;
      frames.push_back(x.NewWindow(800, 400, 20 * i, 20 * i));
      if (Dispatch(instances.back()->mEffect, effEditOpen, 0, (void*)(uintptr_t)frames.back()) != 1)
        return state.SkipWithError("the editor did not open");
    }
    AppKitTestKit::ClearPaints();
    sAutomates.store(0);
    sAutomatesUnderALock.store(0);
    sSlowAutomate.store(slowHostDrag);

    AudioReport report;
    std::atomic<bool> done{ false };
    const Clock::time_point start = Clock::now();
    std::thread audio(RunAudio, instances, &done, &report);
    if (slowHostDrag)
      IdleWhileDragging(instances, done, 20 * (nInstances - 1), 20 * (nInstances - 1));  // the top editor
    else
      IdleWithAutomation(instances, done);
    audio.join();
    sSlowAutomate.store(false);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

    state.counters["blocks"] = (double)report.blocks;
    state.counters["late_blocks"] = (double)report.late;
    state.counters["waits_over_0_5ms"] = (double)report.waitsOverHalfMs;
    state.counters["waits_over_block"] = (double)report.waitsOverBlock;
    state.counters["longest_wait_ms"] = report.longestWaitMs;
    state.counters["paints"] = (double)AppKitTestKit::Paints().size();
    state.counters["automates"] = (double)sAutomates.load();
    state.counters["automates_under_lock"] = (double)sAutomatesUnderALock.load();
    state.counters["real_time"] = report.realTime ? 1.0 : 0.0;
    for (Instance* inst : instances) delete inst;
    for (xcb_window_t f : frames) x.Destroy(f);
  }
}
BENCHMARK(BM_AudioAgainstEditor)
  ->ArgNames({ "editor_open", "instances", "slow_host_drag" })
  ->Args({ 0, 1, 0 })
  ->Args({ 1, 1, 0 })
  ->Args({ 1, 1, 1 })
  ->Args({ 0, 4, 0 })
  ->Args({ 1, 4, 0 })
  ->Args({ 1, 4, 1 })
  ->Iterations(1)
  ->UseManualTime()
  ->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
