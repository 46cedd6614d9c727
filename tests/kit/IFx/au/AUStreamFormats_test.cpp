// Stream formats by their layout: a format the render writes is taken and renders as the unit's
// own format does; one it cannot write (interleaved, integer, 64-bit, wider frames ...) is refused
// exactly as a format of another id is, and the unit renders right once the host offers a good one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AUFormatTable.h"
#include "AUTestUnit.h"

namespace
{
// What one format set leaves: the answer, the bus as the unit keeps it, the core's inputs and the
// rate; then what two blocks of the ramp on the main input render to.
struct Outcome
{
  OSStatus result = noErr;
  int hostChannels = -1;
  bool busConnected = false;
  std::vector<bool> inputsConnected;
  double rate = 0.0;
  std::vector<float> out;
};

class AUStreamFormats : public AUTestUnit
{
protected:
  // A unit with the main input fed and both sides in the unit's own format of the case's channel
  // count, initialised or not, is offered the case's format at 48 kHz on one scope. A refused
  // format is followed by the unit's own, as a host that negotiates does; then two blocks render.
  Outcome Offer(const auformats::FormatCase& c, UInt32 formatID, AudioUnitScope scope, bool initialised)
  {
    Open();
    Outcome o;
    EXPECT_EQ(SetFormat(kAudioUnitScope_Input, 0, c.channels), noErr);
    EXPECT_EQ(SetFormat(kAudioUnitScope_Output, 0, c.channels), noErr);
    EXPECT_EQ(SetInputCallback(0, RampSource::Callback, &mSource), noErr);
    if (initialised)
    {
      EXPECT_EQ(AudioUnitInitialize(mUnit), noErr);
    }

    AudioStreamBasicDescription f = auformats::MakeFormat(c, 48000.0);
    f.mFormatID = formatID;
    o.result = Set(kAudioUnitProperty_StreamFormat, scope, 0, f);
    const IFxAU::BusChannels* pBus = mPlug->GetBus(scope, 0);
    o.hostChannels = pBus->mNHostChannels;
    o.busConnected = pBus->mConnected;
    for (int ch = 0; ch < mPlug->NInChannels(); ++ch) o.inputsConnected.push_back(mPlug->IsInChannelConnected(ch));
    o.rate = mPlug->GetSampleRate();

    if (o.result != noErr)
    {
      EXPECT_EQ(SetFormat(scope, 0, c.channels, 48000.0), noErr);
    }
    for (int block = 0; block < 2; ++block)
    {
      mSource.mBase = 0.25f + 100.0f * (float)block;
      HostBuffers buffers((int)c.channels, kFrames);
      EXPECT_EQ(Render(buffers.mList, kFrames, block * kFrames), noErr);
      o.out.insert(o.out.end(), buffers.mData.begin(), buffers.mData.end());
    }
    return o;
  }

  static constexpr int kFrames = 64;
  RampSource mSource;
};
}  // namespace

TEST_F(AUStreamFormats, WrittenFormatsRenderAsTheUnitsOwnAndTheRestAreRefusedAsAnyRefusedFormat)
{
  const UInt32 kNotLinearPCM = 0x61616320;  // 'aac '
  for (AudioUnitScope scope : { kAudioUnitScope_Input, kAudioUnitScope_Output, kAudioUnitScope_Global })
    for (bool initialised : { false, true })
      for (const auformats::FormatCase& c : auformats::kFormatCases)
      {
        const auformats::FormatCase& own = auformats::kFormatCases[c.channels == 1 ? 1 : 0];
        const Outcome want = Offer(own, kAudioFormatLinearPCM, scope, initialised);
        const Outcome refused = Offer(c, kNotLinearPCM, scope, initialised);
        const Outcome got = Offer(c, kAudioFormatLinearPCM, scope, initialised);
        const std::string where =
          std::string(c.name) + ", scope " + std::to_string(scope) + (initialised ? ", initialised" : "");

        if (c.written)
        {
          EXPECT_EQ(got.result, noErr) << where;
          EXPECT_EQ(got.hostChannels, (int)c.channels) << where;
          EXPECT_EQ(got.inputsConnected, want.inputsConnected) << where;
          EXPECT_EQ(got.rate, 48000.0) << where;
        }
        else
        {
          ASSERT_EQ(refused.result, kAudioUnitErr_InvalidProperty) << where;
          EXPECT_EQ(got.result, kAudioUnitErr_InvalidProperty) << where;
          EXPECT_EQ(got.hostChannels, 0) << where;
          EXPECT_EQ(got.hostChannels, refused.hostChannels) << where;
          EXPECT_EQ(got.busConnected, refused.busConnected) << where;
          EXPECT_EQ(got.inputsConnected, refused.inputsConnected) << where;
          EXPECT_EQ(got.rate, refused.rate) << where;
        }
        ASSERT_EQ(got.out.size(), want.out.size()) << where;
        EXPECT_TRUE(got.out == want.out) << where << ": the output differs from the unit's own format's";
      }
}
