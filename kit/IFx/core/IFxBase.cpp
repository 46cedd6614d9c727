// IFxBase: construction, channel layouts and connections, the sample-buffer path.

#include "IFxBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "IFxCheck.h"
#include "IFxDebug.h"

namespace
{
// Chooses how ProcessChunks hands the core's double output to the host: kOutputDouble leaves it in
// the slots (host doubles written in place, or scratch), kOutputFloatReplace narrows it over the
// host's float buffer, and kOutputFloatAccumulate adds it to what that float buffer already holds.
enum EOutputMode { kOutputDouble, kOutputFloatReplace, kOutputFloatAccumulate };

// Host and scratch buffers never overlap: scratch is the core's own memory. Each conversion also
// has a copy in 256-bit registers, which the loader picks where the processor has them; the values
// are the same.
// Not under ThreadSanitizer, whose run-time is not yet up when the loader runs the resolver.
#if defined(__SANITIZE_THREAD__)
#define KV_CONVERSION
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KV_CONVERSION
#endif
#endif
#ifndef KV_CONVERSION
#define KV_CONVERSION __attribute__((target_clones("avx2", "default")))
#endif

// Widens n floats into dest. ProcessChunks calls it once per sub-block for each connected float
// input, so n never exceeds the block size and dest is always a channel's scratch.
KV_CONVERSION void ConvertToDouble(double* __restrict dest, const float* __restrict src, int n)
{
  for (int s = 0; s < n; ++s) dest[s] = (double)src[s];
}

// Narrows each double sample to the nearest float, overwriting dest.
KV_CONVERSION void ConvertToFloat(float* __restrict dest, const double* __restrict src, int n)
{
  for (int s = 0; s < n; ++s) dest[s] = (float)src[s];
}

// Adds each narrowed sample to what dest already holds: 0.25f in dest plus 0.5 from src leaves
// 0.75f. The host's earlier contents are kept, so dest must already hold valid samples.
KV_CONVERSION void AccumulateToFloat(float* __restrict dest, const double* __restrict src, int n)
{
  for (int s = 0; s < n; ++s) dest[s] += (float)src[s];
}
}  // namespace

// channelIOStr lists "in-out" pairs separated by spaces. "1-1 2-2" gives two ChannelIO entries,
// and the core is sized at the largest count of each side taken separately: 2 inputs and 2 outputs
// here.
IFxBase::IFxBase(int nParams, const char* channelIOStr, int nPresets, const char* effectName,
                 const char* productName, const char* mfrName, int vendorVersion, int uniqueID,
                 int mfrID, int latency, bool /*plugDoesMidi*/, bool plugDoesChunks, bool plugIsInst)
  : mUniqueID(uniqueID), mMfrID(mfrID), mVersion(vendorVersion), mStateChunks(plugDoesChunks),
    mIsInst(plugIsInst), mLatency(latency)
{
  Trace(TRACELOC, "%s", CurrentTime());

  for (int i = 0; i < nParams; ++i) mParams.Add(new IParam);

  for (int i = 0; i < nPresets; ++i)
  {
    IPreset* pPreset = new IPreset;
    // Presets are named from one: the preset at index 0 becomes "- 1 -".
    snprintf(pPreset->mName, sizeof(pPreset->mName), "- %d -", i + 1);
    mPresets.Add(pPreset);
  }

  KIT_strlcpy(mEffectName, effectName, sizeof(mEffectName));
  KIT_strlcpy(mProductName, productName, sizeof(mProductName));
  KIT_strlcpy(mMfrName, mfrName, sizeof(mMfrName));

  int nInputs = 0, nOutputs = 0;
  // Each pass reads the pair at the start of the string, then steps past the next space. When
  // strstr finds no space it returns null and the loop ends. A null channelIOStr gives no layouts
  // and no channels.
  while (channelIOStr)
  {
    int nIn = 0, nOut = 0;
    IFX_CHECK(sscanf(channelIOStr, "%d-%d", &nIn, &nOut) == 2, "kit/IFx/IFxBase", 73);
    nInputs = std::max(nInputs, nIn);
    nOutputs = std::max(nOutputs, nOut);
    mChannelIO.Add(new ChannelIO(nIn, nOut));
    channelIOStr = strstr(channelIOStr, " ");
    if (channelIOStr) ++channelIOStr;
  }

  // One pointer slot per channel; these arrays are what ProcessDoubleReplacing receives. Each
  // channel keeps the address of its own slot (mSrc, mDest), so it can be repointed at host memory
  // or scratch without going through the array. The slots stay null until a block size is set.
  mInData.Resize(nInputs);
  mOutData.Resize(nOutputs);
  double** ppInData = mInData.Get();
  for (int i = 0; i < nInputs; ++i)
  {
    InChannel* pInChannel = new InChannel;
    pInChannel->mSrc = ppInData + i;
    *pInChannel->mSrc = nullptr;
    mInChannels.Add(pInChannel);
  }
  double** ppOutData = mOutData.Get();
  for (int i = 0; i < nOutputs; ++i)
  {
    OutChannel* pOutChannel = new OutChannel;
    pOutChannel->mDest = ppOutData + i;
    *pOutChannel->mDest = nullptr;
    mOutChannels.Add(pOutChannel);
  }
}

