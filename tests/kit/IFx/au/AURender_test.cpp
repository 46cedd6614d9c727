/*
 * Checks how the unit under test takes stream formats, connections and render calls through the
 * Audio Unit API, and what it then renders. Each test drives a fresh unit from the AUTestUnit
 * fixture through AudioUnitSetProperty, AudioUnitInitialize, AudioUnitUninitialize and
 * AudioUnitRender. It then compares the host-visible results with the plug's internal state: bus
 * channel counts, input connection kinds, connected core channels, scratch pointers and the sample
 * rate. RampSource feeds input values whose frame and channel can be read back from the output. A
 * small upstream component registered in this file stands in for a connected source unit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "AUTestUnit.h"

using AUFormats = AUTestUnit;
using AURender = AUTestUnit;

// Each case opens a fresh unit, offers one format on one scope and element, and checks the answer,
// the bus channel count and the rate. The cases use flags 41, which is 1 | 8 | 32, Core Audio's
// float, packed and non-interleaved flags, unless the case varies the flags.
TEST_F(AUFormats, StreamFormatsByScopeElementChannelsIdFlagsAndRate)
{
  // A quiet NaN rate, which must be refused like a negative or infinite one.
  const double nan = std::nan("");
  struct Case
  {
    AudioUnitScope scope;
    AudioUnitElement element;
    UInt32 channels;
    UInt32 formatID;
    UInt32 flags;
    double rate;
    ComponentResult expected;
    UInt32 channelsAfter;  // what the bus reports afterwards
  } cases[] = {
    { kAudioUnitScope_Input, 0, 2, kAudioFormatLinearPCM, 41, 48000, noErr, 2 },
    { kAudioUnitScope_Input, 1, 2, kAudioFormatLinearPCM, 41, 48000, noErr, 2 },
    { kAudioUnitScope_Input, 0, 4, kAudioFormatLinearPCM, 41, 48000, noErr, 4 },   // the widest input layout
    { kAudioUnitScope_Input, 0, 5, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Input, 2, 2, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 1, kAudioFormatLinearPCM, 41, 48000, noErr, 1 },
    { kAudioUnitScope_Output, 0, 3, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Global, 0, 2, kAudioFormatLinearPCM, 41, 48000, noErr, 2 },  // global stands for the output
    { kAudioUnitScope_Output, 1, 2, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { 7, 0, 2, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 0, kAudioFormatLinearPCM, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, 0x696D6134 /* 'ima4' */, 41, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 8, 48000, kAudioUnitErr_InvalidProperty, 0 },  // integer
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 1, 48000, kAudioUnitErr_InvalidProperty, 0 },  // interleaved
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 1 | 32, 48000, noErr, 2 },  // float, planar, not marked packed
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 4 | 32, 48000, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, 0, noErr, 2 },  // accepted; the rate stays
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, -44100, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, nan, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, INFINITY, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, IFxAU::kMaxSampleRate, kAudioUnitErr_InvalidProperty, 0 },
    { kAudioUnitScope_Output, 0, 2, kAudioFormatLinearPCM, 41, 7.3e223, kAudioUnitErr_InvalidProperty, 0 },
  };
  // Open() runs for every case, so no case sees the bus state or the rate left by an earlier one.
  for (const Case& c : cases)
  {
    Open();
    const AudioStreamBasicDescription f = Format(c.channels, c.rate, c.formatID, c.flags);
    EXPECT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, c.scope, c.element, &f, sizeof(f)), c.expected)
      << c.scope << "/" << c.element << " " << c.channels << "ch flags " << c.flags << " rate " << c.rate;
    // Scope 7 and input element 2 have no bus, so those cases only check the returned error.
    if (mPlug->GetBus(c.scope, c.element))
    {
      // A refused format leaves the bus at 0 host channels rather than at its previous count.
      EXPECT_EQ(HostChannels(c.scope, c.element), c.channelsAfter) << c.scope << "/" << c.element;
      Float64 rate = 0;
      // Scope 0 and element 0 are the global scope, where the unit reports its single sample rate.
      Get(kAudioUnitProperty_SampleRate, 0, 0, &rate);
      // Only an accepted nonzero rate moves the unit's rate. For example, the 48000 cases expect
      // 48000, while a refused 5-channel case or the accepted rate 0 expects the default 44100.
      EXPECT_EQ(rate, c.expected == noErr && c.rate != 0 ? c.rate : 44100.0);
    }
  }
}

