// kv-vsthost and kv-auhost take the same options and refuse the same bad input, each running the
// product's own deliverable: one table of command lines, run through both built tools.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "TestTempDir.h"
#include "ToolRun.h"
#include "audio_buffer.h"

namespace
{
struct Host
{
  const char* tool;
  const char* plugin;
};
const Host kHosts[] = { { KV_VSTHOST, KV_KESTROVANE_VST }, { KV_AUHOST, KV_KESTROVANE_AU } };
// A plug-in whose chunk is XML text.
const Host kXmlChunkVst = { KV_VSTHOST, KV_AWKWARD_VST_PLUG };

// Standard output and error together, or the standard output alone.
ToolRun RunHost(const Host& h, const std::string& args, bool withErrors = true)
{
  return RunTool(std::string("'") + h.tool + "' '" + h.plugin + "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

std::string Dir()
{
  return kvtest::TempDir();
}

// Half a second of a 440 Hz tone at the level given in every channel; NaNs in the first frames
// when asked.
void WriteTone(const std::string& name, int nChannels, double amplitude, int nNaNs = 0)
{
  kvtool::AudioBuffer a;
  a.sampleRate = 44100.0;
  a.Resize(nChannels, 22050);
  for (auto& ch : a.channels)
    for (size_t f = 0; f < ch.size(); ++f)
      ch[f] = f < (size_t)nNaNs ? std::numeric_limits<float>::quiet_NaN()
                                : (float)(amplitude * std::sin(2.0 * M_PI * 440.0 * (double)f / 44100.0));
  std::string err;
  ASSERT_TRUE(kvtool::WriteAudioFile(Dir() + name, a, kvtool::SampleFormat::kFloat32, &err)) << err;
}

class HostsOptions : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WriteTone("mono.wav", 1, 0.1);
    WriteTone("stereo.wav", 2, 0.1);
    WriteTone("quad.wav", 4, 0.1);
    WriteTone("six.wav", 6, 0.1);
    WriteTone("loud.wav", 1, 0.9);
    WriteTone("nan.wav", 2, 0.1, 3);
  }
};

// A file of this process's own in the temporary folder (ctest runs the tests side by side).
std::string Own(const std::string& name)
{
  return Dir() + "kv_hosts_" + std::to_string(getpid()) + "_" + name;
}

kvtool::AudioBuffer ReadAudio(const std::string& path)
{
  kvtool::AudioBuffer a;
  std::string err;
  EXPECT_TRUE(kvtool::ReadAudioFile(path, &a, &err)) << err;
  return a;
}

std::string Bytes(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// RMS in dB of the first channel over [from, to) seconds.
double RmsDb(const kvtool::AudioBuffer& a, double from, double to)
{
  const int first = (int)(from * a.sampleRate);
  return kvtool::MeasureLevels(a.channels[0], first, (int)(to * a.sampleRate) - first).rmsDb;
}

// The output RMS in dB from a host's report.
double OutputRms(const std::string& out)
{
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("output  peak -?[0-9.]+ dB, RMS (-?[0-9.]+) dB"))) return NAN;
  return std::stod(m[1]);
}
}  // namespace

