// The tools take any path a user may give them and answer it safely: a folder, a device or a file
// they may not read or write is refused by name, never with an abort.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