TEST_F(AUFormats, RefusedFormatLeavesZeroThenAcceptsAndInitializedChecksBothSides)
{
  // Only the format id differs from the fixture's usual format, so the refusal is due to the id
  // alone.
  AudioStreamBasicDescription bad = Format(2, 44100, 0x61616320 /* 'aac ' */);
  EXPECT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &bad, sizeof(bad)),
            kAudioUnitErr_InvalidProperty);
  // The refused set still clears the bus to 0 channels, and the next accepted set restores it.
  EXPECT_EQ(HostChannels(kAudioUnitScope_Output, 0), 0u);
  EXPECT_EQ(SetFormat(kAudioUnitScope_Output, 0, 2), noErr);
  EXPECT_EQ(HostChannels(kAudioUnitScope_Output, 0), 2u);

  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, 2), noErr);
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 1, 2), noErr);
  // Two input buses of 2 channels make four core inputs. Once initialized, an output format must
  // fit those inputs in the channel-I/O table.
  ASSERT_EQ(AudioUnitInitialize(mUnit), noErr);
  // Four inputs with one output is not a layout of the table.
  EXPECT_EQ(SetFormat(kAudioUnitScope_Output, 0, 1), kAudioUnitErr_InvalidProperty);

  // A short format record is never read.
  EXPECT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &bad, 39),
            kAudioUnitErr_InvalidPropertyValue);
}

// The rate change must reach the signal path as exactly one "reset" entry in the plug's log, which
// is cleared first so only this change counts.
TEST_F(AUFormats, RateChangeThroughTheFormatResetsTheSignalPath)
{
  mPlug->mLog.clear();
  ASSERT_EQ(SetFormat(kAudioUnitScope_Output, 0, 2, 96000.0), noErr);
  EXPECT_EQ(mPlug->GetSampleRate(), 96000.0);
  EXPECT_EQ(std::count(mPlug->mLog.begin(), mPlug->mLog.end(), "reset"), 1);
  // The input bus gets the same 96 kHz, so the rate does not change and no second reset is logged.
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, 2, 96000.0), noErr);  // same rate: no reset
  EXPECT_EQ(std::count(mPlug->mLog.begin(), mPlug->mLog.end(), "reset"), 1);
}

// RampSource writes mBase + 1000 * channel + frame, as the expected values show. Pass-through must
// keep those floats bit for bit.
TEST_F(AURender, PassThroughIsBitExactFromARenderCallback)
{
  RampSource src;
  src.mBase = 0.25f;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  // Installing a render callback marks input 0 as a callback connection before any render.
  EXPECT_EQ(mPlug->GetInputConnection(0)->mInputType, IFxAU::eRenderCallback);
  HostBuffers out(2, 256);
  ASSERT_EQ(Render(out.mList, 256), noErr);
  // One render pulls the source once, on bus 0.
  EXPECT_EQ(src.mCalls, 1);
  EXPECT_EQ(src.mLastBus, 0u);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out.Out(c)[i], 0.25f + c * 1000.0f + i) << c << " " << i;
  // The callback wrote into the unit's own input scratch, channel after channel.
  ASSERT_EQ(src.mSeenData.size(), 2u);
  // The input scratch holds channels back to back, one block of 256 frames each, so channel 1
  // starts 256 floats in.
  EXPECT_EQ(src.mSeenData[0], mPlug->GetInputScratch());
  EXPECT_EQ(src.mSeenData[1], mPlug->GetInputScratch() + 256);
}

// Uninitialising disconnects the core's inputs until the next format or Initialize: they read
// silence, not the last block pulled, nor the scratch it lay in once that is resized.
TEST_F(AURender, UninitializingDisconnectsTheCoresInputs)
{
  RampSource src;
  src.mBase = 0.25f;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  HostBuffers out(2, 64);
  // 1003.25 is 0.25 + 1000 * 1 + 3, so the source really reached the output before uninitializing.
  ASSERT_EQ(Render(out.mList, 64, 0.0), noErr);
  ASSERT_EQ(out.Out(1)[3], 1003.25f);
  ASSERT_EQ(AudioUnitUninitialize(mUnit), noErr);
  EXPECT_FALSE(mPlug->IsInChannelConnected(0));
  EXPECT_FALSE(mPlug->IsInChannelConnected(1));
  // Pass 0 renders with the old scratch. Pass 1 first resizes it through the maximum frames, and
  // both passes must read silence.
  for (int pass = 0; pass < 2; ++pass)
  {
    if (pass == 1)
    {
      ASSERT_EQ(Set<UInt32>(kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, 2048), noErr);
    }
    // The sample times 64 and 128 differ from the first render's 0, so any silence comes from the
    // disconnection and not from reusing the last pull.
    ASSERT_EQ(Render(out.mList, 64, 64.0 * (pass + 1)), noErr);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 64; ++i) ASSERT_EQ(out.Out(c)[i], 0.0f) << "pass " << pass << ", " << c << " " << i;
  }
  // The source was pulled only by the render before Uninitialize.
  EXPECT_EQ(src.mCalls, 1);
}