TEST_F(HostsOptions, BothHostsTakeAndRefuseTheSameCommandLines)
{
  const std::string d = "'" + Dir();
  const struct
  {
    std::string args;
    int status;
    std::string says;  // in the output of both
  } cases[] = {
    // Parameter values: a number in range with or without its unit, a text, a text's number.
    { "-p Threshold=-61", 2, "parameter \"Threshold\" takes -60 to 0 dB, not \"-61\"" },
    { "-p Ratio=100", 2, "parameter \"Ratio\" takes 1 to 20 :1, not \"100\"" },
    { "-p Threshold=nan", 2, "takes -60 to 0 dB, not \"nan\"" },
    { "-p 'Attack=5 dB'", 2, "parameter \"Attack\" takes 0.01 to 100 mS, not \"5 dB\"" },
    { "-p Oversample=2", 2, "parameter \"Oversample\" takes Off or On (or their numbers, 0 to 1), not \"2\"" },
    { "-p Mode=V", 2, "takes I, II, III, IV or Flat (or their numbers, 0 to 4)" },
    { "-p Oversample=1", 0, "Set Oversample to On" },
    { "-p oversample=on", 0, "Set Oversample to On" },
    { "-p Mode=flat", 0, "Set Mode to Flat" },
    { "-p 'Auto Release=2'", 0, "Set Auto Release to Fast" },
    { "-p Threshold=-20dB", 0, "Set Threshold to -20.0" },
    { "-p 'Attack=5 ms'", 0, "Set Attack to 5.00" },
    { "-p 'RMS Size=0.1'", 0, "Set RMS Size to 0.1" },
    // Numbers of the options themselves.
    { "-r abc", 2, "-r takes a number from 8000 to 768000, not \"abc\"" },
    { "-r nan", 2, "-r takes a number from 8000 to 768000, not \"nan\"" },
    { "-r 0", 2, "-r takes a number from 8000 to 768000, not \"0\"" },
    { "-r -44100", 2, "-r takes a number from 8000 to 768000, not \"-44100\"" },
    { "-b 12abc", 2, "-b takes a number from 1 to 65536, not \"12abc\"" },
    { "--repeat 0", 2, "--repeat takes a number from 1 to 10000" },
    { "--program ''", 2, "--program needs a value, not an empty text" },
    { "--format wav", 2, "--format takes float, pcm24 or pcm16" },
    { "--bogus", 2, "unknown option --bogus" },
    // Output files by their extensions.
    { "-o " + d + "x.jpg'", 2, "x.jpg: the extension names no file type written here (.wav, .flac, .aif, .aiff or .ogg)" },
    { "-o " + d + "x'", 2, "the extension names no file type" },
    { "-o " + d + "x.flac' --format float", 2, "FLAC holds pcm24 or pcm16 samples, not float" },
    { "-o " + d + "x.ogg' --format pcm16", 2, "Ogg Vorbis has no sample format to choose" },
    // Inputs and sidechains by their channel counts.
    { "-i " + d + "six.wav'", 2, "six.wav has 6 channels; the plug-in's main input takes 1 or 2 channels (a sidechain goes in with -s)" },
    { "-i " + d + "quad.wav'", 2, "quad.wav has 4 channels; the plug-in's main input takes 1 or 2 channels" },
    { "-i " + d + "mono.wav'", 0, "Input: " + Dir() + "mono.wav, 0.50 s, 1 channels" },
    { "-i " + d + "stereo.wav' -s " + d + "quad.wav'", 2, "quad.wav has 4 channels; the plug-in's sidechain takes 1 or 2 channels" },
    { "-i " + d + "stereo.wav' -s " + d + "loud.wav'", 0, "Sidechain: " + Dir() + "loud.wav, 1 channels, peak -0.9 dB" },
    { "-i " + d + "stereo.wav' -s " + d + "missing.wav'", 2, "missing.wav" },
    { "-i " + d + "stereo.wav' -s " + d + "mono.wav' -r 48000", 2, "runs at 44100 Hz, not the 48000 Hz asked" },
    // Samples that are no numbers are reported as such.
    { "-i " + d + "nan.wav'", 0, "input   peak -20.0 dB, RMS -23.0 dB of the finite samples; 6 samples are NaN or infinite" },
  };
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      const ToolRun r = RunHost(h, c.args);
      EXPECT_EQ(r.status, c.status) << h.tool << " " << c.args << "\n" << r.out;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << h.tool << " " << c.args << "\n" << r.out;
      if (c.status != 0)
      {
        EXPECT_EQ(r.out.find("CPU: "), std::string::npos) << h.tool << " " << c.args << "\n" << r.out;
      }
    }
}

TEST_F(HostsOptions, HelpGoesToTheStandardOutput)
{
  for (const Host& h : kHosts)
  {
    const ToolRun r = RunHost(h, "--help", false);
    EXPECT_EQ(r.status, 0) << h.tool;
    EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << h.tool << "\n" << r.out;
    EXPECT_NE(r.out.find("-s, --sidechain FILE"), std::string::npos) << h.tool << "\n" << r.out;
  }
  for (const char* tool : { KV_LV2HOST, KV_EDITOR_RENDER })
  {
    const ToolRun r = RunTool(std::string("'") + tool + "' --help 2>/dev/null");
    EXPECT_EQ(r.status, 0) << tool;
    EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << tool << "\n" << r.out;
  }
}

TEST_F(HostsOptions, TheSidechainFileKeysTheCompressorInBothHosts)
{
  // A quiet input under a loud sidechain: compressed only when the sidechain is heard.
  const std::string base = "-q -i '" + Dir() + "stereo.wav' -p Sidechain=On -p Threshold=-30 -p Ratio=20";
  for (const Host& h : kHosts)
  {
    const ToolRun alone = RunHost(h, base);
    const ToolRun keyed = RunHost(h, base + " -s '" + Dir() + "loud.wav'");
    ASSERT_EQ(alone.status, 0) << alone.out;
    ASSERT_EQ(keyed.status, 0) << keyed.out;
    EXPECT_LT(OutputRms(keyed.out), OutputRms(alone.out) - 3.0) << h.tool << "\n" << alone.out << keyed.out;
  }
}

