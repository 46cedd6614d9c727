// libFuzzer target: sequences of host calls on the product's VST build in process, as hosts make
// them around the audio: sample rates from 8 kHz to 384 kHz, block sizes from 0 to 8192 changing
// between calls, suspend and resume, speaker arrangements, programs, chunks, parameters (NaN and
// out of range among them), and process, processReplacing and processDoubleReplacing with audio
// of every kind. After every process call:
//   - a replacing call wrote every sample of every output buffer the host passed (each is filled
//     with a sentinel first), and the host's input buffers are as they were;
//   - every buffer and pointer array is made afresh for the call, exactly as large as the call
//     says, and the previous call's are freed: a stale pointer or an over-read is the sanitizer's;
//   - the output is finite when every input since the last reset was finite and below +20 dB over
//     full scale;
//   - after a reset (suspend, a new sample rate or block size), and as long as only audio and
//     speaker arrangements follow, the output is bit for bit that of a new instance given the same
//     rate, block size, arrangement, parameters and audio.
//
// Input encoding, one operation after another (FuzzInput: zeros past the end):
//   op % 12: 0 rate [b: b < 208 a rate of the table, else u32, 8000 + u32 % 376001 Hz]
//            1 block size [u16 % 8193]   2 suspend/resume [b & 1]
//            3 arrangement [which: bit 0 input given, bit 1 output][int8 inputs][int8 outputs]
//            4 program [b: b < 250 b % 40, else u32]
//            5 setParameter [index: b % 20 - 2][value: b < 200 from a table, else a float]
//            6 chunk [b: b % 4: get program, get bank, set the last got (bit 2: as a bank),
//              set it with one byte changed [u16 position][byte] (bit 2: as a bank)]
//            7 effOpen   8-11 process [call: (b & 3) % 3 accumulate, replacing, double; bit 2 in
//              place; bit 3 suspended and resumed first][u16 frames % 8193] then the audio
//              (hostseq::ReadHostAudio, four channels)

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "BundleFolder.h"
#include "FakeVstHost.h"
#include "FuzzInput.h"
#include "HostSequenceFuzz.h"
#include "HostedVstPlug.h"
#include "Kestrovane.h"

namespace
{
using hostseq::FreshBuffers;
using hostseq::HostAudio;

constexpr int kMaxOps = 48;
constexpr int kMaxFrames = 8192;
constexpr int kMaxReferences = 4;  // new instances made for the reset check, per input

const float kRates[] = { 8000.0f,  11025.0f, 16000.0f,  22050.0f,  32000.0f,  44100.0f, 48000.0f,
                         88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f };
const float kParamValues[] = { 0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.1f, -0.5f, 1.5f, 1e30f, -1e30f,
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min() };

enum ECall { kAccumulate, kReplacing, kDouble };

void Fail(const char* what)
{
  fprintf(stderr, "host-sequence check failed: %s\n", what);
  abort();
}

// One plug-in instance as the host holds it.
struct Instance
{
  Kestrovane* plug = nullptr;
  AEffect* effect = nullptr;