// Bus 1's callback must be called with bus index 1, not with the main bus index.
TEST_F(AURender, SidechainBusCallbackGetsItsOwnBusIndex)
{
  RampSource main, side;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &main), noErr);
  ASSERT_EQ(SetInputCallback(1, RampSource::Callback, &side), noErr);
  HostBuffers out(2, 32);
  ASSERT_EQ(Render(out.mList, 32), noErr);
  EXPECT_EQ(main.mLastBus, 0u);
  EXPECT_EQ(side.mLastBus, 1u);
  // In the shared input scratch, bus 1's first channel follows bus 0's two channels of 32 frames
  // each, so it starts at 2 * 32.
  EXPECT_EQ(side.mSeenData[0], mPlug->GetInputScratch() + 2 * 32);
  // Core input 3, bus 1's second channel, counts as connected once its callback is set.
  EXPECT_TRUE(mPlug->IsInChannelConnected(3));
}

// A render at the same sample time as the last one reuses the pulled inputs. A new time or any of
// the changes below makes it pull again.
TEST_F(AURender, RepeatedSampleTimeReusesInputsUntilSomethingChanges)
{
  RampSource src;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  HostBuffers out(2, 64);
  // The second render at 1000.0 must not call the source again, while 1064.0 does.
  ASSERT_EQ(Render(out.mList, 64, 1000.0), noErr);
  ASSERT_EQ(Render(out.mList, 64, 1000.0), noErr);
  EXPECT_EQ(src.mCalls, 1);
  ASSERT_EQ(Render(out.mList, 64, 1064.0), noErr);
  EXPECT_EQ(src.mCalls, 2);

  // Each of these makes the next render of the same time pull again.
  struct Change
  {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
    { "block size", [&] { Set<UInt32>(kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, 2048); } },
    { "callback", [&] { SetInputCallback(0, RampSource::Callback, &src); } },
    { "format", [&] { SetFormat(kAudioUnitScope_Input, 0, 2); } },
    { "reset", [&] { AudioUnitReset(mUnit, 0, 0); } },
    { "initialize", [&] { AudioUnitInitialize(mUnit); } },
    { "frame count", [] {} },
  };
  // The frame count only changes for its own entry, which comes last, so the earlier entries
  // render 64 frames at the same time 1064.
  UInt32 frames = 64;
  for (const Change& c : changes)
  {
    const int before = src.mCalls;
    // Each change runs before a render at 1064.0, which already rendered, so the extra call proves
    // the change dropped the reuse.
    c.apply();
    if (!strcmp(c.what, "frame count")) frames = 32;
    ASSERT_EQ(Render(out.mList, frames, 1064.0), noErr) << c.what;
    EXPECT_EQ(src.mCalls, before + 1) << c.what;
  }
  // A NaN time always pulls.
  const int before = src.mCalls;
  // A NaN time never equals the last one, so both renders pull.
  Render(out.mList, 32, std::nan(""));
  Render(out.mList, 32, std::nan(""));
  EXPECT_EQ(src.mCalls, before + 2);
}

