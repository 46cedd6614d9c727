// The three command-line hosts never lose a user's file: an output is begun beside its target and
// put in its place only once complete, so a write that fails part-way (a file-size limit, a full
// device) or is interrupted (Ctrl-C) leaves the target as it was and nothing beside it; outputs
// that cannot be made are refused before any processing; the input may be the output.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "FolderListing.h"
#include "ToolRun.h"
#include "audio_buffer.h"

namespace
{
struct Host
{
  const char* name;
  std::string command;  // the tool and its plug-in, quoted for the shell
  int channels;         // of the input it is given, and of its output
  bool savesState;
};
const Host kHosts[] = {
  { "kv-vsthost", std::string("'") + KV_VSTHOST + "' '" + KV_KESTROVANE_VST + "'", 2, true },
  { "kv-auhost", std::string("'") + KV_AUHOST + "' '" + KV_KESTROVANE_AU + "'", 2, true },
  // The LV2 example amplifier: mono, 0 dB by default.
  { "kv-lv2host", std::string("'") + KV_LV2HOST + "' http://lv2plug.in/plugins/eg-amp", 1, false },
};

std::string Bytes(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

using kvtest::Listing;

void RemoveTree(const std::string& path)
{
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
  {
    for (const auto& entry : Listing(path)) RemoveTree(path + "/" + entry.first);
    rmdir(path.c_str());
  }
  else
  {
    unlink(path.c_str());
  }
}

// A folder of this process's own for each test, emptied and removed at its end.
class HostsFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDir = ::testing::TempDir() + "kv_hosts_files_" + std::to_string(getpid());
    RemoveTree(mDir);
    ASSERT_EQ(mkdir(mDir.c_str(), 0755), 0);
  }
  void TearDown() override { RemoveTree(mDir); }

  std::string In(const std::string& name) const { return mDir + "/" + name; }

  // Half a second of a tone, as a float WAV file.
  std::string WriteTake(const std::string& name, int nChannels) const
  {
    kvtool::AudioBuffer a;
    a.Resize(nChannels, 22050);
    for (auto& ch : a.channels)
      for (size_t f = 0; f < ch.size(); ++f) ch[f] = (float)(0.3 * std::sin(2.0 * M_PI * 220.0 * (double)f / 44100.0));
    std::string err;
    EXPECT_TRUE(kvtool::WriteAudioFile(In(name), a, kvtool::SampleFormat::kFloat32, &err)) << err;
    return In(name);
  }

  std::string mDir;
};

std::string Q(const std::string& path)
{
  return "'" + path + "'";
}
}  // namespace

TEST_F(HostsFiles, TheInputMayBeTheOutputAndIsReplacedWholeOrNotAtAll)
{
  for (const Host& h : kHosts)
  {
    const std::string take = WriteTake(std::string(h.name) + ".wav", h.channels);
    const std::string before = Bytes(take);
    const auto listing = Listing(mDir);

    // A disk that fills up part-way (a file-size limit of half the take): the take is as it was,
    // and nothing is left beside it.
    const ToolRun full = RunToolLimited(h.command + " -q -i " + Q(take) + " -o " + Q(take) + " 2>&1", (long)before.size() / 2);
    EXPECT_EQ(full.status, 1) << h.name << "\n" << full.out;
    EXPECT_NE(full.out.find("cannot write " + take + ": File too large (" + take + " is left as it was)"), std::string::npos)
      << h.name << "\n" << full.out;
    EXPECT_EQ(full.out.find("Output: "), std::string::npos) << h.name << "\n" << full.out;
    EXPECT_TRUE(Bytes(take) == before) << h.name << ": the input was damaged";
    EXPECT_EQ(Listing(mDir), listing) << h.name;

    // Without the limit the take is replaced by the processed take: what processing a copy gives
    // (the files' bytes differ by the time in a float WAV file's peak chunk).
    const std::string copy = In("copy.wav"), processedCopy = In("processed.wav");
    Put(copy, before);
    ASSERT_EQ(RunTool(h.command + " -q -i " + Q(copy) + " -o " + Q(processedCopy) + " 2>&1").status, 0);
    const ToolRun same = RunTool(h.command + " -q -i " + Q(take) + " -o " + Q(take) + " 2>&1");
    EXPECT_EQ(same.status, 0) << h.name << "\n" << same.out;
    kvtool::AudioBuffer replaced, expected;
    std::string err;
    ASSERT_TRUE(kvtool::ReadAudioFile(take, &replaced, &err)) << h.name << ": " << err;
    ASSERT_TRUE(kvtool::ReadAudioFile(processedCopy, &expected, &err)) << err;
    EXPECT_EQ(replaced.NumChannels(), h.channels) << h.name;
    EXPECT_TRUE(replaced.channels == expected.channels) << h.name;
    unlink(copy.c_str());
    unlink(processedCopy.c_str());
    EXPECT_EQ(Listing(mDir).size(), listing.size()) << h.name;
  }
}

