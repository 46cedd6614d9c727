#pragma once
// What the tests of the tools' files share: the tools as commands, a folder of the test's own, its
// listing, and the same tools run as another user.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FolderListing.h"
#include "audio_buffer.h"
#include "link_chain.h"

namespace hostsfiles
{
struct Host
{
  const char* name;
  std::string command;  // the tool and its plug-in, quoted for the shell
  int channels;         // of the input it is given, and of its output
  bool runsKestrovane;  // saves state, has programs and a sidechain
};
const Host kHosts[] = {
  { "kv-vsthost", std::string("'") + KV_VSTHOST + "' '" + KV_KESTROVANE_VST + "'", 2, true },
  { "kv-auhost", std::string("'") + KV_AUHOST + "' '" + KV_KESTROVANE_AU + "'", 2, true },
  // The LV2 example amplifier: mono, 0 dB by default.
  { "kv-lv2host", std::string("'") + KV_LV2HOST + "' http://lv2plug.in/plugins/eg-amp", 1, false },
};

// Every tool that writes a file named by -o: the three hosts (over a second of the built-in signal
// at 8 kHz) and the editor's renderer.
struct Writer
{
  const char* name;
  std::string command;  // up to the output's name
  const char* extension;
};
const Writer kWriters[] = {
  { "kv-vsthost", kHosts[0].command + " -q -r 8000 -o ", ".wav" },
  { "kv-auhost", kHosts[1].command + " -q -r 8000 -o ", ".wav" },
  { "kv-lv2host", kHosts[2].command + " -q -r 8000 -o ", ".wav" },
  { "kv-editor-render", std::string("'") + KV_EDITOR_RENDER + "' -o ", ".png" },
};

inline std::string Bytes(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void Put(const std::string& path, const std::string& bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

using kvtest::Listing;

inline void RemoveTree(const std::string& path)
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

inline std::string Q(const std::string& path)
{
  return "'" + path + "'";
}

// The writers as another user can run them wherever the build lies (a checkout in root's home is
// closed to others): copies of the tools and bundles in `folder`, which must be open to all.
inline std::vector<Writer> WritersOthersCanRun(const std::string& folder)
{
  using kvtool::BaseName;
  using kvtool::Folder;
  // The bundle folders, three and one levels above their modules.
  const std::string vst = Folder(Folder(Folder(KV_KESTROVANE_VST))), au = KV_KESTROVANE_AU;
  std::string copy = "cp -R";
  for (const std::string& from : { std::string(KV_VSTHOST), std::string(KV_AUHOST), std::string(KV_LV2HOST),
                                   std::string(KV_EDITOR_RENDER), vst, au })
    copy += " " + Q(from);
  copy += " " + Q(folder + "/");
  EXPECT_EQ(system(copy.c_str()), 0) << copy;
  const std::string vstCopy = folder + "/" + BaseName(vst);
  const std::string vstModule = vstCopy + "/Contents/x86_64-linux/" + BaseName(KV_KESTROVANE_VST);
  return {
    { "kv-vsthost", Q(folder + "/kv-vsthost") + " " + Q(vstModule) + " -q -r 8000 -o ", ".wav" },
    { "kv-auhost", Q(folder + "/kv-auhost") + " " + Q(folder + "/" + BaseName(au)) + " -q -r 8000 -o ", ".wav" },
    { "kv-lv2host", Q(folder + "/kv-lv2host") + " http://lv2plug.in/plugins/eg-amp -q -r 8000 -o ", ".wav" },
    { "kv-editor-render", Q(folder + "/kv-editor-render") + " --bundle " + Q(vstCopy) + " -o ", ".png" },
  };
}

// The command's prefix that runs it as another user, in the groups given ("" for none); only root
// may.
inline std::string AsUser(uid_t uid, gid_t gid, const std::string& groups = "")
{
  return "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(gid) +
         (groups.empty() ? " --clear-groups " : " --groups=" + groups + " ");
}
inline bool MayActAsOthers()
{
  return geteuid() == 0;
}

// A folder of this process's own for each test, which other users may enter, emptied and removed at
// its end.
class HostsFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mDir = ::testing::TempDir() + "kv_hosts_files_" + std::to_string(getpid());
    RemoveTree(mDir);
    ASSERT_EQ(mkdir(mDir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(mDir.c_str(), 0755), 0);  // whatever the umask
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
}  // namespace hostsfiles