// Each case breaks one precondition of AudioUnitRender and expects
// kAudioUnitErr_InvalidPropertyValue, except the two cases that stay in range.
TEST_F(AURender, RenderErrors)
{
  RampSource src;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  // The host buffers hold 1025 frames, so the "one frame more" case is refused by the unit's block
  // size and not by the buffer length.
  HostBuffers out(2, 1025);
  AudioTimeStamp ts = {};
  ts.mFlags = kAudioTimeStampSampleTimeValid;
  AudioTimeStamp noTime = {};
  AudioUnitRenderActionFlags flags = 0;
  HostBuffers shortOut(2, 64);
  // Buffer 1 declares 63 floats, one fewer than the 64 frames asked for, so the list is too short.
  shortOut.mList->mBuffers[1].mDataByteSize = 63 * 4;
  struct Case
  {
    const char* what;
    const AudioTimeStamp* ts;
    UInt32 bus, frames;
    AudioBufferList* list;
    ComponentResult expected;
  } cases[] = {
    { "frames = block size", &ts, 0, 1024, out.mList, noErr },
    { "one frame more", &ts, 0, 1025, out.mList, kAudioUnitErr_InvalidPropertyValue },
    { "no sample time", &noTime, 0, 64, out.mList, kAudioUnitErr_InvalidPropertyValue },
    { "no time stamp", nullptr, 0, 64, out.mList, kAudioUnitErr_InvalidPropertyValue },
    { "bus 1", &ts, 1, 64, out.mList, kAudioUnitErr_InvalidPropertyValue },
    { "no buffer list", &ts, 0, 64, nullptr, kAudioUnitErr_InvalidPropertyValue },
    { "short host buffer", &ts, 0, 64, shortOut.mList, kAudioUnitErr_InvalidPropertyValue },
    { "zero frames", &ts, 0, 0, out.mList, noErr },
  };
  for (const Case& c : cases)
  {
    // Every case gets a new sample time, so no case can be answered from an earlier pull.
    ts.mSampleTime += 1.0;
    EXPECT_EQ(AudioUnitRender(mUnit, &flags, c.ts, c.bus, c.frames, c.list), c.expected) << c.what;
  }
  // The flags pointer is passed to every render, yet the unit leaves it at 0.
  EXPECT_EQ(flags, 0u);  // the host's flags are never touched

  // Bypassed, the same checks: nothing pulled, nothing written.
  ASSERT_EQ(Set<UInt32>(kAudioUnitProperty_BypassEffect, 0, 0, 1), noErr);
  const int calls = src.mCalls;
  // Filling the output with 7.0 shows that a refused bypassed render writes nothing into the
  // host's memory.
  out.mData.assign(out.mData.size(), 7.0f);
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &noTime, 0, 64, out.mList), kAudioUnitErr_InvalidPropertyValue);
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 5, 64, out.mList), kAudioUnitErr_InvalidPropertyValue);
  // 99999 frames is past the block size, so it is refused even when bypassed.
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 0, 99999, out.mList), kAudioUnitErr_InvalidPropertyValue);
  EXPECT_EQ(src.mCalls, calls);
  EXPECT_EQ(out.Out(0)[0], 7.0f);

  // An upstream error comes back unchanged, bypassed or not, and the next render of that time
  // pulls again.
  src.mResult = -1234;
  ts.mSampleTime = 4000;
  // The source's error is returned as it came, and the output keeps its 7.0s, even when bypassed.
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 0, 64, out.mList), -1234);
  EXPECT_EQ(out.Out(0)[0], 7.0f);
  Set<UInt32>(kAudioUnitProperty_BypassEffect, 0, 0, 0);
  ts.mSampleTime = 5000;
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 0, 64, out.mList), -1234);
  src.mResult = noErr;
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 0, 64, out.mList), noErr);
  // Three pulls: 4000 failed, 5000 failed, and 5000 pulled again because a failed pull is not
  // reused.
  EXPECT_EQ(src.mCalls, calls + 3);

  // With the "1-1" layout, this test expects the unit to have no output bus, so rendering bus 0 is
  // refused.
  TestAUPlug::sConfig.channelIO = "1-1";
  Open();
  EXPECT_EQ(mPlug->NOutputBuses(), 0);
  EXPECT_EQ(AudioUnitRender(mUnit, &flags, &ts, 0, 64, out.mList), kAudioUnitErr_InvalidPropertyValue);
}

// HostBuffers with false gives buffers without memory. The unit then points them into its output
// scratch, channel after channel.
TEST_F(AURender, NullOutputMemoryPointsAtTheScratchAndFewerHostChannelsConnectFewer)
{
  RampSource src;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  HostBuffers out(2, 48, false);
  ASSERT_EQ(Render(out.mList, 48), noErr);
  EXPECT_EQ(out.Out(0), mPlug->GetOutputScratch());
  EXPECT_EQ(out.Out(1), mPlug->GetOutputScratch() + 48);
  // 1005 is 0 + 1000 * 1 + 5, with the ramp's base left at its default.
  EXPECT_EQ(out.Out(1)[5], 1005.0f);

  // Output format of 1 channel, host list of 2 buffers: one core output connected, and the
  // buffer no core output feeds hears silence, also one without memory (the scratch behind it
  // holds the last render's channel 1).
  ASSERT_EQ(SetFormat(kAudioUnitScope_Output, 0, 1), noErr);
  // The second pass renders at a new time, 96, so its output is not taken from the first pass.
  for (bool withMemory : { true, false })
  {
    HostBuffers two(2, 48, withMemory);
    two.mData.assign(two.mData.size(), -1.0f);
    ASSERT_EQ(Render(two.mList, 48, withMemory ? 48.0 : 96.0), noErr);
    EXPECT_TRUE(mPlug->IsOutChannelConnected(0));
    EXPECT_FALSE(mPlug->IsOutChannelConnected(1));
    // Output 0 carries input channel 0, and 3.0 is frame 3 of the ramp.
    EXPECT_EQ(two.Out(0)[3], 3.0f);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(two.Out(1)[i], 0.0f) << i << (withMemory ? "" : ", without memory");
  }
}

