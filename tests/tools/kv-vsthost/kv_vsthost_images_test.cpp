// A copy of the VST bundle without its images, as a user may install it: kv-vsthost runs it without
// an editor, and each image is named once, with the folder searched, after the words of the check
// that misses it.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace
{
// Returns bare names, not paths, in readdir's order; a folder that cannot be opened gives none.
std::vector<std::string> PngsIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str()))
  {
    while (const dirent* e = readdir(d))
    {
      const std::string name = e->d_name;
      // The size must exceed 4, so a name that is only ".png" is not counted; the match is
      // case-sensitive.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

void Copy(const std::string& from, const std::string& to)
{
  std::ifstream in(from, std::ios::binary);
  // The output stream is a temporary, closed and flushed at the end of this statement.
  std::ofstream(to, std::ios::binary) << in.rdbuf();
}

size_t Count(const std::string& text, const std::string& part)
{
  size_t n = 0;
  // The search restarts one character past each match, so overlapping matches are counted too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(KvVstHostImages, EachMissingImageIsNamedOnceWithTheFolderSearched)
{
  const std::string module = KV_KESTROVANE_VST;  // <bundle>/Contents/x86_64-linux/<name>.so
  // Cuts the path at "/x86_64-linux/" to reach the bundle's Contents folder.
  const std::string contents = module.substr(0, module.rfind("/x86_64-linux/"));
  const std::vector<std::string> images = PngsIn(contents + "/Resources");
  ASSERT_EQ(images.size(), 17u) << "the built bundle's images";

  const std::string copy = ::testing::TempDir() + "kv_images_" + std::to_string(getpid()) + "/KestrovaneVST.vst";
  const std::string copyContents = copy + "/Contents";
  // Folders are made parent first; each mkdir must succeed, so a copy left by an earlier run under
  // the same process id fails here.
  for (const std::string& folder : { copy.substr(0, copy.rfind('/')), copy, copyContents, copyContents + "/x86_64-linux",
                                     copyContents + "/Resources" })
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
  const std::string copyModule = copyContents + "/x86_64-linux/KestrovaneVST.so";
  // Only the plist and the module are copied; Resources stays empty.
  Copy(contents + "/Info.plist", copyContents + "/Info.plist");
  Copy(module, copyModule);

  const ToolRun r = RunTool(std::string("'") + KV_VSTHOST + "' '" + copyModule + "' -q -r 8000 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("flags 0x1018 (replacing, double, mono)"), std::string::npos) << "no editor\n" << r.out;
  // One failed check per image, so the count must equal the number of images in the built bundle.
  EXPECT_EQ(Count(r.out, "Assertion failed: (imgResourceFound), file kit/IFx/IGraphicsPix, line "), images.size()) << r.out;
  for (const std::string& name : images)
    EXPECT_EQ(Count(r.out, ": cannot load \"" + name + "\" from " + copyContents + "/Resources\n"), 1u) << name << "\n" << r.out;

  // Files first, then folders from the innermost out, since rmdir needs them empty.
  for (const std::string& file : { copyModule, copyContents + "/Info.plist" }) unlink(file.c_str());
  for (const std::string& folder : { copyContents + "/Resources", copyContents + "/x86_64-linux", copyContents, copy,
                                     copy.substr(0, copy.rfind('/')) })
    rmdir(folder.c_str());
}
