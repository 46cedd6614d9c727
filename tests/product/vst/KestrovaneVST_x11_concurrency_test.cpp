// The editor on the X server while the audio thread processes and a host thread automates: the
// editor thread opens and closes it, turns the loop, takes a drag and paints, and ThreadSanitizer
// sees no race.

#include <atomic>
#include <cmath>
#include <thread>

#include "KestrovaneX11Fixture.h"

namespace
{
// The host's audio thread: blocks of `frames` of a tone whose level rises over 400 blocks and
// starts again (the meters move), processed one after the other until `stop`.
std::thread ProcessUntil(AEffect* e, int frames, const std::atomic<bool>& stop)
{
  return std::thread([e, frames, &stop] {
    std::vector<float> in((size_t)frames), out((size_t)frames);
    float* ins[4] = { in.data(), in.data(), in.data(), in.data() };
    float* outs[2] = { out.data(), out.data() };
    for (int b = 0; !stop.load(); ++b)
    {
      const double level = 0.1 + 0.8 * (b % 400) / 400.0;
      for (int i = 0; i < frames; ++i) in[(size_t)i] = (float)(level * std::sin((b * frames + i) * 0.03));
      e->processReplacing(e, ins, outs, frames);
      std::this_thread::yield();
    }
  });
}
}  // namespace

TEST_F(KestrovaneX11Test, AudioAutomationAndTheEditorTogether)
{
  Dispatch(mEffect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(mEffect, effSetBlockSize, 0, 256);
  Dispatch(mEffect, effMainsChanged, 0, 1);
  ASSERT_TRUE(Open());
  std::atomic<bool> stop{ false };
  std::thread audio = ProcessUntil(mEffect, 256, stop);
  std::thread automation([&] {
    for (int i = 0; !stop.load(); ++i)
    {
      mEffect->setParameter(mEffect, Kestrovane::kThreshold, (i % 100) / 100.0f);
      mEffect->setParameter(mEffect, Kestrovane::kAutoRelease, (float)(i % 4) / 3.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (int round = 0; round < 3; ++round)
  {
    Idle(5);
    Drag(311, 275, 15);
  }
  stop.store(true);
  audio.join();
  automation.join();
  EXPECT_FALSE(EditsOf(Kestrovane::kAttack).empty());
  EXPECT_EQ(Dispatch(mEffect, effEditClose), 1);
}

// The editor opened and closed again and again while the audio thread processes 64-frame blocks
// and a host thread automates: between open and close the editor thread idles at 30 Hz, and the
// moving meters and automated controls repaint outside the instance's lock, on that thread, while
// the audio runs; ThreadSanitizer sees no race and every close leaves nothing to paint.
TEST_F(KestrovaneX11Test, EditorOpenAndClosedAgainWhileProcessing)
{
  Dispatch(mEffect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(mEffect, effSetBlockSize, 0, 64);
  Dispatch(mEffect, effMainsChanged, 0, 1);
  std::atomic<bool> stop{ false };
  std::thread audio = ProcessUntil(mEffect, 64, stop);
  std::thread automation([&] {
    for (int i = 0; !stop.load(); ++i)
    {
      mEffect->setParameter(mEffect, Kestrovane::kThreshold, (i % 100) / 100.0f);
      mEffect->setParameter(mEffect, Kestrovane::kRatio, (i % 37) / 37.0f);
      mEffect->setParameter(mEffect, Kestrovane::kAutoRelease, (float)(i % 4) / 3.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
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
  stop.store(true);
  audio.join();
  automation.join();
  EXPECT_TRUE(painted) << "the editor showed while the audio ran";
}