// Bypassed, the input reaches the output as it came: each output its own input, a mono input
// both outputs, none silence; the unit's own memory where the host gives none.
TEST_F(AURender, BypassedTheInputReachesTheOutputUnprocessed)
{
  // Each case reopens the unit, sets the input layout, turns bypass on and renders 32 frames into
  // buffers prefilled with 7.0. The 7.0 must never show through.
  struct Case
  {
    const char* what;
    // With 0 input channels no callback is set, so the outputs must be silence and not the 7.0
    // fill.
    int nInputChannels;  // on bus 0, fed by the ramp; 0: no source
    bool withMemory;
    float want[2];       // frame 3 of outputs 0 and 1
  } cases[] = {
    { "stereo", 2, true, { 3.5f, 1003.5f } },
    { "stereo, unit's memory", 2, false, { 3.5f, 1003.5f } },
    { "mono", 1, true, { 3.5f, 3.5f } },
    { "no input", 0, true, { 0.0f, 0.0f } },
  };
  for (const Case& c : cases)
  {
    Open();
    RampSource src;
    src.mBase = 0.5f;
    if (c.nInputChannels)
    {
      ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, (UInt32)c.nInputChannels), noErr);
      ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
    }
    ASSERT_EQ(Set<UInt32>(kAudioUnitProperty_BypassEffect, 0, 0, 1), noErr);
    mPlug->mLog.clear();
    HostBuffers out(2, 32, c.withMemory);
    out.mData.assign(out.mData.size(), 7.0f);
    // Frame 3 with base 0.5 is 3.5 on channel 0 and 1003.5 on channel 1. A mono input gives 3.5 on
    // both outputs.
    ASSERT_EQ(Render(out.mList, 32), noErr) << c.what;
    for (int ch = 0; ch < 2; ++ch)
    {
      ASSERT_NE(out.Out(ch), nullptr) << c.what;
      EXPECT_EQ(out.Out(ch)[3], c.want[ch]) << c.what << ", output " << ch;
    }
    // Bypass still pulls the source, once per render, when there is one.
    EXPECT_EQ(src.mCalls, c.nInputChannels ? 1 : 0) << c.what;
  }
}

// Host channels the core lacks must never be given to the source or written with core output.
TEST_F(AURender, HostChannelsBeyondTheCoreAreNeverTouched)
{
  // The sidechain bus takes 2 host channels; the main bus is fed by a callback that tries to
  // write every buffer it gets. More host output buffers than the core has channels.
  RampSource src;
  // Four channels on input bus 0 is the widest input layout the first test accepts.
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, 4), noErr);  // legal: 4 inputs on one bus
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  // Six output buffers without memory; the unit must give buffers 2 to 5 memory of its own.
  HostBuffers out(6, 32, false);
  ASSERT_EQ(Render(out.mList, 32), noErr);
  ASSERT_EQ(src.mSeenData.size(), 4u);  // channels 0-3 exist in the core
  EXPECT_EQ(src.mSeenData[3], mPlug->GetInputScratch() + 3 * 32);
  // 1002 is channel 1, frame 2 of the ramp, with base 0.
  EXPECT_EQ(out.Out(1)[2], 1002.0f);
  for (int c = 2; c < 6; ++c)
  {
    ASSERT_NE(out.Out(c), nullptr) << c;
    // Frame 31, the last, checks the whole block is silent and not only its start.
    EXPECT_EQ(out.Out(c)[31], 0.0f) << c;  // silent memory of the unit's own
  }

  // A bus whose host count runs past the core's channels: only the core's are pulled.
  TestAUPlug::sConfig.channelIO = "2-2 3-2 4-2";
  Open();
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 1, 3), noErr);
  // Bus 1 reports 3 host channels, but only two core inputs remain after bus 0's one.
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, 1), noErr);  // 4 in all: legal, but bus 1 covers 2
  RampSource side;
  ASSERT_EQ(SetInputCallback(1, RampSource::Callback, &side), noErr);
  HostBuffers out2(2, 32);
  ASSERT_EQ(Render(out2.mList, 32), noErr);
  // The side callback gets just the two core channels, not the bus's three host channels.
  EXPECT_EQ(side.mSeenData.size(), 2u);
}

