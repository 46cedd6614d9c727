#pragma once
// Stream formats a host may ask an Audio Unit for, each marked with whether the render writes it:
// the unit's own format (native 32-bit float, a buffer a channel) with fields left unset or flags
// that do not move a sample, and formats of other layouts (interleaved, integer, 64-bit, wider
// frames, big-endian) that the render cannot write and the unit must refuse.

#include <AudioUnit/AudioUnit.h>

namespace auformats
{
struct FormatCase
{
  const char* name;
  UInt32 channels, flags, bytesPerPacket, framesPerPacket, bytesPerFrame, bitsPerChannel;
  bool written;  // the render writes it: the unit takes it
};

constexpr UInt32 kFloat = kAudioFormatFlagIsFloat, kPacked = kAudioFormatFlagIsPacked,
                 kPlanar = kAudioFormatFlagIsNonInterleaved, kSigned = kAudioFormatFlagIsSignedInteger,
                 kBigEndian = kAudioFormatFlagIsBigEndian;

// The first row is the unit's own stereo format, the second its own mono format.
inline const FormatCase kFormatCases[] = {
  { "canonical stereo", 2, kFloat | kPacked | kPlanar, 4, 1, 4, 32, true },
  { "canonical mono", 1, kFloat | kPacked | kPlanar, 4, 1, 4, 32, true },
  { "not marked packed", 2, kFloat | kPlanar, 4, 1, 4, 32, true },
  { "packet sizes unset", 2, kFloat | kPacked | kPlanar, 0, 0, 4, 32, true },
  { "bytes per frame unset", 2, kFloat | kPacked | kPlanar, 4, 1, 0, 32, true },
  { "bits per channel unset", 2, kFloat | kPacked | kPlanar, 4, 1, 4, 0, true },
  { "interleaved mono", 1, kFloat | kPacked, 4, 1, 4, 32, true },
  { "interleaved float stereo", 2, kFloat | kPacked, 8, 1, 8, 32, false },
  { "16-bit integer stereo", 2, kSigned | kPacked, 4, 1, 4, 16, false },
  { "24-bit integer stereo", 2, kSigned | kPacked | kPlanar, 3, 1, 3, 24, false },
  { "64-bit float stereo", 2, kFloat | kPacked | kPlanar, 8, 1, 8, 64, false },
  { "8 bytes a frame, mono", 1, kFloat | kPacked | kPlanar, 8, 1, 8, 32, false },
  { "big-endian float", 2, kFloat | kPacked | kPlanar | kBigEndian, 4, 1, 4, 32, false },
  { "2 frames a packet", 2, kFloat | kPacked | kPlanar, 8, 2, 4, 32, false },
  { "sample size unset", 2, kFloat | kPacked | kPlanar, 0, 0, 0, 0, false },
};
constexpr int kNFormatCases = (int)(sizeof(kFormatCases) / sizeof(kFormatCases[0]));

inline AudioStreamBasicDescription MakeFormat(const FormatCase& c, double rate)
{
  AudioStreamBasicDescription f = {};
  f.mSampleRate = rate;
  f.mFormatID = kAudioFormatLinearPCM;
  f.mFormatFlags = c.flags;
  f.mBytesPerPacket = c.bytesPerPacket;
  f.mFramesPerPacket = c.framesPerPacket;
  f.mBytesPerFrame = c.bytesPerFrame;
  f.mChannelsPerFrame = c.channels;
  f.mBitsPerChannel = c.bitsPerChannel;
  return f;
}
}  // namespace auformats
