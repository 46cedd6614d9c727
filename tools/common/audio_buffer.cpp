// Audio files through libsndfile, and level measurement.

#include "audio_buffer.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "audio_length.h"
#include "output_file.h"

namespace kvtool
{
namespace
{
// libsndfile's reason for a failure, without its decoration ("System error : File too large.",
// "Error : this file format ...").
std::string SoundFileError(SNDFILE* file, int code = 0)
{
  // A nonzero code is turned into text directly; otherwise sf_strerror gives the file's error, or
  // with nullptr the reason the last open failed.
  std::string text = code ? sf_error_number(code) : sf_strerror(file);
  for (const std::string prefix : { "System error : ", "Error : " })
    if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  while (!text.empty() && (text.back() == '.' || text.back() == '\n')) text.pop_back();
  return text;
}
}  // namespace

// Returns true even when reading stops early at damage; the caller learns this by comparing
// readFrames with statedFrames through pRead.
bool ReadAudioFile(const std::string& path, AudioBuffer* pOut, std::string* pError, AudioFileRead* pRead)
{
  SF_INFO info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    if (pError) *pError = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0)
  {
    sf_close(file);
    if (pError) *pError = path + ": unsupported channel count";
    return false;
  }
  AudioFileRead read;
  read.path = path;
  // libsndfile gives SF_COUNT_MAX for a length it does not know, and counts some damaged or cut
  // files by what is left of them (see audio_length.h).
  if (info.frames >= 0 && info.frames != SF_COUNT_MAX) read.statedFrames = info.frames;
  // Takes the larger of libsndfile's count and StatedFrameCount's, so a length that either one
  // gives is checked.
  read.statedFrames = std::max(read.statedFrames, StatedFrameCount(path));
  const auto tooLong = [&]() {
    sf_close(file);
    if (pError) *pError = path + ": longer than the " + std::to_string(std::numeric_limits<int>::max()) + " frames the tools take";
    return false;
  };
  // Frame counts must fit in an int, since buffers give their frames as int.
  if (read.statedFrames > std::numeric_limits<int>::max()) return tooLong();

  const int nChannels = info.channels;
  pOut->sampleRate = info.samplerate;
  pOut->channels.assign((size_t)nChannels, std::vector<float>());
  // Room for the frames the header gives, but for no more frames than the file has bytes: a
  // header's claim alone takes no memory.
  struct stat st;
  // A failed stat gives 0, so nothing is reserved. Example: a header claiming a billion frames in
  // a 1000-byte file reserves 1000 frames per channel.
  const long long room = std::min(read.statedFrames, stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0LL);
  if (room > 0)
    for (auto& ch : pOut->channels) ch.reserve((size_t)room);

  constexpr int kChunkFrames = 1 << 16;
  // Holds one chunk of 65536 frames with all channels interleaved.
  std::vector<float> interleaved((size_t)kChunkFrames * (size_t)nChannels);
  sf_count_t got = 0;
  while ((got = sf_readf_float(file, interleaved.data(), kChunkFrames)) > 0)
  {
    // Checked before anything is appended, so the count cannot pass the limit.
    if (read.readFrames + got > std::numeric_limits<int>::max()) return tooLong();
    const size_t at = (size_t)read.readFrames;
    for (int c = 0; c < nChannels; ++c)
    {
      std::vector<float>& ch = pOut->channels[(size_t)c];
      ch.resize(at + (size_t)got);
      // Frame f of channel c sits at f * nChannels + c in the interleaved chunk.
      for (sf_count_t f = 0; f < got; ++f) ch[at + (size_t)f] = interleaved[(size_t)f * (size_t)nChannels + (size_t)c];
    }
    read.readFrames += got;
    // The call that stops at damage still returns what came before it; the next one clears its error.
    if (sf_error(file) != SF_ERR_NO_ERROR) read.stopReason = SoundFileError(file);
  }
  sf_close(file);
  // pRead is written only on success.
  if (pRead) *pRead = read;
  return true;
}

std::string AudioFileRead::ShortText() const
{
  // Two forms, e.g. "a.wav reads short: 1000 of the 2000 frames its header gives", or, with no
  // length known, only the frames read.
  std::string text = statedFrames < 0 ? path + " gives no length to check it against (its end may be missing): " +
                                          std::to_string(readFrames) + " frames read"
                                      : path + " reads short: " + std::to_string(readFrames) + " of the " +
                                          std::to_string(statedFrames) + " frames its header gives";
  if (!stopReason.empty()) text += " (" + stopReason + ")";
  return text;
}

