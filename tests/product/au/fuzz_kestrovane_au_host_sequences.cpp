// libFuzzer target: sequences of host calls on the product's Audio Unit build in process, as hosts
// make them around the audio: Initialize and Uninitialize, stream formats on every bus and scope,
// render callbacks (writing into the unit's memory, lending the host's own, failing), connections
// to source units with and without a fast render procedure and to one whose format cannot be read,
// MaximumFramesPerSlice, bypass, Reset, sample rates, parameters, presets and the class-info state,
// and renders through the entry and the fast procedure with buffer lists of every shape. A stream
// format the render cannot write (AUFormatTable.h), set on a bus or read from a source being
// connected, must be refused and leave the bus with no channels. After every render:
//   - a render that answers success wrote every buffer the host passed in that call (each is
//     filled with a sentinel first) and gave memory to those passed without; one that fails wrote
//     none of them;
//   - every buffer, buffer list and render callback's loan is made afresh, exactly as large as the
//     call says, and freed when its call is over: a stale pointer or an over-read is the
//     sanitizer's;
//   - the output is finite when every input since the last reset was finite and below +20 dB over
//     full scale;
//   - after a reset (Reset, bypass, a new sample rate or MaximumFramesPerSlice), as long as only
//     renders follow, the output is bit for bit that of a new unit given the same formats, inputs,
//     state, bypass and audio.
//
// Input encoding, one operation after another (FuzzInput: zeros past the end):
//   op % 16: 0 Initialize   1 Uninitialize
//            2 stream format [where: b % 3 input, output, global; b / 3 % 3 element][channels b % 6]
//              [rate: b < 240 from the table (0: the unit's own), else a double][kind: b % 8 == 7 not
//              lpcm; b % 8 == 6 the unwritten format b / 8 (its own channels); else the unit's own]
//            3 render callback [bus b % 3][mode: b % 4 none, writes, lends its memory, fails]
//            4 connection [bus b % 3][source: b % 4 none, fast, entry only, unreadable]
//              [source output bus b % 3][source channels b % 5 + 1; b / 5 % 4 == 3: the source
//              offers the unwritten format b / 20][source rate as for formats]
//              (an unwritten format: a row of AUFormatTable.h that the render cannot write)
//            5 MaximumFramesPerSlice [u16 % 8193]   6 bypass [b & 1]   7 Reset
//            8 class info [b % 3: get, set the last got, set it with the state bytes changed
//              [u16 position][byte]]
//            9 parameter [id b % 18][value: b < 200 from a table, else a float]
//           10 preset [b]   11 sample rate [as for formats]
//           12-15 render [how: bit 0 fast procedure, bit 1 bus 1, bits 2-3 time (next, the
//              same, NaN, not valid), bit 4 one buffer short, bit 5 Reset first][u16 frames % 8193]
//              [buffers b % 6][no memory: a bit per buffer], then the audio (hostseq::ReadHostAudio,
//              four channels)
// The first byte chooses how the unit starts: bit 0 set, as hosts set a unit up (512 frames, two
// channels in and out, the host's render callback on the main bus, initialised); else as opened.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <AudioToolbox/testkit.h>
#include <CoreFoundation/testkit.h>
#include <CoreServices/CoreServices.h>
#include <Foundation/testkit.h>

#include "AUFormatTable.h"
#include "BundleFolder.h"
#include "FuzzInput.h"
#include "HostSequenceFuzz.h"
#include "Kestrovane.h"