  explicit Instance(FakeVstHost& host)
  {
    plug = MakeHostedVstPlug<Kestrovane>(host);
    effect = plug->GetAEffect();
    Dispatch(effOpen);
  }
  ~Instance() { Dispatch(effClose); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  VstIntPtr Dispatch(VstInt32 op, VstInt32 idx = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
  {
    return effect->dispatcher(effect, op, idx, value, ptr, opt);
  }
  void Arrange(const VstSpeakerArrangement* pIn, const VstSpeakerArrangement* pOut)
  {
    Dispatch(effSetSpeakerArrangement, 0, (VstIntPtr)pIn, (void*)pOut);
  }
};

// What one process call did to the host's output buffers, as doubles.
struct Outputs
{
  std::vector<std::vector<double>> channels;
};

// One process call with buffers of its own, checked for what it wrote. nIn and nOut are the
// channels the host has (its arrangement): it hands over that many buffers.
Outputs Process(Instance& inst, ECall call, bool inPlace, int nIn, int nOut, const HostAudio& audio)
{
  const int n = audio.nFrames;
  const int nAliased = inPlace ? std::min(nIn, nOut) : 0;
  Outputs result;
  result.channels.resize((size_t)nOut);
  auto run = [&](auto sample) {
    using T = decltype(sample);
    FreshBuffers<T> in(nIn, n), out(nOut, n);
    for (int c = 0; c < nIn; ++c)
      for (int i = 0; i < n; ++i) in[c][i] = (T)audio.Channel(c)[i];
    // Accumulating adds to what the host's buffers hold: a pattern of its own, the same everywhere.
    for (int c = 0; c < nOut; ++c)
      for (int i = 0; i < n; ++i) out[c][i] = call == kAccumulate ? (T)(0.125 * (i % 5)) : hostseq::Sentinel<T>();
    for (int c = 0; c < nAliased; ++c) out.Pointers()[c] = in[c];
    if constexpr (sizeof(T) == 8) inst.effect->processDoubleReplacing(inst.effect, in.Pointers(), out.Pointers(), n);
    else if (call == kAccumulate) inst.effect->process(inst.effect, in.Pointers(), out.Pointers(), n);
    else inst.effect->processReplacing(inst.effect, in.Pointers(), out.Pointers(), n);

    for (int c = nAliased; c < nIn; ++c)
      for (int i = 0; i < n; ++i)
      {
        const T given = (T)audio.Channel(c)[i];
        if (memcmp(&in[c][i], &given, sizeof(T)) != 0) Fail("an input buffer was written");
      }
    for (int c = 0; c < nOut; ++c)
    {
      const T* p = out.Pointers()[c];
      for (int i = 0; i < n; ++i)
        if (hostseq::IsSentinel(p[i])) Fail("an output buffer the host passed was left unwritten");
      result.channels[(size_t)c].assign(p, p + n);
    }
  };
  if (call == kDouble) run(0.0);
  else run(0.0f);
  return result;
}

class Harness
{
public:
  explicit Harness(FuzzInput& in) : mIn(in) {}

  void Run()
  {
    mInst.reset(new Instance(mHost));
    Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(effSetBlockSize, 0, 512);
    Dispatch(effMainsChanged, 0, 1);
    for (int i = 0; i < kMaxOps && !mIn.Empty(); ++i) Op(mIn.Byte());
    mReference.reset();
    mInst.reset();
    mHost.Clear();
  }

private:
  VstIntPtr Dispatch(VstInt32 op, VstInt32 idx = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
  {
    return mInst->Dispatch(op, idx, value, ptr, opt);
  }

  // A reset of the signal path: from here on the instance must sound as a new one would.
  void Reset()
  {
    mReference.reset();
    mClean = true;
    mTainted = false;
  }
  // A change after which the instance need not sound as a new one given its settings.
  void Unclean()
  {
    mReference.reset();
    mClean = false;
  }

  void Op(uint8_t op)
  {
    switch (op % 12)
    {
      case 0:
      {
        const uint8_t b = mIn.Byte();
        const float rate = b < 208 ? kRates[b % (sizeof(kRates) / sizeof(kRates[0]))] : 8000.0f + (float)(mIn.U32() % 376001);
        Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        Reset();
        break;
      }
      case 1:
        Dispatch(effSetBlockSize, 0, mIn.U16() % (kMaxFrames + 1));
        Reset();
        break;
      case 2:
      {
        const bool on = mIn.Byte() & 1;
        Dispatch(effMainsChanged, 0, on ? 1 : 0);
        if (!on) Reset();
        break;
      }
      case 3: Arrange(); break;
      case 4:
      {
        const uint8_t b = mIn.Byte();
        Dispatch(effSetProgram, 0, b < 250 ? b % 40 : (VstIntPtr)(int32_t)mIn.U32());
        Unclean();
        break;
      }
      case 5:
      {
        const VstInt32 idx = (VstInt32)(mIn.Byte() % 20) - 2;
        const uint8_t b = mIn.Byte();
        const float v = b < 200 ? kParamValues[b % (sizeof(kParamValues) / sizeof(kParamValues[0]))] : mIn.Float();
        mInst->effect->setParameter(mInst->effect, idx, v);
        const float got = mInst->effect->getParameter(mInst->effect, idx);
        if (!(got >= 0.0f && got <= 1.0f)) Fail("a parameter outside [0, 1]");
        if (idx >= 0 && idx < mInst->plug->NParams() && !std::isnan(v)) Unclean();
        break;
      }
      case 6: Chunk(mIn.Byte()); break;
      case 7:
        Dispatch(effOpen);
        Unclean();
        break;
      default: ProcessOp(); break;
    }
  }

  void Arrange()
  {
    const uint8_t which = mIn.Byte();
    VstSpeakerArrangement in = {}, out = {};
    in.numChannels = (int8_t)mIn.Byte();
    out.numChannels = (int8_t)mIn.Byte();
    const VstSpeakerArrangement* pIn = (which & 1) ? &in : nullptr;
    const VstSpeakerArrangement* pOut = (which & 2) ? &out : nullptr;
    mInst->Arrange(pIn, pOut);
    if (mReference) mReference->Arrange(pIn, pOut);
    // The host's own channel counts: what it hands over buffers for.
    if (pIn) mNIn = std::max(0, std::min((int)in.numChannels, mInst->plug->NInChannels()));
    if (pOut) mNOut = std::max(0, std::min((int)out.numChannels, mInst->plug->NOutChannels()));
  }

  void Chunk(uint8_t b)
  {
    switch (b % 4)
    {
      case 0:
      case 1:
      {
        void* pData = nullptr;
        const VstIntPtr n = Dispatch(effGetChunk, b % 4 == 0 ? 1 : 0, 0, &pData);
        if (n < 0 || (n > 0 && !pData)) Fail("a chunk without data");
        if (n > 0) mChunk.assign((const uint8_t*)pData, (const uint8_t*)pData + n);
        break;
      }
      default:
      {
        std::vector<uint8_t> chunk = mChunk;
        if (b % 4 == 3 && !chunk.empty())
        {
          const uint16_t at = mIn.U16();
          chunk[at % chunk.size()] = mIn.Byte();
        }
        if (chunk.empty()) chunk.push_back(0);
        Dispatch(effSetChunk, (b & 4) ? 0 : 1, (VstIntPtr)chunk.size(), chunk.data());
        Unclean();
        break;
      }
    }
  }

  // A new instance given what the instance under test has: rate, block size, arrangement and
  // parameters, then reset.
  std::unique_ptr<Instance> MakeReference()
  {
    std::unique_ptr<Instance> ref(new Instance(mHost));
    Kestrovane* plug = mInst->plug;
    ref->Dispatch(effSetSampleRate, 0, 0, nullptr, (float)plug->GetSampleRate());
    ref->Dispatch(effSetBlockSize, 0, plug->GetBlockSize());
    if (ref->plug->GetSampleRate() != plug->GetSampleRate() || ref->plug->GetBlockSize() != plug->GetBlockSize())
      Fail("a rate or block size a new instance does not take");
    VstSpeakerArrangement in = {}, out = {};
    for (int c = 0; c < plug->NInChannels(); ++c) in.numChannels += plug->IsInChannelConnected(c) ? 1 : 0;
    for (int c = 0; c < plug->NOutChannels(); ++c) out.numChannels += plug->IsOutChannelConnected(c) ? 1 : 0;
    ref->Arrange(&in, &out);
    ByteChunk state;
    plug->SerializeParams(&state);
    if (ref->plug->UnserializeParams(&state, 0) < 0) Fail("the parameters do not load into a new instance");
    ref->Dispatch(effMainsChanged, 0, 0);
    ref->Dispatch(effMainsChanged, 0, 1);
    return ref;
  }

  void ProcessOp()
  {
    const uint8_t how = mIn.Byte();
    const ECall call = (ECall)((how & 3) % 3);
    const bool inPlace = how & 4;
    if (how & 8)
    {
      // The host stops and starts again first, as at a new start of its transport.
      Dispatch(effMainsChanged, 0, 0);
      Dispatch(effMainsChanged, 0, 1);
      Reset();
    }
    const int nFrames = mIn.U16() % (kMaxFrames + 1);
    const HostAudio audio = hostseq::ReadHostAudio(mIn, 4, nFrames, mFrame);
    mFrame += (uint64_t)nFrames;
    mTainted = mTainted || !audio.tame;

    const Outputs got = Process(*mInst, call, inPlace, mNIn, mNOut, audio);
    if (!mTainted)
      for (const auto& ch : got.channels)
        for (double v : ch)
          if (!std::isfinite(v)) Fail("output not finite for finite input below +20 dB");

    if (!mClean || nFrames == 0) return;
    if (!mReference)
    {
      if (mReferencesMade >= kMaxReferences) return;
      ++mReferencesMade;
      mReference = MakeReference();
    }
    const Outputs want = Process(*mReference, call, inPlace, mNIn, mNOut, audio);
    for (size_t c = 0; c < got.channels.size(); ++c)
      if (memcmp(got.channels[c].data(), want.channels[c].data(), got.channels[c].size() * sizeof(double)) != 0)
        Fail("after a reset, the output differs from a new instance's");
  }

  FuzzInput& mIn;
  FakeVstHost mHost;
  std::unique_ptr<Instance> mInst, mReference;
  int mNIn = 4, mNOut = 2;  // the host's channels: every one the plug-in offers, until it arranges others
  bool mClean = false;      // only audio and arrangements since the last reset
  bool mTainted = false;    // audio that was not finite or over +20 dB since the last reset
  int mReferencesMade = 0;
  uint64_t mFrame = 0;
  std::vector<uint8_t> mChunk;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool sBundle = [] {
    RegisterBundleFolder(KV_KESTROVANE_VST_BUNDLE);
    return true;
  }();
  (void)sBundle;
  FuzzInput in(data, size);
  Harness(in).Run();
  return 0;
}