TEST_F(HostsFiles, OutputsThatCannotBeMadeAreRefusedBeforeProcessing)
{
  ASSERT_EQ(mkdir(In("folder.wav").c_str(), 0755), 0);
  for (const Host& h : kHosts)
  {
    const std::string take = WriteTake("take.wav", h.channels);
    const struct
    {
      std::string args, says;
      bool state;
    } cases[] = {
      { "-o " + Q(In("missing/out.wav")), "cannot write " + In("missing/out.wav") + ": the folder " + In("missing") + " does not exist", false },
      { "-o " + Q(In("folder.wav")), "cannot write " + In("folder.wav") + ": it is a folder", false },
      { "--save-state " + Q(In("missing/state")), "the folder " + In("missing") + " does not exist", true },
      { "--save-state " + Q(In("folder.wav")), "it is a folder", true },
      { "-o " + Q(In("both.wav")) + " --save-state " + Q(In("both.wav")), "-o and --save-state name the same file", true },
      { "--save-state " + Q(take), "--save-state names the input file", true },
    };
    const auto listing = Listing(mDir);
    for (const auto& c : cases)
    {
      if (c.state && !h.savesState) continue;
      const ToolRun r = RunTool(h.command + " -q --repeat 50 -i " + Q(take) + " " + c.args + " 2>&1");
      EXPECT_EQ(r.status, 2) << h.name << " " << c.args << "\n" << r.out;
      EXPECT_NE(r.out.find(std::string(h.name) + ": "), std::string::npos) << h.name << " " << c.args << "\n" << r.out;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << h.name << " " << c.args << "\n" << r.out;
      EXPECT_EQ(r.out.find("Processed: "), std::string::npos) << h.name << " " << c.args << ": refused after processing\n" << r.out;
      EXPECT_EQ(Listing(mDir), listing) << h.name << " " << c.args;
    }
  }
}

TEST_F(HostsFiles, AStateThatCannotBeWrittenIsReportedAndTheOldOneKept)
{
  const std::string state = In("state"), full = In("full");
  ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
  for (const Host& h : kHosts)
  {
    if (!h.savesState) continue;
    Put(state, "the state saved last week");
    const ToolRun limited = RunToolLimited(h.command + " -q --save-state " + Q(state) + " 2>&1", 0);
    EXPECT_EQ(limited.status, 1) << h.name << "\n" << limited.out;
    EXPECT_NE(limited.out.find("cannot write " + state + ": File too large (" + state + " is left as it was)"), std::string::npos)
      << h.name << "\n" << limited.out;
    EXPECT_EQ(limited.out.find("State: saved"), std::string::npos) << h.name << "\n" << limited.out;
    EXPECT_EQ(Bytes(state), "the state saved last week") << h.name;

    const ToolRun device = RunTool(h.command + " -q --save-state " + Q(full) + " 2>&1");
    EXPECT_EQ(device.status, 1) << h.name << "\n" << device.out;
    EXPECT_NE(device.out.find("cannot write " + full + ": No space left on device"), std::string::npos) << h.name << "\n" << device.out;
    EXPECT_EQ(device.out.find("State: saved"), std::string::npos) << h.name << "\n" << device.out;

    const ToolRun saved = RunTool(h.command + " -q --save-state " + Q(state) + " 2>&1");
    EXPECT_EQ(saved.status, 0) << h.name << "\n" << saved.out;
    EXPECT_NE(saved.out.find("State: saved "), std::string::npos) << h.name << "\n" << saved.out;
    EXPECT_NE(Bytes(state), "the state saved last week") << h.name;
    EXPECT_EQ(Listing(mDir).size(), 2u) << h.name << ": nothing beside the two files";
  }
  char link[64] = {};
  EXPECT_EQ(readlink(full.c_str(), link, sizeof(link) - 1), 9) << "the link stays a link";
}

// Ctrl-C while a long output (eight seconds at 96 kHz, Ogg Vorbis, some tenths of a second to
// encode) is being written: once the file being written has grown, SIGINT. The target is then
// either as it was or, if the signal came too late, the complete new output; nothing is left
// beside it. Runs repeat until one is interrupted while writing.
TEST_F(HostsFiles, AnInterruptedWriteLeavesTheTargetAsItWas)
{
  constexpr long kFrames = 8 * 96000;
  const std::string old = "the mix as it was";
  for (const Host& h : kHosts)
  {
    const std::string target = In("mix.ogg");
    Put(target, old);
    bool interrupted = false;
    for (int attempt = 0; attempt < 4 && !interrupted; ++attempt)
    {
      ToolProcess tool("exec " + h.command + " -q -r 96000 -o " + Q(target) + " 2>&1");
      // Until something in the folder other than the old target has bytes, or the target changed.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      bool writing = false;
      while (!writing && std::chrono::steady_clock::now() < deadline)
      {
        for (const auto& entry : Listing(mDir))
          writing = writing || (entry.first == "mix.ogg" ? entry.second != (long)old.size() : entry.second > 0);
        if (!writing) std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      ASSERT_TRUE(writing) << h.name << ": the output was never written";
      tool.Signal(SIGINT);
      const ToolRun r = tool.Wait();

      EXPECT_EQ(Listing(mDir).size(), 1u) << h.name << ": something was left beside the target";
      if (Bytes(target) == old)
      {
        EXPECT_EQ(r.killedBy, SIGINT) << h.name << "\n" << r.out;
        interrupted = true;
        continue;
      }
      // Too late: the new output must be complete.
      kvtool::AudioBuffer out;
      std::string err;
      ASSERT_TRUE(kvtool::ReadAudioFile(target, &out, &err)) << h.name << ": " << err;
      EXPECT_EQ(out.NumFrames(), kFrames) << h.name << ": a partial output took the target's place";
      Put(target, old);
    }
    EXPECT_TRUE(interrupted) << h.name << ": no run was interrupted while writing";
  }
}