TEST_F(HostsOptions, OutputFilesAreOfTheTypeTheirNamesSay)
{
  const struct
  {
    const char* name;
    int major, subtype;
  } cases[] = {
    { "out.wav", SF_FORMAT_WAV, SF_FORMAT_FLOAT },
    { "out.FLAC", SF_FORMAT_FLAC, SF_FORMAT_PCM_24 },
    { "out.aiff", SF_FORMAT_AIFF, SF_FORMAT_FLOAT },
    { "out.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS },
  };
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      const std::string path = Dir() + c.name;
      std::remove(path.c_str());
      const ToolRun r = RunHost(h, "-q -i '" + Dir() + "stereo.wav' -o '" + path + "'");
      ASSERT_EQ(r.status, 0) << h.tool << " " << c.name << "\n" << r.out;
      SF_INFO info = {};
      SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
      ASSERT_NE(f, nullptr) << h.tool << " " << c.name;
      sf_close(f);
      EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.major) << h.tool << " " << c.name;
      EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.subtype) << h.tool << " " << c.name;
      EXPECT_EQ(info.channels, 2);
      EXPECT_EQ(info.frames, 22050);
    }
}

TEST_F(HostsOptions, RendersStartWithTheSettingsAskedFor)
{
  // A steady tone 21 dB over a -30 dB threshold: with the settings in place from the first sample
  // the gain reduction has settled after the attack (20 ms); a threshold gliding down from 0 dB
  // would reach -30 dB only after some 0.7 s. Every pass of --repeat starts the same way.
  const std::string out = Own("settled.wav"), twice = Own("settled2.wav");
  for (const Host& h : kHosts)
  {
    const std::string args = "-q -i '" + Dir() + "loud.wav' -p Threshold=-30 -p Knee=0 -p Ratio=4";
    ASSERT_EQ(RunHost(h, args + " -o '" + out + "'").status, 0) << h.tool;
    ASSERT_EQ(RunHost(h, args + " --repeat 2 -o '" + twice + "'").status, 0) << h.tool;
    const kvtool::AudioBuffer a = ReadAudio(out);
    ASSERT_EQ(a.NumFrames(), 22050);
    EXPECT_NEAR(RmsDb(a, 0.15, 0.25), RmsDb(a, 0.4, 0.5), 0.2) << h.tool << ": the gain reduction glides in";
    EXPECT_LT(RmsDb(a, 0.4, 0.5), -3.0 - 10.0) << h.tool << ": a tone at -3.9 dB RMS is compressed";
    EXPECT_TRUE(ReadAudio(twice).channels == a.channels) << h.tool << ": the last pass started elsewhere";
  }
  std::remove(out.c_str());
  std::remove(twice.c_str());
}

TEST_F(HostsOptions, MonoInputsFeedBothSidesInBothHosts)
{
  // A mono main input and a mono sidechain each feed both sides of their stereo input: both hosts
  // write two channels, the same samples (the values set are ends of their ranges, which both
  // hosts set exactly).
  const std::string base = "-q -o '" + Own("mono_out.wav") + "' ";
  const std::string cases[] = {
    "-i '" + Dir() + "mono.wav'",
    "-i '" + Dir() + "stereo.wav' -s '" + Dir() + "loud.wav' -p Sidechain=On -p Threshold=-60 -p Ratio=20",
  };
  for (const std::string& args : cases)
  {
    kvtool::AudioBuffer outs[2];
    for (int i = 0; i < 2; ++i)
    {
      const ToolRun r = RunHost(kHosts[i], base + args);
      ASSERT_EQ(r.status, 0) << kHosts[i].tool << " " << args << "\n" << r.out;
      outs[i] = ReadAudio(Own("mono_out.wav"));
    }
    EXPECT_EQ(outs[0].NumChannels(), 2) << args;
    EXPECT_EQ(outs[1].NumChannels(), 2) << args;
    EXPECT_TRUE(outs[0].channels == outs[1].channels)
      << args << ": output RMS " << kvtool::FormatDb(kvtool::MeasureLevels(outs[0]).rmsDb) << " and "
      << kvtool::FormatDb(kvtool::MeasureLevels(outs[1]).rmsDb);
  }
  std::remove(Own("mono_out.wav").c_str());
}

