// The editor on the X server while the audio thread processes and a host thread automates: the
// editor thread opens and closes it, turns the loop, takes a drag and paints, and ThreadSanitizer
// sees no race.

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "KestrovaneX11Fixture.h"

namespace
{
// The host around the editor: switched on at 48 kHz in blocks of `frames`, an audio thread that
// processes a tone whose level rises over 400 blocks and starts again (the meters move), block
// after block, and a host thread that sets the parameters given every `ms` milliseconds to values
// that move on each time; until Stop().
class HostThreads
{
public:
  HostThreads(AEffect* e, int frames, std::vector<int> automated = {}, int ms = 1)
  {
    Dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(e, effSetBlockSize, 0, frames);
    Dispatch(e, effMainsChanged, 0, 1);
    mAudio = std::thread([this, e, frames] {
      std::vector<float> in((size_t)frames), out((size_t)frames);
      float* ins[4] = { in.data(), in.data(), in.data(), in.data() };
      float* outs[2] = { out.data(), out.data() };
      for (int b = 0; !mStop.load(); ++b)
      {
        const double level = 0.1 + 0.8 * (b % 400) / 400.0;
        for (int i = 0; i < frames; ++i) in[(size_t)i] = (float)(level * std::sin((b * frames + i) * 0.03));
        e->processReplacing(e, ins, outs, frames);
        std::this_thread::yield();
      }
    });
    if (automated.empty()) return;
    mAutomation = std::thread([this, e, automated, ms] {
      for (int i = 0; !mStop.load(); ++i)
      {
        for (size_t k = 0; k < automated.size(); ++k)
          e->setParameter(e, automated[k], (float)((i * (int)(k + 1)) % 100) / 99.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      }
    });
  }
  ~HostThreads() { Stop(); }

  void Stop()
  {
    mStop.store(true);
    for (std::thread* t : { &mAudio, &mAutomation })
      if (t->joinable()) t->join();
  }

private:
  std::atomic<bool> mStop{ false };
  std::thread mAudio, mAutomation;
};
}  // namespace

TEST_F(KestrovaneX11Test, AudioAutomationAndTheEditorTogether)
{
  HostThreads host(mEffect, 256, { Kestrovane::kThreshold, Kestrovane::kAutoRelease }, 2);
  ASSERT_TRUE(Open());
  for (int round = 0; round < 3; ++round)
  {
    Idle(5);
    Drag(311, 275, 15);
  }
  host.Stop();
  EXPECT_FALSE(EditsOf(Kestrovane::kAttack).empty());
  EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
}

// The editor opened and closed again and again while the audio thread processes 64-frame blocks
// and a host thread automates: between open and close the editor thread idles at 30 Hz, and the
// moving meters and automated controls repaint outside the instance's lock, on that thread, while
// the audio runs; ThreadSanitizer sees no race and every close leaves nothing to paint.
TEST_F(KestrovaneX11Test, EditorOpenAndClosedAgainWhileProcessing)
{
  HostThreads host(mEffect, 64, { Kestrovane::kThreshold, Kestrovane::kRatio, Kestrovane::kAutoRelease });
  bool painted = false;
  for (int cycle = 0; cycle < 5; ++cycle)
  {
    if (!Open())
    {
      ADD_FAILURE() << "the editor did not open in cycle " << cycle;
      break;
    }
    Idle(6);
    if (cycle == 0)
      for (uint32_t px : mX.Pixels(mWindow, 800, 400)) painted = painted || px != 0;
    EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
    Idle(2);
    EXPECT_EQ(mX.CountWindows(mWindow), 0) << "the editor's window left with the close";
  }
  host.Stop();
  EXPECT_TRUE(painted) << "the editor showed while the audio ran";
}

// A host that does not keep the editor opcodes on one thread: its GUI thread opens the editor and
// idles it every millisecond while the audio runs in 64-frame blocks, and a second host thread
// closes it 5 to 30 ms after it opened. The close never lands inside the GUI thread's paint or
// event handling (nor the paint inside the close), so nothing touches a window or a connection
// that the other thread has let go.
TEST_F(KestrovaneX11Test, EditorClosedFromASecondHostThreadWhileTheGUIThreadIdles)
{
  HostThreads host(mEffect, 64);
  constexpr int kCycles = 200;
  std::atomic<int> opened{ 0 }, closed{ 0 };
  std::thread closer([&] {
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
      while (opened.load() <= cycle) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(5 + (cycle * 7) % 26));
      EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
      closed.store(cycle + 1);
    }
  });
  for (int cycle = 0; cycle < kCycles; ++cycle)
  {
    if (!Open())
    {
      ADD_FAILURE() << "the editor did not open in cycle " << cycle;
      opened.store(kCycles);
      break;
    }
    opened.store(cycle + 1);
    while (closed.load() <= cycle) Idle(1, 1);
    Idle(1, 0);
  }
  closer.join();
  host.Stop();
  EXPECT_EQ(mX.CountWindows(mWindow), 0) << "the editor's window left with the last close";
}

// Two host threads idle the editor at once while the audio runs, one of them opening and closing
// it between its idle calls: an idle on the other thread never looks at the window while it opens
// or closes, nor turns the loop inside the other's turn.
TEST_F(KestrovaneX11Test, TwoHostThreadsIdleTheEditorAtOnce)
{
  HostThreads host(mEffect, 64, { Kestrovane::kThreshold });
  std::atomic<bool> stop{ false };
  std::thread second([&] {
    while (!stop.load()) Idle(1, 1);
  });
  for (int cycle = 0; cycle < 20; ++cycle)
  {
    if (!Open())
    {
      ADD_FAILURE() << "the editor did not open in cycle " << cycle;
      break;
    }
    Idle(10, 2);
    EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
    Idle(2, 2);
  }
  stop.store(true);
  second.join();
  host.Stop();
  EXPECT_EQ(mX.CountWindows(mWindow), 0) << "the editor's window left with the last close";
}

// A second host thread deletes the plug-in while the GUI thread's idle handles a press on the
// editor (the host hears the gesture begin from inside that idle and asks for the close there):
// the deletion waits for the idle to end, so the press is never handled in a deleted plug-in.
TEST_F(KestrovaneX11Test, ThePlugInClosedFromASecondThreadWaitsForTheEditorsWork)
{
  ASSERT_TRUE(Open());
  Idle(3);
  std::atomic<bool> closeAsked{ false }, closed{ false }, closedInsideTheIdle{ false };
  std::thread closer([&] {
    while (!closeAsked.load()) std::this_thread::yield();
    Dispatch(mEffect, effClose);
    closed.store(true);
  });
  mHost.mReaction = [&](AEffect*, VstInt32 opCode, VstInt32) {
    if (opCode != audioMasterBeginEdit || closeAsked.load()) return;
    closeAsked.store(true);
    // Time for a close that does not wait to delete the plug-in under this call.
    for (int i = 0; i < 100 && !closed.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    closedInsideTheIdle.store(closed.load());
  };
  mX.MoveTo(311, 275);
  mX.Press(1);
  for (int i = 0; i < 200 && !closeAsked.load(); ++i) Idle(1, 5);
  ASSERT_TRUE(closeAsked.load()) << "the press reached the editor";
  closer.join();
  mHost.mReaction = nullptr;
  mModule.Forget(mEffect);
  mX.Release(1);
  EXPECT_FALSE(closedInsideTheIdle.load()) << "the plug-in was deleted while its editor handled a press";
}