IFxBase::~IFxBase()
{
  delete mGraphics;
  mGraphics = nullptr;
  mParams.Empty(true);
  mPresets.Empty(true);
  mInChannels.Empty(true);
  mOutChannels.Empty(true);
  mChannelIO.Empty(true);
}

// Takes the instance mutex and does nothing else here; the same holds for OnParamChange and
// OnActivate.
void IFxBase::Reset()
{
  KIT_MutexScope lock(&mMutex);
}

void IFxBase::OnParamChange(int /*paramIdx*/)
{
  KIT_MutexScope lock(&mMutex);
}

void IFxBase::OnActivate(bool /*active*/)
{
  KIT_MutexScope lock(&mMutex);
}

// Copies input i to output i for each paired channel and zeroes the outputs beyond the inputs.
// With 1 in and 2 out, output 0 gets input 0 and output 1 gets silence. memmove allows the two
// buffers to overlap, and the copy is skipped when both slots hold the same pointer.
void IFxBase::ProcessDoubleReplacing(double** inputs, double** outputs, int nFrames)
{
  const int nIn = NInChannels(), nOut = NOutChannels();
  int i = 0;
  for (; i < nIn && i < nOut; ++i)
    if (outputs[i] != inputs[i]) memmove(outputs[i], inputs[i], (size_t)nFrames * sizeof(double));
  for (; i < nOut; ++i) memset(outputs[i], 0, (size_t)nFrames * sizeof(double));
}

void IFxBase::ProcessMidiMsg(IMidiMsg* pMsg)
{
  SendMidiMsg(pMsg);
}

// Gives no name: it writes an empty string and answers false.
bool IFxBase::MidiNoteName(int /*noteNumber*/, char* noteName)
{
  *noteName = 0;
  return false;
}

bool IFxBase::SerializeState(ByteChunk* pChunk)
{
  return SerializeParams(pChunk);
}

int IFxBase::UnserializeState(ByteChunk* pChunk, int startPos)
{
  return UnserializeParams(pChunk, startPos);
}

// Every channel's scratch is resized. If any buffer fails to reach the new size, all of them are
// resized back to the old size. Either way the scratch is zeroed and every slot not on host memory
// is pointed at it again, since a resize may move the memory.
void IFxBase::SetBlockSize(int blockSize)
{
  if (blockSize == mBlockSize) return;
  // Zero, negative and absurd sizes are refused; the old size and buffers stay.
  if (blockSize <= 0 || blockSize > kMaxBlockSize) return;

  const int nIn = NInChannels(), nOut = NOutChannels();
  bool ok = true;
  for (int i = 0; i < nIn; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    pIn->mScratchBuf.Resize(blockSize);
    ok = ok && pIn->mScratchBuf.GetSize() == blockSize;
  }
  for (int i = 0; i < nOut; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    pOut->mScratchBuf.Resize(blockSize);
    ok = ok && pOut->mScratchBuf.GetSize() == blockSize;
  }
  // The size the scratch ends up holding, used for the zeroing below.
  const int size = ok ? blockSize : mBlockSize;
  for (int i = 0; i < nIn; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    if (!ok) pIn->mScratchBuf.Resize(size);
    if (pIn->mScratchBuf.GetSize()) memset(pIn->mScratchBuf.Get(), 0, (size_t)size * sizeof(double));
    // A slot never keeps pointing at a scratch block that moved.
    if (!pIn->mConnected || !(pIn->mHostFloat || pIn->mHostDouble)) *pIn->mSrc = pIn->mScratchBuf.Get();
  }
  for (int i = 0; i < nOut; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    if (!ok) pOut->mScratchBuf.Resize(size);
    if (pOut->mScratchBuf.GetSize()) memset(pOut->mScratchBuf.Get(), 0, (size_t)size * sizeof(double));
    if (!pOut->mConnected || !pOut->mHostDouble) *pOut->mDest = pOut->mScratchBuf.Get();
  }
  // mBlockSize changes only when every resize succeeded, so ProcessChunks never writes a sub-block
  // larger than any scratch buffer.
  if (ok) mBlockSize = blockSize;
}