namespace
{
// State of the upstream source, kept in s_upstream and reset for each case. The count covers both
// the fast procedure and the render selector.
struct Upstream
{
  int mFastCalls = 0;
  OSStatus mResult = noErr;
};

// A source unit: its entry answers StreamFormat and FastDispatch and renders a constant.
Upstream s_upstream;
// When false, the entry refuses FastDispatch, so the unit must pull through the component's render
// selector.
bool s_upstreamHasFastProc = true;
// When true, the source's StreamFormat query fails, so the connection must be refused.
bool s_upstreamFormatFails = false;

// Fills each buffer with 0.5 + bus + channel and points the buffer at static memory, the way a
// source unit may hand back its own data. For example, bus 1, channel 1 gives 2.5.
ComponentResult UpstreamRender(void* storage, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 bus, UInt32 nFrames,
                               AudioBufferList* io)
{
  Upstream* u = (Upstream*)storage;
  ++u->mFastCalls;
  // Static memory outlives the call, so the pointers set into the host's list stay valid after it
  // returns.
  static float s_data[4][4096];
  for (UInt32 c = 0; c < io->mNumberBuffers; ++c)
  {
    for (UInt32 i = 0; i < nFrames; ++i) s_data[c][i] = 0.5f + (float)bus + (float)c;
    io->mBuffers[c].mData = s_data[c];
  }
  return u->mResult;
}

ComponentResult UpstreamEntry(ComponentParameters* cp, void* storage)
{
  switch (cp->what)
  {
    // The instance's storage is &s_upstream, so UpstreamRender's storage argument points at it on
    // both paths.
    case kComponentOpenSelect: SetComponentInstanceStorage(ComponentParamAt<ComponentInstance>(cp, 0), (Handle)&s_upstream); return noErr;
    case kComponentCloseSelect: return noErr;
    case kAudioUnitGetPropertySelect:
    {
      const UInt32 id = ComponentParamAt<UInt32>(cp, 1);
      void* data = ComponentParamAt<void*>(cp, 4);
      if (id == kAudioUnitProperty_StreamFormat)
      {
        // The format is reported only when the case allows it, and any other property id is
        // refused below.
        if (s_upstreamFormatFails) return kAudioUnitErr_InvalidProperty;
        AudioStreamBasicDescription f = MakeTestFormat(2);
        memcpy(data, &f, sizeof(f));
        return noErr;
      }
      if (id == kAudioUnitProperty_FastDispatch && s_upstreamHasFastProc)
      {
        *(AudioUnitRenderProc*)data = UpstreamRender;
        return noErr;
      }
      return kAudioUnitErr_InvalidProperty;
    }
    case kAudioUnitRenderSelect:
      // The component render selector reuses UpstreamRender, passing no flags or time stamp, which
      // it ignores.
      return UpstreamRender(storage, nullptr, nullptr, ComponentParamAt<UInt32>(cp, 3), ComponentParamAt<UInt32>(cp, 4),
                            ComponentParamAt<AudioBufferList*>(cp, 5));
    default: return badComponentSelector;
  }
}
}  // namespace

// The connection kind must follow whether the source offers a fast procedure. A failed format
// query, a wrong scope or a bus past 1 must leave the input unconnected.
TEST_F(AURender, ConnectionsWithAndWithoutFastProcedureAndFailingSources)
{
  // A generator description registered under a test name, used only to open the upstream instance.
  const ComponentDescription desc = { kAudioUnitType_Generator, 0x55707374, 0x546D6672, 0, 0 };
  Component srcComp = RegisterComponent(&desc, UpstreamEntry, 0, "Test: Upstream");
  AudioUnit src = OpenComponent(srcComp);
  ASSERT_NE(src, nullptr);

  struct Case
  {
    const char* what;
    bool fastProc, formatFails;
    AudioUnitScope scope;
    UInt32 dest;
    AudioUnit source;
    ComponentResult expected;
    IFxAU::EAUInputType kind;
  } cases[] = {
    { "fast", true, false, kAudioUnitScope_Input, 0, src, noErr, IFxAU::eDirectFastProc },
    { "global scope", true, false, kAudioUnitScope_Global, 1, src, noErr, IFxAU::eDirectFastProc },
    { "no fast proc", false, false, kAudioUnitScope_Input, 0, src, noErr, IFxAU::eDirectNoFastProc },
    { "format fails", true, true, kAudioUnitScope_Input, 0, src, kAudioUnitErr_InvalidProperty, IFxAU::eNotConnected },
    { "disconnect", true, false, kAudioUnitScope_Input, 0, nullptr, noErr, IFxAU::eNotConnected },
    { "output scope", true, false, kAudioUnitScope_Output, 0, src, kAudioUnitErr_InvalidProperty, IFxAU::eNotConnected },
    { "bus 2", true, false, kAudioUnitScope_Input, 2, src, kAudioUnitErr_InvalidProperty, IFxAU::eNotConnected },
  };
  for (const Case& c : cases)
  {
    Open();
    s_upstreamHasFastProc = c.fastProc;
    s_upstreamFormatFails = c.formatFails;
    s_upstream = Upstream();
    // The unit pulls the source's output 1 into input c.dest.
    const AudioUnitConnection conn = { c.source, 1, c.dest };
    EXPECT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, c.scope, 0, &conn, sizeof(conn)), c.expected)
      << c.what;
    // Bus 2 does not exist, so its case checks input 0 instead.
    EXPECT_EQ(mPlug->GetInputConnection(c.dest < 2 ? (int)c.dest : 0)->mInputType, c.kind) << c.what;
    // Only successful connections to a source are rendered.
    if (c.expected != noErr || !c.source) continue;

    HostBuffers out(2, 16);
    ASSERT_EQ(Render(out.mList, 16, 0.0), noErr) << c.what;
    if (c.dest == 0)
    {
      // Source output 1, channel 0 is 0.5 + 1 + 0 = 1.5, and channel 1 is 2.5.
      EXPECT_EQ(out.Out(0)[15], 1.5f) << c.what;  // the source's output bus 1, channel 0
      EXPECT_EQ(out.Out(1)[15], 2.5f) << c.what;
    }
    EXPECT_EQ(s_upstream.mFastCalls, 1) << c.what;
    s_upstream.mResult = -77;
    // A new time forces a pull, and the source's error comes back unchanged.
    EXPECT_EQ(Render(out.mList, 16, 16.0), -77) << c.what;
  }
  Open();
  const AudioUnitConnection conn = { src, 0, 0 };
  // A size of 8 bytes is less than an AudioUnitConnection, so the record is refused without being
  // read.
  EXPECT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &conn, 8),
            kAudioUnitErr_InvalidPropertyValue);
  CloseComponent(src);
  UnregisterComponent(srcComp);
}