namespace
{
using hostseq::HostAudio;

constexpr int kMaxOps = 48;
constexpr UInt32 kMaxFrames = 8192;
constexpr int kMaxBuffers = 5;
constexpr int kMaxReferences = 4;  // new units made for the reset check, per input

const double kRates[] = { 0.0,     8000.0,   11025.0,  16000.0,  22050.0,  32000.0,  44100.0,
                          48000.0, 88200.0,  96000.0,  176400.0, 192000.0, 352800.0, 384000.0 };
const float kParamValues[] = { 0.0f,   1.0f,   -20.0f, 4.0f,   100.0f, 0.5f,  -40.0f, 3.0f,
                               1e30f,  -1e30f, 2.0f,   10.0f,  -0.5f,  std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

void Fail(const char* what)
{
  fprintf(stderr, "host-sequence check failed: %s\n", what);
  abort();
}

// 32-bit float, packed, non-interleaved: the format hosts offer (or, not lpcm, one the unit refuses).
AudioStreamBasicDescription FloatFormat(double rate, UInt32 nChannels, bool lpcm = true)
{
  AudioStreamBasicDescription f = {};
  f.mSampleRate = rate;
  f.mFormatID = lpcm ? kAudioFormatLinearPCM : 0x61616320;  // 'aac '
  f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
  f.mBytesPerPacket = f.mBytesPerFrame = 4;
  f.mFramesPerPacket = 1;
  f.mChannelsPerFrame = nChannels;
  f.mBitsPerChannel = 32;
  return f;
}

// The rows of the format table that the render cannot write, for the host and its sources to offer.
const auformats::FormatCase& UnwrittenFormat(uint8_t choice)
{
  static const std::vector<const auformats::FormatCase*> sUnwritten = [] {
    std::vector<const auformats::FormatCase*> v;
    for (const auformats::FormatCase& c : auformats::kFormatCases)
      if (!c.written) v.push_back(&c);
    return v;
  }();
  return *sUnwritten[choice % sUnwritten.size()];
}

// The audio of the render in progress: render callbacks and source units serve channel
// (2 x bus + k) % 4 of it, bus being the unit's input bus (callbacks) or the source's output bus.
const HostAudio* sAudio = nullptr;

void Serve(int channelBase, UInt32 nFrames, AudioBuffer& b, int k)
{
  float* p = (float*)b.mData;
  const UInt32 n = std::min<UInt32>(nFrames, b.mDataByteSize / sizeof(float));
  const double* src = sAudio && (int)nFrames <= sAudio->nFrames ? sAudio->Channel((channelBase + k) % 4) : nullptr;
  for (UInt32 i = 0; i < n; ++i) p[i] = src ? (float)src[i] : 0.0f;
}

// A host's render callback on one input bus of one unit.
struct Feed
{
  enum EMode { kNone, kWrites, kLends, kFails };
  EMode mode = kNone;
  int channelBase = 0;
  // What it lends: made afresh at each call, the loan before freed then (the unit re-attaches).
  std::vector<std::unique_ptr<float[]>> loan;
  std::vector<std::vector<float>> lent;  // what the loan held, to see that the unit left it alone

  static OSStatus Callback(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32 nFrames,
                           AudioBufferList* io)
  {
    Feed* f = (Feed*)refCon;
    if (f->mode == kFails) return -10863;  // kAudioUnitErr_CannotDoInCurrentContext
    if (f->mode == kLends)
    {
      f->CheckLoan();
      f->loan.clear();
      f->lent.clear();
    }
    for (UInt32 b = 0; b < io->mNumberBuffers; ++b)
    {
      AudioBuffer& buf = io->mBuffers[b];
      if (f->mode == kLends)
      {
        f->loan.emplace_back(new float[std::max<UInt32>(nFrames, 1)]);
        buf.mData = f->loan.back().get();
        buf.mDataByteSize = nFrames * (UInt32)sizeof(float);
      }
      if (!buf.mData) Fail("a render callback got a buffer without memory");
      Serve(f->channelBase, nFrames, buf, (int)b);
      if (f->mode == kLends) f->lent.emplace_back((float*)buf.mData, (float*)buf.mData + nFrames);
    }
    return noErr;
  }

  void CheckLoan() const
  {
    for (size_t b = 0; b < loan.size(); ++b)
      if (!lent[b].empty() && memcmp(loan[b].get(), lent[b].data(), lent[b].size() * sizeof(float)) != 0)
        Fail("the unit wrote into input memory a render callback lent it");
  }
};

// A source unit the unit under test connects to: it serves the audio from memory of its own, a
// block per buffer of each of its output buses.
struct Source
{
  static constexpr int kBuses = 3;
  bool fast = true;        // offers a fast render procedure
  bool readable = true;    // its format can be read
  UInt32 nChannels = 2;
  double rate = 44100.0;
  const auformats::FormatCase* unwritten = nullptr;  // offers this format instead of the unit's own
  std::vector<float> memory = std::vector<float>((size_t)kBuses * kMaxBuffers * kMaxFrames);

  static OSStatus Render(void* storage, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32 bus, UInt32 nFrames,
                         AudioBufferList* io)
  {
    Source* s = (Source*)storage;
    if (nFrames > kMaxFrames || bus >= (UInt32)kBuses) return kAudioUnitErr_TooManyFramesToProcess;
    for (UInt32 b = 0; b < io->mNumberBuffers && b < (UInt32)kMaxBuffers; ++b)
    {
      AudioBuffer& buf = io->mBuffers[b];
      if (!buf.mData)
      {
        buf.mData = s->memory.data() + ((size_t)bus * kMaxBuffers + b) * kMaxFrames;
        buf.mDataByteSize = nFrames * (UInt32)sizeof(float);
      }
      Serve(2 * (int)bus, nFrames, buf, (int)b);
    }
    return noErr;
  }

  static ComponentResult Entry(ComponentParameters* cp, void* storage)
  {
    Source* s = (Source*)storage;
    switch (cp->what)
    {
      case kComponentOpenSelect:
      case kComponentCloseSelect: return noErr;
      case kAudioUnitGetPropertySelect:
      {
        const AudioUnitPropertyID id = ComponentParamAt<AudioUnitPropertyID>(cp, 1);
        void* data = ComponentParamAt<void*>(cp, 4);
        UInt32* pSize = ComponentParamAt<UInt32*>(cp, 5);
        if (id == kAudioUnitProperty_StreamFormat && s->readable && pSize && *pSize >= sizeof(AudioStreamBasicDescription))
        {
          const AudioStreamBasicDescription f =
            s->unwritten ? auformats::MakeFormat(*s->unwritten, s->rate) : FloatFormat(s->rate, s->nChannels);
          memcpy(data, &f, sizeof(f));
          *pSize = sizeof(f);
          return noErr;
        }
        if (id == kAudioUnitProperty_FastDispatch && s->fast && pSize && *pSize >= sizeof(void*))
        {
          *(AudioUnitRenderProc*)data = Render;
          *pSize = sizeof(void*);
          return noErr;
        }
        return kAudioUnitErr_InvalidProperty;
      }
      case kAudioUnitRenderSelect:
        return Render(storage, ComponentParamAt<AudioUnitRenderActionFlags*>(cp, 1), ComponentParamAt<const AudioTimeStamp*>(cp, 2),
                      ComponentParamAt<UInt32>(cp, 3), ComponentParamAt<UInt32>(cp, 4), ComponentParamAt<AudioBufferList*>(cp, 5));
      default: return badComponentSelector;
    }
  }
};

Component sComponent = nullptr, sSourceComponent = nullptr;

// One Kestrovane unit as a host holds it, with the feeds of its input buses.
struct Unit
{
  AudioUnit unit = OpenComponent(sComponent);
  IFxAU* plug = (IFxAU*)GetComponentInstanceStorage(unit);
  Feed feeds[3];

  Unit()
  {
    if (!unit || !plug) Fail("the unit does not open");
  }
  ~Unit() { CloseComponent(unit); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  template <class T>
  OSStatus Set(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const T& value)
  {
    return AudioUnitSetProperty(unit, id, scope, element, &value, sizeof(T));
  }
  OSStatus Format(AudioUnitScope scope, AudioUnitElement element, UInt32 nChannels, double rate, bool lpcm = true)
  {
    return Set(kAudioUnitProperty_StreamFormat, scope, element, FloatFormat(rate, nChannels, lpcm));
  }
  OSStatus SetFeed(AudioUnitElement bus, Feed::EMode mode)
  {
    Feed* f = bus < 3 ? &feeds[bus] : nullptr;
    if (f)
    {
      f->mode = mode;
      f->channelBase = 2 * (int)bus;
    }
    const AURenderCallbackStruct cb = { mode == Feed::kNone ? nullptr : Feed::Callback, f };
    return Set(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, bus, cb);
  }
};

// What the host passes to one render and what came back.
struct RenderCall
{
  bool fast = false;
  UInt32 bus = 0, nFrames = 0, nBuffers = 2;
  uint8_t noMemory = 0;  // a bit per buffer
  int shortBuffer = -1;  // a buffer whose declared size is one frame short, or none
  AudioTimeStamp ts = {};
};

struct RenderResult
{
  OSStatus result = noErr;
  std::vector<std::vector<float>> out;
};

RenderResult Render(Unit& u, const RenderCall& call)
{
  RenderResult rr;
  const UInt32 n = call.nFrames;
  // The list and every buffer on the heap, exactly as large as declared.
  std::unique_ptr<uint8_t[]> listBytes(new uint8_t[offsetof(AudioBufferList, mBuffers) + call.nBuffers * sizeof(AudioBuffer)]);
  AudioBufferList* list = (AudioBufferList*)listBytes.get();
  list->mNumberBuffers = call.nBuffers;
  std::vector<std::unique_ptr<float[]>> memory;
  for (UInt32 b = 0; b < call.nBuffers; ++b)
  {
    const UInt32 frames = (int)b == call.shortBuffer && n > 0 ? n - 1 : n;
    memory.emplace_back(new float[std::max<UInt32>(frames, 1)]);
    std::fill(memory.back().get(), memory.back().get() + frames, hostseq::Sentinel<float>());
    const bool withMemory = !((call.noMemory >> b) & 1);
    list->mBuffers[b] = { 1, frames * (UInt32)sizeof(float), withMemory ? memory.back().get() : nullptr };
  }
  AudioUnitRenderActionFlags flags = 0;
  if (call.fast)
  {
    AudioUnitRenderProc proc = nullptr;
    UInt32 size = sizeof(proc);
    if (AudioUnitGetProperty(u.unit, kAudioUnitProperty_FastDispatch, kAudioUnitScope_Global, kAudioUnitRenderSelect, &proc,
                             &size) != noErr || !proc)
      Fail("no fast render procedure");
    rr.result = proc(GetComponentInstanceStorage(u.unit), &flags, &call.ts, call.bus, n, list);
  }
  else
  {
    rr.result = AudioUnitRender(u.unit, &flags, &call.ts, call.bus, n, list);
  }
  if (flags != 0) Fail("the host's action flags were written");

  for (UInt32 b = 0; b < call.nBuffers; ++b)
  {
    const AudioBuffer& buf = list->mBuffers[b];
    const bool withMemory = !((call.noMemory >> b) & 1);
    const UInt32 frames = (int)b == call.shortBuffer && n > 0 ? n - 1 : n;
    if (rr.result != noErr)
    {
      // Refused: the host's buffers as they were.
      if (buf.mData != (withMemory ? memory[b].get() : nullptr)) Fail("a refused render changed a buffer's memory");
      for (UInt32 i = 0; i < frames; ++i)
        if (!hostseq::IsSentinel(memory[b][i])) Fail("a refused render wrote into a buffer");
      continue;
    }
    if (!buf.mData || buf.mDataByteSize < n * sizeof(float)) Fail("a buffer came back without room for the block");
    if (withMemory && buf.mData != memory[b].get()) Fail("a buffer the host gave memory came back with other memory");
    const float* p = (const float*)buf.mData;
    for (UInt32 i = 0; i < n; ++i)
      if (hostseq::IsSentinel(p[i])) Fail("a buffer the host passed was left unwritten");
    rr.out.emplace_back(p, p + n);
  }
  return rr;
}

class Harness
{
public:
  explicit Harness(FuzzInput& in) : mIn(in) {}

  void Run()
  {
    const long cfLive = CFTestLiveObjectCount();
    {
      mUnit.reset(new Unit);
      mPlug = mUnit->plug;
      if (mIn.Byte() & 1) HostSetUp();
      for (int i = 0; i < kMaxOps && !mIn.Empty(); ++i) Op(mIn.Byte());
      mReference.reset();
      mUnit.reset();
    }
    if (mClassInfo) CFRelease(mClassInfo);
    mClassInfo = nullptr;
    AUEventRecorderClear();
    FoundationTestKit::DrainImplicitPool();
    if (CFTestLiveObjectCount() != cfLive) Fail("CoreFoundation objects left behind");
  }

private:
  void HostSetUp()
  {
    mUnit->Set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, (UInt32)512);
    mUnit->Format(kAudioUnitScope_Input, 0, 2, 44100.0);
    mUnit->SetFeed(0, Feed::kWrites);
    mUnit->Format(kAudioUnitScope_Output, 0, 2, 44100.0);
    AudioUnitInitialize(mUnit->unit);
  }

  void Reset()
  {
    mReference.reset();
    mClean = true;
    mTainted = false;
    mRenders = 0;
  }
  // A change of the signal path's state, or (after renders) of what feeds it: the instance need
  // not sound as a new one from here on.
  void Unclean()
  {
    mReference.reset();
    mClean = false;
  }
  // A change of how the unit is connected, which leaves the signal path as it is.
  void Rewired()
  {
    if (mRenders > 0) Unclean();
  }

  double PickRate()
  {
    const uint8_t b = mIn.Byte();
    return b < 240 ? kRates[b % (sizeof(kRates) / sizeof(kRates[0]))] : mIn.Double();
  }

  // A call that may set the rate: a new rate resets the signal path.
  template <class F>
  void MayChangeRate(F call)
  {
    const double before = mPlug->GetSampleRate();
    call();
    if (mPlug->GetSampleRate() != before) Reset();
    else Rewired();
  }

  void Op(uint8_t op)
  {
    switch (op % 16)
    {
      case 0:
        AudioUnitInitialize(mUnit->unit);
        Unclean();  // the parameters are applied again
        break;
      case 1:
        AudioUnitUninitialize(mUnit->unit);
        Rewired();
        break;
      case 2:
      {
        const uint8_t where = mIn.Byte();
        const AudioUnitScope scope = where % 3 == 0 ? kAudioUnitScope_Input : where % 3 == 1 ? kAudioUnitScope_Output : kAudioUnitScope_Global;
        const UInt32 channels = mIn.Byte() % 6;
        const double rate = PickRate();
        const uint8_t kind = mIn.Byte();
        const AudioUnitElement element = (where / 3) % 3;
        if (kind % 8 == 6)
        {
          const AudioStreamBasicDescription f = auformats::MakeFormat(UnwrittenFormat(kind / 8), rate);
          MayChangeRate([&] { CheckRefused(mUnit->Set(kAudioUnitProperty_StreamFormat, scope, element, f), scope, element); });
        }
        else
        {
          MayChangeRate([&] { mUnit->Format(scope, element, channels, rate, kind % 8 != 7); });
        }
        break;
      }
      case 3:
      {
        const uint8_t bus = mIn.Byte() % 3;
        const Feed::EMode mode = (Feed::EMode)(mIn.Byte() % 4);
        mUnit->SetFeed(bus, mode);
        if (bus < 2) mChannelBase[bus] = 2 * bus;
        Rewired();
        break;
      }
      case 4: Connect(); break;
      case 5:
        if (mUnit->Set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, (UInt32)(mIn.U16() % (kMaxFrames + 1))) == noErr)
          Reset();
        break;
      case 6:
        mUnit->Set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, (UInt32)(mIn.Byte() & 1));
        Reset();
        break;
      case 7:
        AudioUnitReset(mUnit->unit, kAudioUnitScope_Global, 0);
        Reset();
        break;
      case 8: ClassInfo(mIn.Byte()); break;
      case 9:
      {
        const AudioUnitParameterID id = mIn.Byte() % 18;
        const uint8_t b = mIn.Byte();
        const float v = b < 200 ? kParamValues[b % (sizeof(kParamValues) / sizeof(kParamValues[0]))] : mIn.Float();
        AudioUnitSetParameter(mUnit->unit, id, kAudioUnitScope_Global, 0, v, 0);
        Unclean();
        break;
      }
      case 10:
      {
        const AUPreset preset = { (SInt32)mIn.Byte() - 2, nullptr };
        mUnit->Set(kAudioUnitProperty_CurrentPreset, kAudioUnitScope_Global, 0, preset);
        Unclean();
        break;
      }
      case 11:
        if (mUnit->Set(kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, PickRate()) == noErr) Reset();
        break;
      default: RenderOp(); break;
    }
  }

