// The three command-line hosts read their audio whole or refuse it, and write only what the output
// holds: a damaged or cut input or sidechain (FLAC, Ogg, WAV, AIFF) is refused before processing,
// with what was read and what its header gives, the file left as it was even when it is also the
// output; a WAV or AIFF output longer than its 32-bit sizes allow is refused before processing;
// NaN and infinities go into PCM as silence, and are counted; a listing of programs writes nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>

#include "TestTempDir.h"
#include "ToolRun.h"
#include "audio_buffer.h"
#include "hosts_files_fixture.h"

namespace
{
using namespace hostsfiles;

kvtool::AudioBuffer ReadAudio(const std::string& path)
{
  kvtool::AudioBuffer a;
  std::string err;
  EXPECT_TRUE(kvtool::ReadAudioFile(path, &a, &err)) << err;
  return a;
}

// One second of a tone under noise, mono, of the type the name says (PCM at 24 bits where the type
// has a sample format): the noise keeps FLAC and Vorbis from packing it into a few bytes, so that
// damage in the middle of the file falls on audio.
constexpr int kTakeFrames = 44100;
void WriteNoisyTake(const std::string& path)
{
  kvtool::AudioBuffer a;
  a.Resize(1, kTakeFrames);
  uint32_t x = 1;
  for (int f = 0; f < kTakeFrames; ++f)
  {
    x = x * 1664525u + 1013904223u;
    a.channels[0][(size_t)f] = (float)(0.4 * std::sin(2.0 * M_PI * 220.0 * f / 44100.0) + 0.1 * ((x >> 8) / 16777216.0 - 0.5));
  }
  std::string err;
  ASSERT_TRUE(kvtool::WriteAudioFile(path, a, kvtool::SampleFormat::kPcm24, &err)) << err;
}

enum class EHarm
{
  kNone,
  kDamaged,  // 200 bytes in the middle overwritten
  kCut       // its second half gone, as an interrupted copy or recording leaves it
};

void Harm(const std::string& path, EHarm harm)
{
  std::string bytes = Bytes(path);
  if (harm == EHarm::kDamaged)
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i) bytes[i] = (char)(bytes[i] ^ 0x5A);
  if (harm == EHarm::kCut) bytes.resize(bytes.size() / 2);
  Put(path, bytes);
}

using HostsAudio = HostsFiles;
}  // namespace

TEST_F(HostsAudio, ADamagedOrCutInputIsRefusedAndLeftAsItWas)
{
  const std::string shortRead = "reads short: ([0-9]+) of the 44100 frames its header gives";
  const struct
  {
    const char* file;
    EHarm harm;
    std::string says;  // a pattern whose group is the frames read; empty for a whole file
  } cases[] = {
    { "take.flac", EHarm::kDamaged, shortRead },
    { "take.flac", EHarm::kCut, shortRead },
    { "take.ogg", EHarm::kDamaged, shortRead },
    // An Ogg file's length is on its last page.
    { "take.ogg", EHarm::kCut, "gives no length to check it against \\(its end may be missing\\): ([0-9]+) frames read" },
    // libsndfile reports a cut WAV or AIFF file's length as the bytes there are.
    { "take.wav", EHarm::kCut, shortRead },
    { "take.aiff", EHarm::kCut, shortRead },
    // Whole files are processed: nothing is taken for damage that is not.
    { "take.flac", EHarm::kNone, "" },
    { "take.ogg", EHarm::kNone, "" },
    { "take.wav", EHarm::kNone, "" },
    { "take.aiff", EHarm::kNone, "" },
  };
  const std::string good = In("good.wav"), errors = kvtest::TempDir() + "errors.txt";
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      const std::string file = In(c.file);
      const struct
      {
        std::string args;
        bool inPlace;
      } runs[] = {
        { "-i " + Q(file) + " -o " + Q(file), true },
        { "-i " + Q(file) + " -o " + Q(In("other.wav")), false },
        { h.runsKestrovane ? "-i " + Q(good) + " -s " + Q(file) + " -o " + Q(good) : "", false },
      };
      for (const auto& run : runs)
      {
        if (run.args.empty()) continue;
        const std::string what = std::string(h.name) + " " + run.args;
        WriteNoisyTake(file);
        WriteNoisyTake(good);
        Harm(file, c.harm);
        const std::string before = Bytes(file);
        const auto listing = Listing(mDir);

        // The reason goes to the error stream, -q or not.
        const ToolRun r = RunTool(h.command + " -q " + run.args + " 2>" + Q(errors));
        const std::string said = Bytes(errors);
        if (c.harm == EHarm::kNone)
        {
          EXPECT_EQ(r.status, 0) << what << "\n" << r.out << said;
          EXPECT_NE(r.out.find("Processed: 44100 frames"), std::string::npos) << what << "\n" << r.out << said;
        }
        else
        {
          EXPECT_EQ(r.status, 2) << what << "\n" << r.out << said;
          std::smatch m;
          EXPECT_TRUE(std::regex_search(said, m, std::regex(std::string(h.name) + ": " + file + " " + c.says)))
            << what << "\n" << said;
          if (!m.empty())
          {
            EXPECT_LT(std::stol(m[1]), kTakeFrames) << what << "\n" << said;
          }
          EXPECT_NE(said.find("the file is damaged or cut short; nothing is processed or written"), std::string::npos)
            << what << "\n" << said;
          if (run.inPlace)
          {
            EXPECT_NE(said.find("(" + file + " is left as it was)"), std::string::npos) << what << "\n" << said;
          }
          EXPECT_EQ(r.out.find("Processed:"), std::string::npos) << what << "\n" << r.out;
          EXPECT_TRUE(Bytes(file) == before) << what << ": the file was changed";
          EXPECT_EQ(Listing(mDir), listing) << what << ": a file was written";
        }
        unlink(In("other.wav").c_str());
      }
    }
}