// Uninitialize forgets the formats but keeps the sources the host gave: the next input format, or
// the next Initialize, pulls them again without the host setting them anew.
TEST_F(AURender, SourcesOutliveUninitializeAndArePulledAgain)
{
  // Six combinations: three kinds of source, each restored either by a new input format or by
  // Initialize alone.
  const ComponentDescription desc = { kAudioUnitType_Generator, 0x55707374, 0x546D6672, 0, 0 };
  Component srcComp = RegisterComponent(&desc, UpstreamEntry, 0, "Test: Upstream");
  AudioUnit src = OpenComponent(srcComp);
  ASSERT_NE(src, nullptr);
  enum ESource { kCallback, kFast, kNoFast };
  for (ESource source : { kCallback, kFast, kNoFast })
    for (bool byFormat : { true, false })
    {
      Open();
      RampSource ramp;
      ramp.mBase = 0.25f;
      s_upstream = Upstream();
      s_upstreamHasFastProc = source == kFast;
      s_upstreamFormatFails = false;
      const AudioUnitConnection conn = { src, 0, 0 };
      const OSStatus connected =
        source == kCallback
          ? SetInputCallback(0, RampSource::Callback, &ramp)
          : AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &conn, sizeof(conn));
      ASSERT_EQ(connected, noErr);
      const IFxAU::EAUInputType kind = mPlug->GetInputConnection(0)->mInputType;
      ASSERT_EQ(AudioUnitInitialize(mUnit), noErr);
      HostBuffers out(2, 32);
      ASSERT_EQ(Render(out.mList, 32, 0.0), noErr);
      ASSERT_EQ(AudioUnitUninitialize(mUnit), noErr);
      // Uninitialize shows the input as unconnected without losing which source it was.
      EXPECT_EQ(mPlug->GetInputConnection(0)->mInputType, IFxAU::eNotConnected);
      EXPECT_FALSE(mPlug->IsInChannelConnected(0));

      // A refused format then a good one, or no format at all; then Initialize.
      if (byFormat)
      {
        // A refused format with 0 channels must not bring back the source. The accepted format
        // that follows does.
        EXPECT_EQ(SetFormat(kAudioUnitScope_Input, 0, 0), kAudioUnitErr_InvalidProperty);
        EXPECT_EQ(SetFormat(kAudioUnitScope_Input, 0, 2), noErr);
      }
      ASSERT_EQ(AudioUnitInitialize(mUnit), noErr);
      // The connection kind found before Uninitialize, callback or fast or not fast, is restored.
      EXPECT_EQ(mPlug->GetInputConnection(0)->mInputType, kind) << source << " " << byFormat;
      out.mData.assign(out.mData.size(), 0.0f);
      ASSERT_EQ(Render(out.mList, 32, 32.0), noErr);
      // The ramp gives 0.25 + 1000 + 31 on channel 1 at frame 31. The upstream's output 0, channel
      // 1 gives 0.5 + 0 + 1 = 1.5.
      const float want = source == kCallback ? 1031.25f : 1.5f;  // channel 1, last frame
      EXPECT_EQ(out.Out(1)[31], want) << source << " " << byFormat;
      // Two pulls, one before Uninitialize and one after Initialize, without the host setting the
      // source again.
      EXPECT_EQ(source == kCallback ? ramp.mCalls : s_upstream.mFastCalls, 2) << source << " " << byFormat;
    }
  CloseComponent(src);
  UnregisterComponent(srcComp);
}

