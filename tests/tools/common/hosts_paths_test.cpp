// The tools take any path a user may give them and answer it safely: a folder, a device or a file
// they may not read or write is refused by name, never with an abort; links are followed as the
// system follows them; a plug-in that changes the working directory moves no file; the longest
// names a folder holds are written; a pipe gets only what can stream into it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "ToolRun.h"
#include "audio_buffer.h"
#include "hosts_files_fixture.h"

using namespace hostsfiles;

TEST_F(HostsFiles, BadPathsAreRefusedByNameAndLeaveNothing)
{
  // A folder, a device (/dev/zero reads forever, /dev/full takes nothing) and a file of root's that
  // another user may neither read nor write, for every path option each tool takes. Inputs are
  // read while an output begun in a folder anyone may write to waits.
  const std::string open = In("open");
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const std::string waiting = " -o " + Q(open + "/out.ogg");
  for (const char* ext : { ".wav", ".png", ".state" })
  {
    ASSERT_EQ(mkdir(In(std::string("folder") + ext).c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/full", In(std::string("full") + ext).c_str()), 0);
  }
  WriteTake("locked.wav", 2);
  Put(In("locked.png"), "a picture");
  Put(In("locked.state"), "a state");
  for (const char* name : { "locked.wav", "locked.png", "locked.state" }) ASSERT_EQ(chmod(In(name).c_str(), 0600), 0);
  const std::string other = AsUser(4002, 4002);

  const struct
  {
    const char* name;
    std::string command;
    std::string options;  // the path options it takes
    const char* ext;      // of its output
    int deviceStatus;     // for a device that takes nothing: a failed write
  } tools[] = {
    { "kv-vsthost", kHosts[0].command + " -q -r 8000", "-i -s --load-state -o --save-state", ".wav", 1 },
    { "kv-auhost", kHosts[1].command + " -q -r 8000", "-i -s --load-state -o --save-state", ".wav", 1 },
    { "kv-lv2host", kHosts[2].command + " -q -r 8000", "-i -o", ".wav", 1 },
    { "kv-editor-render", std::string("'") + KV_EDITOR_RENDER + "'", "-o", ".png", 2 },
  };
  for (const auto& t : tools)
  {
    const std::string ext = t.ext;
    const struct
    {
      std::string option, path;
      bool asOther;
      int status;
      std::string says;
    } cases[] = {
      { "-i", In("folder.wav"), false, 2, "cannot read " + In("folder.wav") + ": it is a folder" },
      { "-i", "/dev/zero", false, 2, "cannot read /dev/zero: " },
      { "-i", In("locked.wav"), true, 2, "cannot read " + In("locked.wav") + ": Permission denied" },
      { "-s", In("folder.wav"), false, 2, "cannot read " + In("folder.wav") + ": it is a folder" },
      { "-s", "/dev/zero", false, 2, "cannot read /dev/zero: " },
      { "-s", In("locked.wav"), true, 2, "cannot read " + In("locked.wav") + ": Permission denied" },
      { "--load-state", In("folder.state"), false, 2, "cannot read the state file " + In("folder.state") + ": it is a folder" },
      { "--load-state", "/dev/zero", false, 2, "cannot read the state file /dev/zero: it holds more than 256 MB" },
      { "--load-state", In("locked.state"), true, 2, "cannot read the state file " + In("locked.state") + ": Permission denied" },
      { "-o", In("folder" + ext), false, 2, "cannot write " + In("folder" + ext) + ": it is a folder" },
      { "-o", In("full" + ext), false, t.deviceStatus, "cannot write " + In("full" + ext) + ": No space left on device" },
      { "-o", In("locked" + ext), true, 2, "cannot write " + In("locked" + ext) + ": the file may not be written (Permission denied)" },
      { "--save-state", In("folder.state"), false, 2, "cannot write " + In("folder.state") + ": it is a folder" },
      { "--save-state", In("full.state"), false, 1, "cannot write " + In("full.state") + ": No space left on device" },
      { "--save-state", In("locked.state"), true, 2, "cannot write " + In("locked.state") + ": the file may not be written (Permission denied)" },
    };
    for (const auto& c : cases)
    {
      if ((" " + t.options + " ").find(" " + c.option + " ") == std::string::npos) continue;
      if (c.asOther && !MayActAsOthers()) continue;
      const bool input = c.option == "-i" || c.option == "-s" || c.option == "--load-state";
      const std::string args = c.option + " " + Q(c.path) + (input ? waiting : "");
      const auto listing = Listing(mDir);
      const ToolRun r = RunTool((c.asOther ? other : "") + t.command + " " + args + " 2>&1");
      EXPECT_EQ(r.status, c.status) << t.name << " " << args << "\n" << r.out;
      EXPECT_NE(r.out.find(std::string(t.name) + ": " + c.says), std::string::npos) << t.name << " " << args << "\n" << r.out;
      if (c.status == 2)
      {
        EXPECT_EQ(r.out.find("Processed: "), std::string::npos) << t.name << " " << args << "\n" << r.out;
      }
      EXPECT_EQ(Listing(mDir), listing) << t.name << " " << args;
      EXPECT_TRUE(Listing(open).empty()) << t.name << " " << args << ": something was left";
    }
  }
}

TEST_F(HostsFiles, LinksIntoProcAreFollowedAsTheSystemFollowsThem)
{
  // /proc/self/fd/3 over a pipe: the system opens the pipe, and the output streams into it.
  ASSERT_EQ(symlink("/proc/self/fd/3", In("piped.ogg").c_str()), 0);
  // /proc/self/fd/3 over a file since deleted: its link text ("... (deleted)") names no file to
  // replace or make.
  ASSERT_EQ(symlink("/proc/self/fd/3", In("gone.ogg").c_str()), 0);
  for (const Host& h : kHosts)
  {
    const std::string got = In("got.ogg"), status = In("status"), errors = In("errors");
    RunTool("( " + h.command + " -q -r 8000 -o " + Q(In("piped.ogg")) + " 3>&1 1>/dev/null 2>" + Q(errors) + "; echo $? >" +
            Q(status) + " ) | cat >" + Q(got));
    EXPECT_EQ(Bytes(status), "0\n") << h.name << "\n" << Bytes(errors);
    kvtool::AudioBuffer a;
    std::string err;
    EXPECT_TRUE(kvtool::ReadAudioFile(got, &a, &err)) << h.name << ": " << err;
    EXPECT_EQ(a.NumFrames(), 8 * 8000) << h.name;
    for (const std::string& f : { got, status, errors }) unlink(f.c_str());

    const auto listing = Listing(mDir);
    const ToolRun gone = RunTool("exec 3>" + Q(In("deleted.ogg")) + "; rm " + Q(In("deleted.ogg")) + "; " + h.command +
                                 " -q -r 8000 -o " + Q(In("gone.ogg")) + " 2>&1");
    EXPECT_EQ(gone.status, 2) << h.name << "\n" << gone.out;
    EXPECT_NE(gone.out.find("cannot write " + In("gone.ogg") + ": it leads into /proc (/proc/self/fd/3)"), std::string::npos)
      << h.name << "\n" << gone.out;
    EXPECT_EQ(Listing(mDir), listing) << h.name;
  }
}

// The system's protected_symlinks rule, whether or not the system enforces it: a link in a sticky
// folder anyone may write to (as /tmp) is followed only when it is the writer's or the folder
// owner's, so that no one leads another user's output, root's too, onto a file of their choice.
TEST_F(HostsFiles, ALinkInASharedStickyFolderIsFollowedOnlyWhenItsOwnerMayBeTrusted)
{
  if (!MayActAsOthers()) GTEST_SKIP() << "makes links of other users, which takes root";
  constexpr uid_t kStranger = 4001;
  const std::string sticky = In("sticky"), link = In("sticky/out.ogg"), victim = In("victim.ogg");
  ASSERT_EQ(mkdir(sticky.c_str(), 01777), 0);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  const struct
  {
    uid_t linkOwner, folderOwner;
    bool followed;
  } cases[] = {
    { kStranger, 0, false },  // another user's link in root's shared folder
    { 0, 0, true },           // the writer's own
    { kStranger, kStranger, true },  // the folder owner's
  };
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
      ASSERT_EQ(chown(sticky.c_str(), c.folderOwner, c.folderOwner), 0);
      Put(victim, "a file of root's");
      const ToolRun r = RunTool(h.command + " -q -r 8000 -o " + Q(link) + " 2>&1");
      const std::string what = std::string(h.name) + ", link of " + std::to_string(c.linkOwner) + " in a folder of " +
                               std::to_string(c.folderOwner);
      EXPECT_EQ(r.status, c.followed ? 0 : 2) << what << "\n" << r.out;
      EXPECT_EQ(Bytes(victim) == "a file of root's", !c.followed) << what;
      if (!c.followed)
      {
        EXPECT_NE(r.out.find("cannot write " + link + ": it is a link in " + sticky +
                             ", a sticky folder anyone may write to, and belongs neither to you nor to the folder's owner"),
                  std::string::npos)
          << what << "\n" << r.out;
      }
      struct stat st;
      EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << what << ": the link stays a link";
      EXPECT_EQ(Listing(sticky).size(), 1u) << what;
    }
}

TEST_F(HostsFiles, APlugInThatChangesTheWorkingDirectoryMovesNoFile)
{
  // The plug-in moves to another folder in its resume: the output, the state saved and the state
  // loaded, all named relative to the folder the tool was started in, are still those.
  const std::string work = In("work"), elsewhere = In("elsewhere");
  ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
  const std::string run = "cd " + Q(work) + " && KV_TEST_PLUG_CHDIR=" + Q(elsewhere) + " exec '" + KV_VSTHOST + "' '" +
                          KV_AWKWARD_VST_PLUG + "' -r 8000 ";
  const ToolRun saved = RunTool(run + "-q -p Gain=0.25 -o out.wav --save-state plug.state 2>&1");
  EXPECT_EQ(saved.status, 0) << saved.out;
  EXPECT_EQ(Listing(work).size(), 2u) << saved.out;
  kvtool::AudioBuffer a;
  std::string err;
  EXPECT_TRUE(kvtool::ReadAudioFile(work + "/out.wav", &a, &err)) << err;
  EXPECT_EQ(a.NumFrames(), 8 * 8000);
  EXPECT_NE(Bytes(work + "/plug.state").find("gain=\"0.25"), std::string::npos) << Bytes(work + "/plug.state");

  const ToolRun loaded = RunTool(run + "--load-state plug.state -o out.wav 2>&1");
  EXPECT_EQ(loaded.status, 0) << loaded.out;
  EXPECT_NE(loaded.out.find("(0.2500)"), std::string::npos) << loaded.out;
  EXPECT_EQ(Listing(work).size(), 2u) << loaded.out;
  EXPECT_TRUE(Listing(elsewhere).empty());
}

TEST_F(HostsFiles, TheLongestNamesAFolderHoldsAreWritten)
{
  // The temporary file's name adds eight bytes to the target's; up to 255 bytes a name is valid.
  for (const Writer& w : kWriters)
    for (size_t length : { (size_t)248, (size_t)250, (size_t)255 })
    {
      const std::string name = std::string(length - strlen(w.extension), 'n') + w.extension;
      const ToolRun r = RunTool(w.command + Q(In(name)) + " 2>&1");
      EXPECT_EQ(r.status, 0) << w.name << ", " << length << " bytes\n" << r.out;
      EXPECT_EQ(Listing(mDir).count(name), 1u) << w.name << ", " << length << " bytes";
      EXPECT_EQ(Listing(mDir).size(), 1u) << w.name << ", " << length << " bytes";
      unlink(In(name).c_str());
    }
}

TEST_F(HostsFiles, APipeIsRefusedBeforeProcessingForTypesThatSeekBack)
{
  // WAV and AIFF headers are finished last, by seeking back: into a pipe (or a link to one) they
  // are refused before anything is processed or written into it. FLAC and Ogg stream into it.
  const std::string pipe = In("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  // The test's own end of the pipe, open for the tool to find a reader and roomy enough for all it
  // writes; what came through is read once the tool is done.
  const int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, 1 << 20), 1 << 20);
  const struct
  {
    const char* ext;
    bool streams;
  } cases[] = { { ".wav", false }, { ".aif", false }, { ".flac", true }, { ".ogg", true } };
  for (const Host& h : kHosts)
    for (const auto& c : cases)
    {
      const std::string target = In(std::string("to-pipe") + c.ext);
      ASSERT_EQ(symlink(pipe.c_str(), target.c_str()), 0);
      const ToolRun r = RunTool(h.command + " -q -r 8000 -o " + Q(target) + " 2>&1");
      std::string got;
      char buf[4096];
      for (ssize_t n; (n = read(reader, buf, sizeof(buf))) > 0;) got.append(buf, (size_t)n);
      const std::string what = std::string(h.name) + " " + c.ext;
      EXPECT_EQ(r.status, c.streams ? 0 : 2) << what << "\n" << r.out;
      EXPECT_EQ(r.out.find("Error :"), std::string::npos) << what << "\n" << r.out;
      if (c.streams)
      {
        EXPECT_GT(got.size(), 1000u) << what;
      }
      else
      {
        EXPECT_NE(r.out.find("cannot write " + target + ": it is a pipe or terminal, which cannot seek back"), std::string::npos)
          << what << "\n" << r.out;
        EXPECT_EQ(r.out.find("Processed: "), std::string::npos) << what << "\n" << r.out;
        EXPECT_EQ(got.size(), 0u) << what << ": header bytes went into the pipe";
      }
      unlink(target.c_str());
    }
  close(reader);
}