int IFxBase::GetEffectVersion(bool decimal) const
{
  return decimal ? GetDecimalVersion(mVersion) : mVersion;
}

void IFxBase::GetEffectVersionStr(char* str) const
{
  GetVersionStr(mVersion, str);
}

int IFxBase::GetHostVersion(bool decimal)
{
  GetHost();
  return decimal ? GetDecimalVersion(mHostVersion) : mHostVersion;
}

void IFxBase::GetHostVersionStr(char* str) const
{
  GetVersionStr(mHostVersion, str);
}

void IFxBase::SetHost(const char* host, int version)
{
  mHost = LookUpHost(host);
  mHostVersion = version;
}

// At 48000 Hz and 120 beats per minute this gives 48000 * 60 / 120 = 24000 samples. A tempo of 0
// or below gives 0 rather than a division.
double IFxBase::GetSamplesPerBeat()
{
  const double tempo = GetTempo();
  return tempo > 0.0 ? mSampleRate * 60.0 / tempo : 0.0;
}

bool IFxBase::IsInChannelConnected(int chIdx) const
{
  const InChannel* pIn = mInChannels.Get(chIdx);
  // A channel that Get does not return counts as unconnected.
  return pIn && pIn->mConnected;
}

bool IFxBase::IsOutChannelConnected(int chIdx) const
{
  const OutChannel* pOut = mOutChannels.Get(chIdx);
  return pOut && pOut->mConnected;
}

// A negative count matches any layout on its side. With layouts 1-1 and 2-2, LegalIO(2, -1) is
// true and LegalIO(1, 2) is false.
bool IFxBase::LegalIO(int nIn, int nOut) const
{
  for (int i = 0; i < mChannelIO.GetSize(); ++i)
  {
    const ChannelIO* pIO = mChannelIO.Get(i);
    if ((nIn < 0 || nIn == pIO->mIn) && (nOut < 0 || nOut == pIO->mOut)) return true;
  }
  return false;
}

void IFxBase::GetChannelIO(int idx, int* pNIn, int* pNOut) const
{
  const ChannelIO* pIO = mChannelIO.Get(idx);
  *pNIn = pIO ? pIO->mIn : 0;
  *pNOut = pIO ? pIO->mOut : 0;
}

// The range is clipped to the existing channels, and idx + n is summed in 64 bits so it cannot
// overflow. Disconnecting zeroes the scratch only of a channel that was connected, drops its host
// pointers and points its slot at the scratch. Connecting only sets the flag; the buffers come
// from AttachInputBuffers.
void IFxBase::SetInputChannelConnections(int idx, int n, bool connected)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NInChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    if (!connected && pIn->mConnected && pIn->mScratchBuf.GetSize())
    {
      // The channel's scratch held its last converted input; an unconnected channel reads silence.
      memset(pIn->mScratchBuf.Get(), 0, (size_t)pIn->mScratchBuf.GetSize() * sizeof(double));
    }
    pIn->mConnected = connected;
    if (!connected)
    {
      pIn->mHostFloat = nullptr;
      pIn->mHostDouble = nullptr;
      *pIn->mSrc = pIn->mScratchBuf.Get();
    }
  }
}

