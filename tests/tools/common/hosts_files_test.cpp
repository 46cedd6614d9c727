// The three command-line hosts never lose a user's file: an output is begun beside its target and
// put in its place only once complete, so a write that fails part-way (a file-size limit, a full
// device) or is interrupted (Ctrl-C, any signal that ends a process) leaves the target as it was
// and nothing beside it; outputs that cannot be made are refused before any processing; the input
// may be the output; a file rewritten keeps its group where the writer may set it.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "audio_buffer.h"
#include "hosts_files_fixture.h"

using namespace hostsfiles;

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
      if (c.state && !h.runsKestrovane) continue;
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
    if (!h.runsKestrovane) continue;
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

namespace
{
// A sanitizer build reports the fault signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL) itself and exits.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool HasTemporaryFile(const std::string& folder)
{
  for (const auto& entry : Listing(folder))
    if (entry.first[0] == '.') return true;
  return false;
}
}  // namespace

// Every signal whose default action ends a process ends the tool as it would have, once the files
// begun are removed: each sent while the tool processes (its temporary files made), an abort among
// them, and SIGXCPU from a CPU-time limit.
TEST_F(HostsFiles, EverySignalThatEndsTheToolRemovesItsTemporaryFilesFirst)
{
  struct Ending
  {
    int sig;
    bool fault;  // reported by a sanitizer, which exits rather than dies by the signal
  };
  const std::vector<Ending> endings = {
    { SIGHUP, false },  { SIGINT, false },    { SIGQUIT, false },  { SIGILL, true },    { SIGTRAP, false },
    { SIGABRT, false }, { SIGBUS, true },     { SIGFPE, true },    { SIGUSR1, false },  { SIGSEGV, true },
    { SIGUSR2, false }, { SIGPIPE, false },   { SIGALRM, false },  { SIGTERM, false },  { SIGSTKFLT, false },
    { SIGXCPU, false }, { SIGVTALRM, false }, { SIGPROF, false },  { SIGPOLL, false },  { SIGPWR, false },
    { SIGSYS, false },  { SIGRTMIN, false },  { SIGRTMIN + 5, false }, { SIGRTMAX, false },
  };
  const std::string target = In("mix.ogg"), state = In("mix.state");
  for (const Host& h : kHosts)
  {
    const std::string run = "ulimit -c 0; exec " + h.command + " -q -r 96000 --repeat 10000 -o " + Q(target) +
                            (h.runsKestrovane ? " --save-state " + Q(state) : "") + " 2>&1";
    const auto check = [&](const ToolRun& r, int sig, bool fault) {
      if (fault && kSanitized)
      {
        EXPECT_NE(r.status, 0) << h.name << " " << strsignal(sig) << "\n" << r.out;
      }
      else
      {
        EXPECT_EQ(r.killedBy, sig) << h.name << " " << strsignal(sig) << "\n" << r.out;
      }
      EXPECT_EQ(Bytes(target), "the mix as it was") << h.name << " " << strsignal(sig);
      EXPECT_EQ(Listing(mDir).size(), h.runsKestrovane ? 2u : 1u) << h.name << " " << strsignal(sig) << ": a file was left";
    };
    Put(target, "the mix as it was");
    if (h.runsKestrovane) Put(state, "the state as it was");
    for (const Ending& e : endings)
    {
      ToolProcess tool(run);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!HasTemporaryFile(mDir) && tool.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_TRUE(HasTemporaryFile(mDir)) << h.name << ": no temporary file was made";
      tool.Signal(e.sig);
      check(tool.Wait(), e.sig, e.fault);
    }
    // A CPU-time limit of one second: the system sends SIGXCPU.
    check(ToolProcess("ulimit -S -t 1; " + run).Wait(), SIGXCPU, false);
    unlink(state.c_str());
  }
}

// A member of a group rewrites a file another member owns, in a folder the group may write to (not
// setgid): the new file keeps the group, so the owner still reads it through the group. A writer
// of no group of the file's gives it their own group, which gets only what others had. What could
// not be kept is said; root keeps owner and group.
TEST_F(HostsFiles, ARewrittenFileKeepsItsGroupWhereTheWriterMaySetIt)
{
  if (!MayActAsOthers()) GTEST_SKIP() << "runs the tools as other users, which takes root";
  constexpr uid_t kOwner = 4001, kWriter = 4002;
  constexpr gid_t kAudio = 4100, kWritersOwn = 4200, kStrangers = 4300;
  // Ids no one has here: the tools name them by number.
  for (uid_t id : { kOwner, kWriter }) ASSERT_EQ(getpwuid(id), nullptr) << id;
  for (gid_t id : { kAudio, kWritersOwn, kStrangers }) ASSERT_EQ(getgrgid(id), nullptr) << id;
  const std::string shared = In("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0775), 0);
  ASSERT_EQ(chown(shared.c_str(), 0, kAudio), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0775), 0);
  const std::string member = AsUser(kWriter, kWritersOwn, std::to_string(kAudio));
  const std::string ownerLost = "now belongs to user 4002, not 4001 (only root may give a file to another user)";
  const struct
  {
    const char* writer;
    std::string as;
    gid_t group;
    mode_t mode;
    uid_t newOwner;
    gid_t newGroup;
    mode_t newMode;
    std::string says;  // on the error stream; nothing of the kind when empty
  } cases[] = {
    { "a member of the file's group", member, kAudio, 0660, kWriter, kAudio, 0660, ownerLost + "\n" },
    { "a stranger to the file's group", member, kStrangers, 0662, kWriter, kWritersOwn, 0622,
      ownerLost + ", and to group 4200, not 4300 (a group of which you are no member), which has the permissions of others" },
    { "root", "", kStrangers, 0640, kOwner, kStrangers, 0640, "" },
  };
  const std::string tools = In("tools");
  ASSERT_EQ(mkdir(tools.c_str(), 0755), 0);
  ASSERT_EQ(chmod(tools.c_str(), 0755), 0);  // whatever the umask
  for (const Writer& w : WritersOthersCanRun(tools))
    for (const auto& c : cases)
    {
      const std::string song = shared + "/song" + w.extension;
      Put(song, "the song as it was");
      ASSERT_EQ(chown(song.c_str(), kOwner, c.group), 0);
      ASSERT_EQ(chmod(song.c_str(), c.mode), 0);
      const ToolRun r = RunTool(c.as + w.command + Q(song) + " 2>&1");
      ASSERT_EQ(r.status, 0) << w.name << ", " << c.writer << "\n" << r.out;
      struct stat st;
      ASSERT_EQ(stat(song.c_str(), &st), 0);
      EXPECT_NE(Bytes(song), "the song as it was") << w.name << ", " << c.writer;
      EXPECT_EQ(st.st_uid, c.newOwner) << w.name << ", " << c.writer;
      EXPECT_EQ(st.st_gid, c.newGroup) << w.name << ", " << c.writer;
      EXPECT_EQ(st.st_mode & 07777, c.newMode) << w.name << ", " << c.writer;
      const std::string says = c.says.empty() ? "now belongs to" : std::string(w.name) + ": " + song + " " + c.says;
      EXPECT_EQ(r.out.find(says) != std::string::npos, !c.says.empty()) << w.name << ", " << c.writer << "\n" << r.out;
      EXPECT_EQ(Listing(shared).size(), 1u) << w.name << ", " << c.writer;
      unlink(song.c_str());
    }
}
