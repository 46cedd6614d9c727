// The bundle's output level as a host hears it at every sample rate: the same with "Oversample" on
// as off, and never a value that a float holds as a subnormal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "FakeVstHost.h"
#include "Kestrovane.h"
#include "VstModule.h"

namespace
{
constexpr int kBlock = 512;
const double kTwoPi = 6.283185307179586;

class KestrovaneVSTLevels : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mModule.Loaded()) << mModule.Error(); }

  // An instance at a sample rate with all four inputs, set up as a host does, with parameters in
  // plain values (the host sends them normalised); a suspend and resume then settles the smoothed
  // ones, which would otherwise glide there for seconds.
  AEffect* Open(double rate, const std::vector<std::pair<int, double>>& params)
  {
    AEffect* e = mModule.Create(FakeVstHost::Callback);
    if (!e) return nullptr;
    mHost.Adopt(e);
    Dispatch(e, effOpen);
    Dispatch(e, effSetSampleRate, 0, 0, nullptr, (float)rate);
    Dispatch(e, effSetBlockSize, 0, kBlock);
    VstSpeakerArrangement arr;
    memset(&arr, 0, sizeof(arr));
    arr.numChannels = 4;
    Dispatch(e, effSetSpeakerArrangement, 0, (VstIntPtr)&arr, nullptr);
    Dispatch(e, effMainsChanged, 0, 1);
    for (const auto& [idx, value] : params) e->setParameter(e, idx, (float)mNormaliser.GetParam(idx)->GetNormalized(value));
    Dispatch(e, effMainsChanged, 0, 0);
    Dispatch(e, effMainsChanged, 0, 1);
    return e;
  }

  void Close(AEffect* e)
  {
    mModule.Forget(e);
    Dispatch(e, effClose);
  }

  // The RMS level in dB of output 0 over the second half of 0.6 s of a sine at -12 dBFS peak on the
  // main pair and, keyed, on the sidechain pair too.
  double OutputLevel(double rate, double freq, bool oversample, bool keyed)
  {
    std::vector<std::pair<int, double>> params = { { Kestrovane::kOversample, oversample ? 1.0 : 0.0 } };
    if (keyed)
      params.insert(params.end(), { { Kestrovane::kSidechain, 1.0 }, { Kestrovane::kThreshold, -30.0 }, { Kestrovane::kRatio, 4.0 } });
    AEffect* e = Open(rate, params);
    if (!e) return NAN;
    const int nFrames = (int)(0.6 * rate);
    std::vector<std::vector<float>> in(4, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock));
    float* ins[4] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
    float* outs[2] = { out[0].data(), out[1].data() };
    double sum = 0.0;
    int counted = 0;
    for (int start = 0; start < nFrames; start += kBlock)
    {
      for (int s = 0; s < kBlock; ++s)
      {
        const float x = (float)(0.25 * std::sin(kTwoPi * freq * (start + s) / rate));
        in[0][(size_t)s] = in[1][(size_t)s] = x;
        in[2][(size_t)s] = in[3][(size_t)s] = keyed ? x : 0.0f;
      }
      e->processReplacing(e, ins, outs, kBlock);
      for (int s = 0; s < kBlock; ++s)
        if (start + s >= nFrames / 2 && start + s < nFrames)
        {
          sum += (double)out[0][(size_t)s] * out[0][(size_t)s];
          ++counted;
        }
    }
    Close(e);
    return 10.0 * std::log10(sum / counted);
  }

  FakeVstHost mHost;
  VstModule mModule{ KV_KESTROVANE_VST };
  Kestrovane mNormaliser{ IFxInstanceInfo() };  // the parameters' plain values to normalised ones
};

// The rates a host may run at; "band" is the highest frequency the level holds to within 1 dB.
// Up to 48 kHz that is a quarter of the rate. Above it the oversampling filters keep the fixed
// 24 kHz corners every rate from 44.1 kHz up has always had, which take the top off a wider band
// (1 dB near 14 kHz, 3 dB near 19 kHz).
struct RateCase
{
  double rate, band;
};
const RateCase kRates[] = {
  { 8000, 2000 },    { 11025, 2756.25 }, { 16000, 4000 },  { 22050, 5512.5 },  { 32000, 8000 },   { 44100, 11025 },
  { 48000, 12000 },  { 88200, 12000 },   { 96000, 12000 }, { 176400, 12000 }, { 192000, 12000 }, { 384000, 12000 },
};
}  // namespace

