#pragma once
// What the host-sequence fuzz targets share: the audio a host feeds, read from the fuzz input, and
// host buffers made afresh for every call, filled with a sentinel that no processing gives.
//
// A host's buffers live for one call: each call gets new ones, exactly as many and as long as the
// call says, and the previous call's are freed, so that a write through a pointer kept from an
// earlier call is a heap-use-after-free under AddressSanitizer, and a read past a buffer or a
// pointer array a heap-buffer-overflow.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzInput.h"

namespace hostseq
{
// Quiet NaNs with a payload of their own: "not written". A finite output never equals them, and a
// NaN from the processing would break the finite check first.
constexpr uint32_t kSentinelBits32 = 0x7FC5A5A5u;
constexpr uint64_t kSentinelBits64 = 0x7FF8A5A5A5A5A5A5ull;

inline bool IsSentinel(float v)
{
  uint32_t b;
  memcpy(&b, &v, sizeof b);
  return b == kSentinelBits32;
}
inline bool IsSentinel(double v)
{
  uint64_t b;
  memcpy(&b, &v, sizeof b);
  return b == kSentinelBits64;
}
template <class T>
T Sentinel()
{
  T v;
  if constexpr (sizeof(T) == 4) memcpy(&v, &kSentinelBits32, 4);
  else memcpy(&v, &kSentinelBits64, 8);
  return v;
}

// One block of a host's audio, channel after channel. Each channel has a kind and a level: silence,
// a sine, noise, a constant, clicks, subnormal values; up to just below +20 dB over full scale.
// Now and then a block is wild (far over full scale, infinite or NaN), which the plug-in must
// survive but need not turn into finite output.
struct HostAudio
{
  int nChannels = 0, nFrames = 0;
  std::vector<double> samples;  // every value a float, so float and double calls hear the same
  bool tame = true;             // finite, and below +20 dB over full scale

  const double* Channel(int c) const { return samples.data() + (size_t)c * (size_t)nFrames; }
};

inline HostAudio ReadHostAudio(FuzzInput& in, int nChannels, int nFrames, uint64_t startFrame)
{
  // Amplitudes from silence to just below +20 dB (10.0).
  static const double kLevels[] = { 0.0, 1e-6, 0.003, 0.05, 0.25, 0.5, 0.9, 1.0, 2.0, 4.0, 9.99 };
  HostAudio a;
  a.nChannels = nChannels;
  a.nFrames = nFrames;
  a.samples.assign((size_t)nChannels * (size_t)nFrames, 0.0);
  uint32_t noise = in.Byte() * 2654435761u + 1u;
  for (int c = 0; c < nChannels; ++c)
  {
    const uint8_t spec = in.Byte();
    const double level = kLevels[(spec >> 4) % (sizeof(kLevels) / sizeof(kLevels[0]))];
    const double w = 0.001 + 0.4 * in.Byte() / 255.0;  // radians a frame
    double* out = a.samples.data() + (size_t)c * (size_t)nFrames;
    for (int i = 0; i < nFrames; ++i)
    {
      const double t = (double)(startFrame + (uint64_t)i);
      double x = 0.0;
      switch (spec % 8)
      {
        case 0: x = 0.0; break;
        case 1:
        case 2: x = level * std::sin(w * t); break;
        case 3:
          noise = noise * 1664525u + 1013904223u;
          x = level * ((noise >> 8) / 8388608.0 - 1.0);
          break;
        case 4: x = level; break;
        case 5: x = ((uint64_t)t % 97 == 0) ? level : 0.0; break;
        case 6: x = ((uint64_t)t & 1) ? 1e-41 : -1e-43; break;  // subnormal as a float
        default:
        {
          static const float kWild[] = { 1e20f, -3e38f, INFINITY, -INFINITY, NAN };
          x = kWild[(spec >> 3) % 5];
          break;
        }
      }
      out[i] = (double)(float)x;
    }
    if (spec % 8 == 7) a.tame = false;
  }
  return a;
}

// Planar host buffers of one call, each exactly nFrames long, and the array of their pointers,
// exactly as long as there are buffers.
template <class T>
struct FreshBuffers
{
  FreshBuffers(int nBuffers, int nFrames) : mFrames(nFrames), mPointers(new T*[(size_t)nBuffers])
  {
    for (int c = 0; c < nBuffers; ++c)
    {
      mData.emplace_back(new T[(size_t)nFrames]);
      mPointers[(size_t)c] = mData.back().get();
    }
  }
  int Size() const { return (int)mData.size(); }
  T* operator[](int c) const { return mData[(size_t)c].get(); }
  T** Pointers() const { return mPointers.get(); }
  void Fill(int c, T v) const { std::fill(mData[(size_t)c].get(), mData[(size_t)c].get() + mFrames, v); }
  void FillSentinel() const
  {
    for (int c = 0; c < Size(); ++c) Fill(c, Sentinel<T>());
  }

  int mFrames;
  std::vector<std::unique_ptr<T[]>> mData;
  std::unique_ptr<T*[]> mPointers;
};
}  // namespace hostseq
