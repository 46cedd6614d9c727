#pragma once
// Planar audio as the command-line tools carry it: one float vector per channel, all of one length.

#include <string>
#include <vector>

namespace kvtool
{

struct AudioBuffer
{
  double sampleRate = 44100.0;
  std::vector<std::vector<float>> channels;

  int NumChannels() const { return (int)channels.size(); }
  int NumFrames() const { return channels.empty() ? 0 : (int)channels[0].size(); }
  double Seconds() const { return sampleRate > 0.0 ? NumFrames() / sampleRate : 0.0; }
  void Resize(int nChannels, int nFrames) { channels.assign((size_t)nChannels, std::vector<float>((size_t)nFrames, 0.0f)); }
};

enum class SampleFormat
{
  kFloat32,
  kPcm24,
  kPcm16
};

// What a file's header gives for its length beside what was read of it. libsndfile reads a damaged
// or cut file up to the damage or the cut, and so fewer frames than its header gives; an Ogg file
// whose end is missing gives no length at all.
struct AudioFileRead
{
  std::string path;
  long long statedFrames = -1;  // -1: the file gives no length
  long long readFrames = 0;
  std::string stopReason;  // the audio library's, when it stopped on an error

  bool Whole() const { return statedFrames >= 0 && readFrames >= statedFrames; }
  // "take.flac reads short: 217088 of the 441000 frames its header gives (flac decoder lost sync)"
  std::string ShortText() const;
};

// Reads any file libsndfile reads (WAV, AIFF, FLAC, ...) into planar floats: what it holds up to
// its end or the first damage, whatever its header says (memory follows the frames read, never
// the header). *pRead, when given, tells what was read against what the header gives.
bool ReadAudioFile(const std::string& path, AudioBuffer* pOut, std::string* pError, AudioFileRead* pRead = nullptr);

// The file types the tools write, named by a file name's extension (any case): .wav, .flac,
// .aif or .aiff, .ogg (Vorbis). False for any other name.
enum class AudioContainer
{
  kWav,
  kFlac,
  kAiff,
  kOggVorbis
};
bool ContainerForPath(const std::string& path, AudioContainer* pOut);
// The extensions ContainerForPath knows, for messages.
constexpr const char* kAudioExtensions = ".wav, .flac, .aif, .aiff or .ogg";

// The bytes one sample of a format takes in a WAV or AIFF file.
int SampleBytes(SampleFormat format);
// WAV and AIFF files give their sizes in 32 bits: they hold at most 4 GB of samples, less their
// headers. FLAC and Ogg Vorbis have no such limit.
constexpr long long kMaxWavAiffSampleBytes = 0xFFFFFFFFLL - 4096;
bool HoldsLength(AudioContainer container, SampleFormat format, long long frames, int nChannels);

// Whether a container holds samples of a format: FLAC holds PCM only; Ogg Vorbis has no sample
// format of its own (it is written from floats whatever the format).
bool ContainerHolds(AudioContainer container, SampleFormat format);

class OutputFile;

// Writes audio of the type the output's name names into an output file opened for it, reads the
// result's header back and commits it (see output_file.h): false with a reason, the target then
// left as it was. PCM samples beyond full scale are clipped to it (see CountOverFullScale), and
// samples that are NaN or infinite are written as 0.
bool WriteAudio(OutputFile* pFile, const AudioBuffer& audio, SampleFormat format, std::string* pError);
// The same, opening the output file for the path first.
bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, SampleFormat format, std::string* pError);

// Whether a file of this type and format clips samples beyond full scale: PCM does, float does
// not, nor does Ogg Vorbis, which is written from floats.
bool ClipsAtFullScale(AudioContainer container, SampleFormat format);
// The finite samples beyond full scale (magnitude above 1), which PCM clips.
long CountOverFullScale(const AudioBuffer& audio);

// Peak and RMS level of one channel (or all channels together) in dB relative to full scale, over
// the finite samples; silence reads as -inf. Samples that are NaN or infinite are counted apart.
struct Levels
{
  double peakDb;
  double rmsDb;
  long nonFinite = 0;
  long count = 0;  // samples measured, finite or not
};
Levels MeasureLevels(const std::vector<float>& samples, int first = 0, int count = -1);
Levels MeasureLevels(const AudioBuffer& audio);

// "-12.3 dB" style text for a level; "-inf dB" for silence.
std::string FormatDb(double db);

// "peak -1.0 dB, RMS -18.8 dB", saying how many samples were NaN or infinite when any were.
std::string LevelsText(const Levels& levels);

}  // namespace kvtool