bool ContainerForPath(const std::string& path, AudioContainer* pOut)
{
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension; "c." gives an
  // empty one, which matches nothing.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  // Lowered so ".WAV" and ".Flac" are recognised.
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  const struct
  {
    const char* ext;
    AudioContainer container;
  } kinds[] = { { "wav", AudioContainer::kWav },   { "flac", AudioContainer::kFlac },
                { "aif", AudioContainer::kAiff },  { "aiff", AudioContainer::kAiff },
                { "ogg", AudioContainer::kOggVorbis } };
  for (const auto& k : kinds)
    if (ext == k.ext) return *pOut = k.container, true;
  return false;
}

bool ContainerHolds(AudioContainer container, SampleFormat format)
{
  // FLAC with float samples is the one combination refused.
  return container != AudioContainer::kFlac || format != SampleFormat::kFloat32;
}

int SampleBytes(SampleFormat format)
{
  // Anything but float and pcm24 counts as 2 bytes.
  return format == SampleFormat::kFloat32 ? 4 : format == SampleFormat::kPcm24 ? 3 : 2;
}

bool HoldsLength(AudioContainer container, SampleFormat format, long long frames, int nChannels)
{
  if (container != AudioContainer::kWav && container != AudioContainer::kAiff) return true;
  // frames is a long long, so the product is too; e.g. 1000000 frames x 2 channels x 4 bytes =
  // 8000000, compared with the WAV/AIFF limit.
  return frames * nChannels * SampleBytes(format) <= kMaxWavAiffSampleBytes;
}

bool ClipsAtFullScale(AudioContainer container, SampleFormat format)
{
  // Float samples and Ogg Vorbis hold values past full scale; other forms clip.
  return format != SampleFormat::kFloat32 && container != AudioContainer::kOggVorbis;
}

long CountOverFullScale(const AudioBuffer& audio)
{
  long n = 0;
  for (const auto& ch : audio.channels)
    for (float s : ch) n += std::fabs(s) > 1.0f && std::isfinite(s);
  return n;
}

namespace
{
// Whether what was written reads back as the audio given: the header names its frames and
// channels. A file closed without an error but cut short shows here.
bool ReadsBackAs(const std::string& path, const AudioBuffer& audio)
{
  SF_INFO info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return false;
  sf_close(file);
  // Only the header is read: channels and frames must match the audio given.
  return info.channels == audio.NumChannels() && info.frames == audio.NumFrames();
}

}  // namespace