// Unlike the inputs, a disconnected output's scratch is not zeroed; its slot just returns to the
// scratch.
void IFxBase::SetOutputChannelConnections(int idx, int n, bool connected)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NOutChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    pOut->mConnected = connected;
    if (!connected)
    {
      pOut->mFDest = nullptr;
      pOut->mHostDouble = nullptr;
      *pOut->mDest = pOut->mScratchBuf.Get();
    }
  }
}

// Host buffers are taken in order by the connected channels of the range only. The float inputs are
// converted when the block is processed, in sub-blocks that fit the scratch buffers.
void IFxBase::AttachInputBuffers(int idx, int n, float** ppData, int /*nFrames*/)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NInChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    if (!pIn->mConnected) continue;
    const float* pHost = ppData ? *ppData++ : nullptr;
    // A float input's slot points at scratch, because the host floats are converted into it
    // sub-block by sub-block in ProcessChunks. A null host buffer zeroes the scratch instead, so
    // the channel reads silence.
    pIn->mHostFloat = pHost;
    pIn->mHostDouble = nullptr;
    *pIn->mSrc = pIn->mScratchBuf.Get();
    if (!pHost && pIn->mScratchBuf.GetSize())
      memset(pIn->mScratchBuf.Get(), 0, (size_t)pIn->mScratchBuf.GetSize() * sizeof(double));
  }
}

void IFxBase::AttachInputBuffers(int idx, int n, double** ppData, int /*nFrames*/)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NInChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    if (!pIn->mConnected) continue;
    const double* pHost = ppData ? *ppData++ : nullptr;
    pIn->mHostFloat = nullptr;
    pIn->mHostDouble = pHost;
    // Host doubles need no conversion: the slot points straight at them.
    if (pHost)
    {
      *pIn->mSrc = (double*)pHost;
    }
    else
    {
      *pIn->mSrc = pIn->mScratchBuf.Get();
      if (pIn->mScratchBuf.GetSize())
        memset(pIn->mScratchBuf.Get(), 0, (size_t)pIn->mScratchBuf.GetSize() * sizeof(double));
    }
  }
}

void IFxBase::AttachOutputBuffers(int idx, int n, float** ppData)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NOutChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    if (!pOut->mConnected) continue;
    *pOut->mDest = pOut->mScratchBuf.Get();
    pOut->mFDest = ppData ? *ppData++ : nullptr;
    pOut->mHostDouble = nullptr;
  }
}

void IFxBase::AttachOutputBuffers(int idx, int n, double** ppData)
{
  const int iEnd = (int)std::min<int64_t>((int64_t)idx + n, NOutChannels());
  for (int i = std::max(idx, 0); i < iEnd; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    if (!pOut->mConnected) continue;
    double* pHost = ppData ? *ppData++ : nullptr;
    pOut->mFDest = nullptr;
    pOut->mHostDouble = pHost;
    *pOut->mDest = pHost ? pHost : pOut->mScratchBuf.Get();
  }
}

void IFxBase::ProcessBuffers(double /*sampleType*/, int nFrames)
{
  ProcessChunks(nFrames, kOutputDouble);
}

void IFxBase::ProcessBuffers(float /*sampleType*/, int nFrames)
{
  ProcessChunks(nFrames, kOutputFloatReplace);
}

void IFxBase::ProcessBuffersAccumulating(float /*sampleType*/, int nFrames)
{
  ProcessChunks(nFrames, kOutputFloatAccumulate);
}

// Bypass runs the same chunked path as ProcessBuffers with float replacement, but copies inputs to
// outputs instead of processing.
void IFxBase::PassBuffersThrough(float /*sampleType*/, int nFrames)
{
  ProcessChunks(nFrames, kOutputFloatReplace, true);
}

// Each output carries its own input; an output whose input is not connected carries the first
// input, so that a mono input is heard on every output (and silence when nothing is connected,
// whose scratch reads zeros). The processing's state is left as it is.
void IFxBase::PassThrough(int nFrames)
{
  double** inputs = mInData.Get();
  double** outputs = mOutData.Get();
  const int nIn = NInChannels(), nOut = NOutChannels();
  for (int i = 0; i < nOut; ++i)
  {
    // With 1 input and 2 outputs, output 1 has no input 1 and takes input 0. With no inputs at
    // all, src is 0, which is not below nIn, so the output is zeroed.
    const int src = (i < nIn && IsInChannelConnected(i)) ? i : 0;
    if (src >= nIn) memset(outputs[i], 0, (size_t)nFrames * sizeof(double));
    else if (outputs[i] != inputs[src]) memmove(outputs[i], inputs[src], (size_t)nFrames * sizeof(double));
  }
}