// Without compression the level with "Oversample" on is the level with it off, within 1 dB, from
// 100 Hz to the top of the band at every rate: at the rates below 44.1 kHz the zero-stuffing's
// images pass fixed corners and fold back onto the signal (-14 dB at 8 kHz, +2 dB at 32 kHz).
TEST_F(KestrovaneVSTLevels, OversamplingKeepsTheLevelAtEveryRate)
{
  for (const RateCase& r : kRates)
    for (double freq : { 100.0, 440.0, r.band / 2.0, r.band })
    {
      const double off = OutputLevel(r.rate, freq, false, false), on = OutputLevel(r.rate, freq, true, false);
      EXPECT_NEAR(on, off, 1.0) << r.rate << " Hz, a sine of " << freq << " Hz";
      EXPECT_NEAR(off, -15.05, 0.1) << r.rate << " Hz, a sine of " << freq << " Hz: no compression, no level change";
    }
}

// A sidechain key is zero-stuffed without the audio path's input low-pass: the detector's own
// low-passes take out its images. Left at their fixed corners below 32 kHz they passed them, and
// with "Oversample" on the detector read the key hotter, from 1.3 dB at 22.05 kHz to 6 dB at 8 kHz.
TEST_F(KestrovaneVSTLevels, OversamplingKeepsTheSidechainsKeyAtEveryRate)
{
  for (const RateCase& r : kRates)
  {
    const double off = OutputLevel(r.rate, 440.0, false, true), on = OutputLevel(r.rate, 440.0, true, true);
    EXPECT_NEAR(on, off, 1.0) << r.rate << " Hz";
    EXPECT_LT(off, -15.05 - 6.0) << r.rate << " Hz: the key compresses";
  }
}

// Neither a subnormal input (as a float) nor the start of a decaying tail reaches the host as a
// value a float holds as a subnormal: through the float, double and accumulating calls, with
// "Oversample" off and on. Without the flush the subnormal input passes straight through, and the
// oversampled path's tail gives a handful per channel.
TEST_F(KestrovaneVSTLevels, NoOutputIsSubnormalAsAFloat)
{
  enum ECall { kFloat, kDouble, kAccumulate };
  for (int os : { 0, 1 })
    for (ECall call : { kFloat, kDouble, kAccumulate })
    {
      SCOPED_TRACE(testing::Message() << "oversample " << os << ", call " << call);
      AEffect* e = Open(44100.0, { { Kestrovane::kOversample, (double)os } });
      ASSERT_NE(e, nullptr);
      int tiny = 0, loud = 0;
      std::vector<std::vector<float>> fin(4, std::vector<float>(kBlock)), fout(2, std::vector<float>(kBlock));
      std::vector<std::vector<double>> din(4, std::vector<double>(kBlock)), dout(2, std::vector<double>(kBlock));
      for (int b = 0; b < 12; ++b)
      {
        // Two blocks of subnormal floats, four of a sine, then silence.
        for (int c = 0; c < 2; ++c)
          for (int s = 0; s < kBlock; ++s)
          {
            const double x = b < 2 ? (c ? -1e-41 : 1e-41) : b < 6 ? 0.5 * std::sin(0.05 * (b * kBlock + s) + c) : 0.0;
            fin[(size_t)c][(size_t)s] = (float)x;
            din[(size_t)c][(size_t)s] = (double)(float)x;
          }
        float* fins[4] = { fin[0].data(), fin[1].data(), fin[2].data(), fin[3].data() };
        float* fouts[2] = { fout[0].data(), fout[1].data() };
        double* dins[4] = { din[0].data(), din[1].data(), din[2].data(), din[3].data() };
        double* douts[2] = { dout[0].data(), dout[1].data() };
        for (auto& o : fout) std::fill(o.begin(), o.end(), 0.0f);
        if (call == kFloat) e->processReplacing(e, fins, fouts, kBlock);
        else if (call == kAccumulate) e->process(e, fins, fouts, kBlock);
        else e->processDoubleReplacing(e, dins, douts, kBlock);
        for (int c = 0; c < 2; ++c)
          for (int s = 0; s < kBlock; ++s)
          {
            const double y = call == kDouble ? dout[(size_t)c][(size_t)s] : fout[(size_t)c][(size_t)s];
            tiny += y != 0.0 && std::fabs(y) < FLT_MIN;
            loud += std::fabs(y) > 0.1;
          }
      }
      Close(e);
      EXPECT_EQ(tiny, 0);
      EXPECT_GT(loud, 0);
    }
}