bool WriteAudio(OutputFile* pFile, const AudioBuffer& audio, SampleFormat format, std::string* pError)
{
  const std::string& path = pFile->Path();
  // Every failure after the file is open goes through here: the message comes from pFile->Failure,
  // then Discard is called before returning false.
  const auto fail = [&](const std::string& what) {
    if (pError) *pError = pFile->Failure(what);
    pFile->Discard();
    return false;
  };
  AudioContainer container = AudioContainer::kWav;
  if (!ContainerForPath(path, &container)) return fail(std::string("the name ends in none of ") + kAudioExtensions);
  if (!ContainerHolds(container, format)) return fail("FLAC holds pcm24 or pcm16 samples, not float");
  if (audio.NumChannels() <= 0 || audio.sampleRate < 1.0) return fail("there is no audio to write");
  // Indexed by the container's value, so the entries follow the order of AudioContainer's
  // enumerators.
  const int kType[] = { SF_FORMAT_WAV, SF_FORMAT_FLAC, SF_FORMAT_AIFF, SF_FORMAT_OGG };
  SF_INFO info = {};
  info.samplerate = (int)audio.sampleRate;
  info.channels = audio.NumChannels();
  // Ogg is always Vorbis, whatever format is asked; the other containers take float, pcm24 or
  // pcm16.
  info.format = kType[(int)container] | (container == AudioContainer::kOggVorbis  ? SF_FORMAT_VORBIS
                                         : format == SampleFormat::kFloat32 ? SF_FORMAT_FLOAT
                                         : format == SampleFormat::kPcm24   ? SF_FORMAT_PCM_24
                                                                            : SF_FORMAT_PCM_16);
  if (!sf_format_check(&info)) return fail("the audio library cannot write this type in that form");
  // SF_FALSE leaves the descriptor open when libsndfile closes the file, so pFile keeps it.
  SNDFILE* file = sf_open_fd(pFile->Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (!file) return fail(SoundFileError(nullptr));
  const bool pcm = ClipsAtFullScale(container, format);
  // With clipping on, samples past full scale are clamped rather than wrapped to the opposite
  // sign.
  if (pcm) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

  const int nChannels = audio.NumChannels(), nFrames = audio.NumFrames();
  std::vector<float> interleaved((size_t)nFrames * (size_t)nChannels);
  for (int f = 0; f < nFrames; ++f)
    for (int c = 0; c < nChannels; ++c)
    {
      // PCM has no code for NaN or infinity, which would be written as full-scale clicks: silence.
      const float s = audio.channels[(size_t)c][(size_t)f];
      interleaved[(size_t)f * nChannels + c] = pcm && !std::isfinite(s) ? 0.0f : s;
    }
  const sf_count_t written = sf_writef_float(file, interleaved.data(), nFrames);
  // The reason is read before sf_close, after which the handle is gone.
  const std::string writeError = written == nFrames ? "" : SoundFileError(file);
  const int closeError = sf_close(file);
  // The write error is reported ahead of any close error, since it came first.
  if (!writeError.empty()) return fail(writeError);
  if (closeError != 0) return fail(SoundFileError(nullptr, closeError));
  const std::string readBack = pFile->WorkingPath();
  // An empty working path skips the read-back check.
  if (!readBack.empty() && !ReadsBackAs(readBack, audio)) return fail("the file written does not read back whole");
  return pFile->Commit(pError);
}

bool WriteAudioFile(const std::string& path, const AudioBuffer& audio, SampleFormat format, std::string* pError)
{
  OutputFile file;
  // WriteAudio runs only if the file opened.
  return file.Open(path, pError) && WriteAudio(&file, audio, format, pError);
}

namespace
{
double ToDb(double amplitude)
{
  // Silence gives -infinity rather than a log of zero.
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

// Sums over samples, the non-finite ones counted apart (they would make every sum NaN).
struct LevelSums
{
  double peak = 0.0, sumSq = 0.0;
  long finite = 0, nonFinite = 0;

  void Add(const float* p, const float* end)
  {
    for (; p < end; ++p)
    {
      const double s = *p;
      if (!std::isfinite(s))
      {
        ++nonFinite;
        continue;
      }
      peak = std::max(peak, std::fabs(s));
      sumSq += s * s;
      ++finite;
    }
  }
  Levels Result() const
  {
    // RMS is taken over finite samples only; with none it is -infinity.
    Levels l{ ToDb(peak), ToDb(finite > 0 ? std::sqrt(sumSq / (double)finite) : 0.0) };
    l.nonFinite = nonFinite;
    // count includes the non-finite samples, so LevelsText can tell when all of them are.
    l.count = finite + nonFinite;
    return l;
  }
};
}  // namespace

Levels MeasureLevels(const std::vector<float>& samples, int first, int count)
{
  const int n = (int)samples.size();
  // first is clamped into 0..n, and a negative count means to the end; e.g. n = 100, first = 90,
  // count = 20 gives end = 100.
  first = std::max(0, std::min(first, n));
  const int end = count < 0 ? n : std::min(n, first + count);
  LevelSums sums;
  sums.Add(samples.data() + first, samples.data() + end);
  return sums.Result();
}

Levels MeasureLevels(const AudioBuffer& audio)
{
  LevelSums sums;
  // All channels go into one set of sums, so the result covers the whole buffer.
  for (const auto& ch : audio.channels) sums.Add(ch.data(), ch.data() + ch.size());
  return sums.Result();
}

std::string LevelsText(const Levels& l)
{
  // An empty buffer (count 0) is not caught here and reads "peak -inf dB, RMS -inf dB".
  if (l.count > 0 && l.nonFinite == l.count) return "no finite sample: all " + std::to_string(l.count) + " are NaN or infinite";
  std::string text = "peak " + FormatDb(l.peakDb) + ", RMS " + FormatDb(l.rmsDb);
  if (l.nonFinite > 0) text += " of the finite samples; " + std::to_string(l.nonFinite) + " samples are NaN or infinite";
  return text;
}

std::string FormatDb(double db)
{
  if (!std::isfinite(db)) return db < 0 ? "-inf dB" : "+inf dB";
  char s[32];
  // One decimal place: -6.02 prints as "-6.0 dB".
  snprintf(s, sizeof(s), "%.1f dB", db);
  return s;
}

}  // namespace kvtool