// An output bus whose format was refused has no channel to write: its render is refused before
// anything is pulled or notified, and the host's buffers keep what they held.
TEST_F(AURender, ARefusedOutputFormatRefusesTheRender)
{
  RampSource src;
  ASSERT_EQ(SetInputCallback(0, RampSource::Callback, &src), noErr);
  ASSERT_EQ(SetFormat(kAudioUnitScope_Output, 0, 3), kAudioUnitErr_InvalidProperty);
  ASSERT_EQ(SetFormat(kAudioUnitScope_Input, 0, 0), kAudioUnitErr_InvalidProperty);
  // Both formats were refused, so both sides have no channels, yet Initialize succeeds.
  ASSERT_EQ(AudioUnitInitialize(mUnit), noErr);  // no channels on either side
  static int s_notified = 0;
  s_notified = 0;
  // A capture-less lambda converts to a plain function pointer, so the count lives in a static.
  const AURenderCallback notify = [](void*, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32,
                                     AudioBufferList*) -> OSStatus {
    ++s_notified;
    return noErr;
  };
  ASSERT_EQ(AudioUnitAddRenderNotify(mUnit, notify, nullptr), noErr);
  HostBuffers out(2, 32);
  out.mData.assign(out.mData.size(), 7.0f);
  EXPECT_EQ(Render(out.mList, 32), kAudioUnitErr_InvalidPropertyValue);
  // The refused render leaves every sample of the host's 7.0 fill in place.
  for (float v : out.mData) ASSERT_EQ(v, 7.0f);
  EXPECT_EQ(src.mCalls, 0);
  EXPECT_EQ(s_notified, 0);

  ASSERT_EQ(AudioUnitUninitialize(mUnit), noErr);
  ASSERT_EQ(SetFormat(kAudioUnitScope_Output, 0, 2), noErr);
  ASSERT_EQ(AudioUnitInitialize(mUnit), noErr);
  EXPECT_EQ(Render(out.mList, 32, 32.0), noErr);
  EXPECT_EQ(out.Out(1)[31], 1031.0f);
  // One good render calls the notification twice, once before and once after, as Core Audio render
  // notifications are called.
  EXPECT_EQ(s_notified, 2);
}

TEST_F(AURender, MaximumFramesSizesTheScratchOrIsRefused)
{
  ASSERT_EQ(Set<UInt32>(kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, 512), noErr);
  UInt32 frames = 0;
  EXPECT_EQ(Get(kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, &frames), noErr);
  EXPECT_EQ(frames, 512u);
  HostBuffers out(2, 513);
  EXPECT_EQ(Render(out.mList, 513), kAudioUnitErr_InvalidPropertyValue);
  // Zero and the two largest values are refused, and the block size stays at 512.
  for (UInt32 bad : { 0u, 0x7FFFFFFFu, 0xFFFFFFFFu })
  {
    EXPECT_EQ(Set<UInt32>(kAudioUnitProperty_MaximumFramesPerSlice, 0, 0, bad), kAudioUnitErr_InvalidPropertyValue) << bad;
    EXPECT_EQ(mPlug->GetBlockSize(), 512) << bad;
  }
  // Exactly 512 frames render once the refused sets have left the block size alone.
  EXPECT_EQ(Render(out.mList, 512), noErr);
}

// A unit connected to itself, or two units pulling from each other, would pull forever: the
// render that comes back into a unit is answered with an error, which ends the pull.
TEST_F(AURender, ARenderThatComesBackIntoItsUnitIsAnError)
{
  // Connecting the unit to itself is accepted. The loop only shows when a render comes back into
  // the unit.
  const AudioUnitConnection self = { mUnit, 0, 0 };
  ASSERT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &self, sizeof(self)),
            noErr);
  HostBuffers out(2, 16);
  EXPECT_EQ(Render(out.mList, 16, 0.0), kAudioUnitErr_CannotDoInCurrentContext);
  // The second render at a new time fails the same way, so the first failure leaves no render
  // marked as still running.
  EXPECT_EQ(Render(out.mList, 16, 16.0), kAudioUnitErr_CannotDoInCurrentContext) << "and again: nothing stays stuck";

  AudioUnit other = nullptr;
  // A second instance of the same component, used to build a two-unit cycle.
  ASSERT_EQ(OpenAComponent(mComponent, &other), noErr);
  const AudioUnitConnection fromOther = { other, 0, 0 }, fromThis = { mUnit, 0, 0 };
  ASSERT_EQ(AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &fromOther,
                                 sizeof(fromOther)),
            noErr);
  ASSERT_EQ(AudioUnitSetProperty(other, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &fromThis,
                                 sizeof(fromThis)),
            noErr);
  EXPECT_EQ(Render(out.mList, 16, 32.0), kAudioUnitErr_CannotDoInCurrentContext);

  // Broken up, the chain renders again.
  const AudioUnitConnection none = { nullptr, 0, 0 };
  // Disconnecting the other unit's input ends the cycle, so this unit's pull of it returns.
  ASSERT_EQ(AudioUnitSetProperty(other, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &none, sizeof(none)),
            noErr);
  EXPECT_EQ(Render(out.mList, 16, 48.0), noErr);
  CloseComponent(other);
}