TEST_F(HostsAudio, AnOutputTooLongForWavOrAiffIsRefusedBeforeProcessing)
{
  // A FLAC file of one second whose header gives 1.5 billion frames (nine and a half hours at
  // 44.1 kHz): the refusal comes from the header, before the samples are read or processed.
  // FLAC's first block gives the total in its bits 108 to 143.
  const std::string input = In("long.flac");
  WriteNoisyTake(input);
  std::string bytes = Bytes(input);
  ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
  ASSERT_EQ(bytes[4] & 0x7F, 0) << "the first block is the stream's information";
  constexpr long long kClaimed = 1500000000;
  bytes[21] = (char)((bytes[21] & 0xF0) | (int)(kClaimed >> 32));
  for (int i = 0; i < 4; ++i) bytes[22 + (size_t)i] = (char)(kClaimed >> (24 - 8 * i));
  Put(input, bytes);

  const struct
  {
    std::string args;
    bool tooLongInStereo, tooLongInMono;
    const char* type;
  } cases[] = {
    // 6 GB of float samples in one channel, 12 GB in two.
    { "-o " + Q(In("long.wav")), true, true, "a WAV file" },
    // 3 GB of pcm16 samples in one channel, 6 GB in two.
    { "-o " + Q(In("long.aiff")) + " --format pcm16", true, false, "an AIFF file" },
    { "-o " + Q(In("out.flac")), false, false, "" },
    { "-o " + Q(In("long.ogg")), false, false, "" },
  };
  const auto listing = Listing(mDir);
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      const std::string what = std::string(h.name) + " " + c.args;
      const ToolRun r = RunTool(h.command + " -q -i " + Q(input) + " " + c.args + " 2>&1");
      EXPECT_EQ(r.status, 2) << what << "\n" << r.out;
      const bool tooLong = h.channels == 2 ? c.tooLongInStereo : c.tooLongInMono;
      const std::string frames = std::to_string(kClaimed) + " frames of " + (h.channels == 2 ? "2 channels" : "1 channel");
      EXPECT_EQ(r.out.find(frames) != std::string::npos, tooLong) << what << "\n" << r.out;
      EXPECT_EQ(r.out.find(std::string("more than the 4 GB of samples ") + c.type + " holds; FLAC (.flac) and Ogg Vorbis "
                           "(.ogg) files hold any length") != std::string::npos, tooLong)
        << what << "\n" << r.out;
      // Where the output would hold it, the input is refused for what it is: far shorter than it says.
      EXPECT_EQ(r.out.find("reads short: 44100 of the 1500000000 frames") != std::string::npos, !tooLong)
        << what << "\n" << r.out;
      EXPECT_EQ(r.out.find("Processed:"), std::string::npos) << what << "\n" << r.out;
      EXPECT_EQ(Listing(mDir), listing) << what;
    }
}