TEST_F(HostsOptions, AValueBetweenTwoDisplayStepsLandsInTheMiddleOfTheNearerOne)
{
  // kv-vsthost sees a parameter through its display only: a value between two of the numbers shown
  // lands in the middle of the values that show the nearer number, away from the edges where a
  // rounding shows the other one. The values set are read from the state saved.
  const std::string state = Own("display.state");
  const ToolRun r = RunHost(kHosts[0], "-q -r 8000 -p Knee=2.01 -p Attack=0.014 -p Threshold=-20.04 --save-state '" + state + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string chunk = Bytes(state);
  ASSERT_EQ(chunk.size(), 136u) << "a header and 16 values";
  double values[16];
  memcpy(values, chunk.data() + 8, sizeof(values));
  EXPECT_NEAR(values[7], 2.0, 0.02) << "Knee: 2.0 shows from 1.95 to 2.05";
  EXPECT_NEAR(values[0], -20.0, 0.02) << "Threshold: -20.0 shows from -20.05 to -19.95";
  EXPECT_GT(values[4], 0.0105) << "Attack: 0.01 shows from 0.01 to 0.015";
  EXPECT_LT(values[4], 0.0145) << "Attack: 0.01 shows from 0.01 to 0.015";
  std::remove(state.c_str());
}

TEST_F(HostsOptions, EachHostSaysWhatAStateFileIs)
{
  const std::string vstState = Own("vst.state"), auState = Own("au.state"), bare = Own("bare.state");
  const std::string xmlState = Own("xml.state");
  ASSERT_EQ(RunHost(kHosts[0], "-q -r 8000 --save-state '" + vstState + "'").status, 0);
  ASSERT_EQ(RunHost(kHosts[1], "-q -r 8000 --save-state '" + auState + "'").status, 0);
  ASSERT_EQ(RunHost(kXmlChunkVst, "-q -r 8000 -p Gain=0.25 --save-state '" + xmlState + "'").status, 0);
  ASSERT_EQ(Bytes(xmlState).rfind("<?xml", 0), 0u) << Bytes(xmlState);
  // 200 bytes of no state at all: a VST plug-in of the framework reads data without its header
  // as a bare body.
  std::string noise(200, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = (char)((x = x * 1664525u + 1013904223u) >> 24);
  std::ofstream(bare, std::ios::binary) << noise;

  const struct
  {
    const Host& host;
    std::string state;
    int status;
    std::string says;
  } cases[] = {
    { kHosts[0], bare, 0, "has no chunk header: the plug-in read its 200 bytes as a bare state body" },
    { kHosts[0], auState, 2, "is a state kv-auhost saved (an Audio Unit's XML property list), not a VST chunk" },
    { kHosts[1], vstState, 2, "is a state kv-vsthost saved (a VST chunk), not a property list" },
    { kHosts[0], vstState, 0, "State: loaded 136 bytes from" },
    { kHosts[1], auState, 0, "State: loaded" },
    // A plug-in's own chunk of XML text is no Audio Unit's state: the host that saved it loads it.
    { kXmlChunkVst, xmlState, 0, "(0.2500)" },
    { kHosts[1], xmlState, 2, xmlState + ": not a property list" },
  };
  for (const auto& c : cases)
  {
    const ToolRun r = RunHost(c.host, "-r 8000 --load-state '" + c.state + "'");
    EXPECT_EQ(r.status, c.status) << c.host.tool << " " << c.state << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.host.tool << " " << c.state << "\n" << r.out;
    if (c.state != bare)
    {
      EXPECT_EQ(r.out.find("bare state body"), std::string::npos) << r.out;
    }
  }
  for (const std::string& f : { vstState, auState, bare, xmlState }) std::remove(f.c_str());
}

TEST_F(HostsOptions, PcmOutputsCountTheSamplesTheyClip)
{
  // 20 dB of make-up gain on a tone at -0.9 dB peak: PCM clips what goes beyond full scale, and the
  // count is that of the float output's samples beyond it.
  const std::string args = "-q -i '" + Dir() + "loud.wav' -p Compensation=20 -o ";
  const std::string asFloat = Own("loud_float.wav"), asPcm = Own("loud_pcm.wav");
  for (const Host& h : kHosts)
  {
    const ToolRun f = RunHost(h, args + "'" + asFloat + "'");
    ASSERT_EQ(f.status, 0) << f.out;
    EXPECT_EQ(f.out.find("clipped"), std::string::npos) << h.tool << ": float does not clip\n" << f.out;
    const long over = kvtool::CountOverFullScale(ReadAudio(asFloat));
    EXPECT_GT(over, 10000);
    for (const char* format : { "pcm16", "pcm24" })
    {
      const ToolRun p = RunHost(h, args + "'" + asPcm + "' --format " + format);
      ASSERT_EQ(p.status, 0) << p.out;
      EXPECT_NE(p.out.find("(2 channels); " + std::to_string(over) + " samples beyond full scale were clipped to it (" +
                           format + ")"),
                std::string::npos)
        << h.tool << "\n" << p.out;
    }
  }
  std::remove(asFloat.c_str());
  std::remove(asPcm.c_str());
}