// Points every slot at the memory of the sub-block starting at offset: host doubles directly,
// everything else at the channel's scratch. Float inputs are converted into the scratch here.
void IFxBase::PointSlotsAt(int offset)
{
  const int nIn = NInChannels(), nOut = NOutChannels();
  for (int i = 0; i < nIn; ++i)
  {
    InChannel* pIn = mInChannels.Get(i);
    // The offset walks through the host doubles one sub-block at a time. The scratch always starts
    // again at its beginning, because it holds only one block.
    if (pIn->mConnected && pIn->mHostDouble) *pIn->mSrc = (double*)pIn->mHostDouble + offset;
    else *pIn->mSrc = pIn->mScratchBuf.Get();
  }
  for (int i = 0; i < nOut; ++i)
  {
    OutChannel* pOut = mOutChannels.Get(i);
    if (pOut->mConnected && pOut->mHostDouble) *pOut->mDest = pOut->mHostDouble + offset;
    else *pOut->mDest = pOut->mScratchBuf.Get();
  }
}

// nFrames is split into sub-blocks of at most mBlockSize: 1000 frames at a block of 512 run as
// 512, then 488. Each sub-block points the slots, converts the float inputs, processes or passes
// through, then writes the host floats at the same offset. Double output skips that last step,
// since its slots already are host memory or scratch.
void IFxBase::ProcessChunks(int nFrames, int outputMode, bool bypassed)
{
  if (nFrames <= 0) return;
  const int nIn = NInChannels(), nOut = NOutChannels();
  const int blockSize = mBlockSize;
  if (blockSize <= 0)
  {
    // Nothing to process into before a block size is set: the host hears silence.
    for (int i = 0; i < nOut; ++i)
    {
      OutChannel* pOut = mOutChannels.Get(i);
      if (!pOut->mConnected) continue;
      // In accumulate mode nothing is written here, so the host's float buffers keep what they
      // held.
      if (outputMode == kOutputFloatReplace && pOut->mFDest) memset(pOut->mFDest, 0, (size_t)nFrames * sizeof(float));
      if (outputMode == kOutputDouble && pOut->mHostDouble) memset(pOut->mHostDouble, 0, (size_t)nFrames * sizeof(double));
    }
    return;
  }

  for (int offset = 0; offset < nFrames; offset += blockSize)
  {
    const int n = std::min(blockSize, nFrames - offset);
    PointSlotsAt(offset);
    for (int i = 0; i < nIn; ++i)
    {
      InChannel* pIn = mInChannels.Get(i);
      if (!pIn->mConnected || !pIn->mHostFloat) continue;
      // The channel has a host float buffer and no host double, so PointSlotsAt has just aimed
      // this slot at the channel's scratch.
      ConvertToDouble(*pIn->mSrc, pIn->mHostFloat + offset, n);
    }

    if (bypassed) PassThrough(n);
    else ProcessDoubleReplacing(mInData.Get(), mOutData.Get(), n);

    if (outputMode == kOutputDouble) continue;
    for (int i = 0; i < nOut; ++i)
    {
      OutChannel* pOut = mOutChannels.Get(i);
      if (!pOut->mConnected || !pOut->mFDest) continue;
      if (outputMode == kOutputFloatAccumulate) AccumulateToFloat(pOut->mFDest + offset, *pOut->mDest, n);
      else ConvertToFloat(pOut->mFDest + offset, *pOut->mDest, n);
    }
  }
}

void IFxBase::LimitToStereoIO()
{
  const int nIn = NInChannels(), nOut = NOutChannels();
  // Inputs beyond the first two are disconnected, which also zeroes their scratch so they read
  // silence.
  if (nIn > 2) SetInputChannelConnections(2, nIn - 2, false);
  if (nOut > 2) SetOutputChannelConnections(2, nOut - 2, true);
}