TEST_F(HostsAudio, NaNAndInfinitiesGoIntoPcmAsSilenceAndAreCounted)
{
  // A tenth of a second of a tone at half scale, with NaN, +inf and -inf every 100 frames: the
  // hosts' plug-ins pass them through, and a float output keeps them.
  const std::string input = In("nan.wav");
  kvtool::AudioBuffer a;
  a.Resize(1, 4410);
  for (int f = 0; f < a.NumFrames(); ++f)
  {
    const float inf = std::numeric_limits<float>::infinity();
    a.channels[0][(size_t)f] = f % 100 == 0 ? std::numeric_limits<float>::quiet_NaN()
                               : f % 100 == 50 ? inf
                               : f % 100 == 75 ? -inf
                                               : (float)(0.5 * std::sin(0.05 * f));
  }
  std::string err;
  ASSERT_TRUE(kvtool::WriteAudioFile(input, a, kvtool::SampleFormat::kFloat32, &err)) << err;

  const struct
  {
    const char* name;
    const char* format;
    double step;  // of the PCM format's samples
  } cases[] = { { "out.wav", "pcm16", 1.0 / 32768 }, { "out.wav", "pcm24", 1.0 / 8388608 }, { "out.aiff", "pcm16", 1.0 / 32768 } };
  for (const Host& h : kHosts)
  {
    const std::string asFloat = In("float.wav");
    ASSERT_EQ(RunTool(h.command + " -q -i " + Q(input) + " -o " + Q(asFloat) + " 2>&1").status, 0) << h.name;
    const kvtool::AudioBuffer expected = ReadAudio(asFloat);
    const long nonFinite = kvtool::MeasureLevels(expected).nonFinite;
    ASSERT_GT(nonFinite, 0) << h.name << ": the plug-in let no NaN through";
    for (const auto& c : cases)
    {
      const std::string what = std::string(h.name) + " " + c.name + " " + c.format;
      const std::string output = In(c.name);
      const ToolRun r = RunTool(h.command + " -q -i " + Q(input) + " -o " + Q(output) + " --format " + c.format + " 2>&1");
      ASSERT_EQ(r.status, 0) << what << "\n" << r.out;
      EXPECT_NE(r.out.find("; " + std::to_string(nonFinite) + " samples that are NaN or infinite were written as 0 (" +
                           c.format + ")"),
                std::string::npos)
        << what << "\n" << r.out;
      EXPECT_EQ(r.out.find("clipped"), std::string::npos) << what << ": no finite sample is beyond full scale\n" << r.out;
      const kvtool::AudioBuffer got = ReadAudio(output);
      ASSERT_EQ(got.NumChannels(), expected.NumChannels()) << what;
      ASSERT_EQ(got.NumFrames(), expected.NumFrames()) << what;
      int wrong = 0;
      for (int ch = 0; ch < got.NumChannels(); ++ch)
        for (int f = 0; f < got.NumFrames(); ++f)
        {
          const float want = expected.channels[(size_t)ch][(size_t)f], sample = got.channels[(size_t)ch][(size_t)f];
          const bool right = std::isfinite(want) ? std::fabs(sample - want) <= c.step : sample == 0.0f;
          if (!right && ++wrong <= 3) ADD_FAILURE() << what << ": channel " << ch << ", frame " << f << ": " << sample << " for " << want;
        }
      EXPECT_EQ(wrong, 0) << what;
    }
  }
}

TEST_F(HostsAudio, ListingTheProgramsReadsAndWritesNothing)
{
  const std::string take = In("take.wav");
  WriteNoisyTake(take);
  const std::string cases[] = {
    "-i " + Q(take) + " -s " + Q(take) + " -o " + Q(In("out.wav")) + " --save-state " + Q(In("out.state")),
    // Files that could be neither read nor made: a listing looks at none of them.
    "-i " + Q(In("missing.wav")) + " --load-state " + Q(In("missing.state")) + " -o " + Q(In("missing/out.wav")),
  };
  const auto listing = Listing(mDir);
  for (const Host& h : kHosts)
    for (const std::string& args : cases)
    {
      if (!h.runsKestrovane) continue;
      const ToolRun r = RunTool(h.command + " --list-programs " + args + " 2>&1");
      EXPECT_EQ(r.status, 0) << h.name << " " << args << "\n" << r.out;
      EXPECT_NE(r.out.find("  program   0: "), std::string::npos) << h.name << " " << args << "\n" << r.out;
      EXPECT_EQ(r.out.find("Processed:"), std::string::npos) << h.name << " " << args << "\n" << r.out;
      EXPECT_EQ(Listing(mDir), listing) << h.name << " " << args;
    }
}