  void Connect()
  {
    const uint8_t bus = mIn.Byte() % 3;
    const uint8_t kind = mIn.Byte() % 4;
    const UInt32 sourceBus = mIn.Byte() % 3;
    Source& s = mSources[kind % 3];
    s.fast = kind == 1;
    s.readable = kind != 3;
    const uint8_t channels = mIn.Byte();
    s.nChannels = channels % 5 + 1;
    s.unwritten = channels / 5 % 4 == 3 ? &UnwrittenFormat(channels / 20) : nullptr;
    s.rate = PickRate();
    AudioUnit source = nullptr;
    if (kind != 0)
    {
      source = OpenComponent(sSourceComponent);
      SetComponentInstanceStorage(source, (Handle)&s);
      mSourceUnits.emplace_back(new SourceUnit(source));
    }
    const AudioUnitConnection conn = { source, sourceBus, bus };
    MayChangeRate([&] {
      const OSStatus r = mUnit->Set(kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, conn);
      if (source && s.readable && s.unwritten) CheckRefused(r, kAudioUnitScope_Input, bus);
    });
    if (bus < 2) mChannelBase[bus] = 2 * (int)sourceBus;
  }

  // A format the render cannot write was offered for a bus: refused, the bus left with no channels.
  void CheckRefused(OSStatus r, AudioUnitScope scope, AudioUnitElement element)
  {
    if (r != kAudioUnitErr_InvalidProperty) Fail("a format the render cannot write was not refused");
    const IFxAU::BusChannels* pBus = mPlug->GetBus(scope, element);
    if (pBus && pBus->mNHostChannels != 0) Fail("a refused format left the bus with channels");
  }

  void ClassInfo(uint8_t b)
  {
    if (b % 3 == 0 || !mClassInfo)
    {
      if (mClassInfo) CFRelease(mClassInfo);
      mClassInfo = nullptr;
      UInt32 size = sizeof(mClassInfo);
      if (AudioUnitGetProperty(mUnit->unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &mClassInfo, &size) != noErr)
        mClassInfo = nullptr;
      return;
    }
    CFPropertyListRef state = CFRetain(mClassInfo);
    if (b % 3 == 2)
    {
      // The state bytes with one of them changed.
      CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
      CFDictionaryApplyFunction((CFDictionaryRef)mClassInfo,
                                [](const void* k, const void* v, void* ctx) { CFDictionarySetValue((CFMutableDictionaryRef)ctx, k, v); },
                                dict);
      CFDataRef data = (CFDataRef)CFDictionaryGetValue(dict, CFSTR("data"));
      std::vector<UInt8> bytes(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data));
      const uint16_t at = mIn.U16();
      const uint8_t v = mIn.Byte();
      if (!bytes.empty()) bytes[at % bytes.size()] = v;
      CFDataRef changed = CFDataCreate(nullptr, bytes.data(), (CFIndex)bytes.size());
      CFDictionarySetValue(dict, CFSTR("data"), changed);
      CFRelease(changed);
      CFRelease(state);
      state = dict;
    }
    mUnit->Set(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state);
    CFRelease(state);
    Unclean();
  }

  // A new unit given what the unit under test has: block size, rate, formats, inputs (fed with the
  // same audio by render callbacks), bypass, state and initialisation; then reset. Null when a new
  // unit cannot be brought there (nothing to compare then).
  std::unique_ptr<Unit> MakeReference()
  {
    std::unique_ptr<Unit> ref(new Unit);
    IFxAU* p = ref->plug;
    ref->Set(kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, (UInt32)mPlug->GetBlockSize());
    ref->Set(kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, mPlug->GetSampleRate());
    for (AudioUnitScope scope : { kAudioUnitScope_Input, kAudioUnitScope_Output })
      for (AudioUnitElement e = 0; mPlug->GetBus(scope, e); ++e)
      {
        const int n = mPlug->GetBus(scope, e)->mNHostChannels;
        if (n >= 0) ref->Format(scope, e, (UInt32)n, 0.0);
      }
    for (int i = 0; i < mPlug->NInputBuses(); ++i)
      if (mPlug->GetInputConnection(i)->mInputType != IFxAU::eNotConnected)
      {
        ref->SetFeed((AudioUnitElement)i, Feed::kWrites);
        ref->feeds[i].channelBase = mChannelBase[i];
      }
    UInt32 bypass = 0, size = sizeof(bypass);
    AudioUnitGetProperty(mUnit->unit, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &bypass, &size);
    ref->Set(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, bypass);
    CFPropertyListRef state = nullptr;
    size = sizeof(state);
    if (AudioUnitGetProperty(mUnit->unit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size) != noErr)
      Fail("no class info");
    const OSStatus loaded = ref->Set(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, state);
    CFRelease(state);
    if (loaded != noErr) Fail("the unit's own class info does not load into a new unit");
    if (mPlug->IsActive() && AudioUnitInitialize(ref->unit) != noErr) return nullptr;
    AudioUnitReset(ref->unit, kAudioUnitScope_Global, 0);

    // Brought there: the same rate, block size, channel counts and sources.
    if (p->GetSampleRate() != mPlug->GetSampleRate() || p->GetBlockSize() != mPlug->GetBlockSize() ||
        p->IsActive() != mPlug->IsActive())
      return nullptr;
    for (AudioUnitScope scope : { kAudioUnitScope_Input, kAudioUnitScope_Output })
      for (AudioUnitElement e = 0; mPlug->GetBus(scope, e); ++e)
        if (p->GetBus(scope, e)->mNHostChannels != mPlug->GetBus(scope, e)->mNHostChannels) return nullptr;
    for (int c = 0; c < mPlug->NInChannels(); ++c)
      if (p->IsInChannelConnected(c) != mPlug->IsInChannelConnected(c)) return nullptr;
    return ref;
  }

  void RenderOp()
  {
    RenderCall call;
    const uint8_t how = mIn.Byte();
    if (how & 32)
    {
      // The host resets the unit first, as at a new start of its transport.
      AudioUnitReset(mUnit->unit, kAudioUnitScope_Global, 0);
      Reset();
    }
    call.fast = how & 1;
    call.bus = (how >> 1) & 1;
    call.nFrames = mIn.U16() % (kMaxFrames + 1);
    call.nBuffers = mIn.Byte() % (kMaxBuffers + 1);
    call.noMemory = mIn.Byte();
    call.shortBuffer = (how & 16) ? 0 : -1;
    call.ts.mFlags = kAudioTimeStampSampleTimeValid;
    switch ((how >> 2) & 3)
    {
      case 0: call.ts.mSampleTime = mTime; break;
      case 1:
        call.ts.mSampleTime = mLastTime;
        // The unit takes the inputs it pulled for this time stamp again, as it must; when that
        // pull came before the reset (a bypass change keeps it), a new unit, which pulls this
        // render's audio, is no measure.
        if (mRenders == 0) Unclean();
        break;
      case 2: call.ts.mSampleTime = std::numeric_limits<double>::quiet_NaN(); break;
      default: call.ts.mFlags = 0; break;
    }
    const HostAudio audio = hostseq::ReadHostAudio(mIn, 4, (int)call.nFrames, (uint64_t)mTime);
    sAudio = &audio;
    mTainted = mTainted || !audio.tame;

    const RenderResult got = Render(*mUnit, call);
    if (got.result == noErr)
    {
      mLastTime = call.ts.mSampleTime;
      if (((how >> 2) & 3) == 0) mTime += call.nFrames;
      if (!mTainted)
        for (const auto& ch : got.out)
          for (float v : ch)
            if (!std::isfinite(v)) Fail("output not finite for finite input below +20 dB");
      Compare(call, got);
      ++mRenders;
    }
    sAudio = nullptr;
  }

  // While only renders followed the last reset: the same render on a new unit, the same output.
  void Compare(const RenderCall& call, const RenderResult& got)
  {
    if (!mClean || call.nFrames == 0) return;
    if (!mReference)
    {
      if (mRenders > 0 || mReferencesMade >= kMaxReferences) return;
      ++mReferencesMade;
      mReference = MakeReference();
      if (!mReference)
      {
        mClean = false;
        return;
      }
    }
    RenderCall same = call;
    same.fast = false;
    const RenderResult want = Render(*mReference, same);
    if (want.result != noErr) Fail("a render a new unit refuses");
    for (size_t b = 0; b < got.out.size(); ++b)
      if (memcmp(got.out[b].data(), want.out[b].data(), got.out[b].size() * sizeof(float)) != 0)
        Fail("after a reset, the output differs from a new unit's");
  }

  FuzzInput& mIn;
  std::unique_ptr<Unit> mUnit, mReference;
  IFxAU* mPlug = nullptr;
  Source mSources[3];
  struct SourceUnit
  {
    AudioUnit unit;
    explicit SourceUnit(AudioUnit u) : unit(u) {}
    ~SourceUnit() { CloseComponent(unit); }
  };
  std::vector<std::unique_ptr<SourceUnit>> mSourceUnits;
  int mChannelBase[2] = { 0, 2 };  // what feeds each input bus: channel 2 x (the bus, or the source's bus)
  CFPropertyListRef mClassInfo = nullptr;
  bool mClean = false;
  bool mTainted = false;
  int mRenders = 0;  // renders since the last reset
  int mReferencesMade = 0;
  double mTime = 0.0, mLastTime = 0.0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool sRegistered = [] {
    RegisterBundleFolder(KV_KESTROVANE_AU_BUNDLE);
    static const ComponentDescription desc = { kAudioUnitType_Effect, PLUG_UNIQUE_ID, PLUG_MFR_ID, 0, 0 };
    sComponent = RegisterComponent(&desc, IFxAU::IFxAUEntry, 0, "Kestrovane: host sequences");
    static const ComponentDescription sourceDesc = { kAudioUnitType_Generator, 0x53726365 /* 'Srce' */, 0x546D6672, 0, 0 };
    sSourceComponent = RegisterComponent(&sourceDesc, Source::Entry, 0, "Host sequences: source");
    return true;
  }();
  (void)sRegistered;
  FuzzInput in(data, size);
  Harness(in).Run();
  return 0;
}
