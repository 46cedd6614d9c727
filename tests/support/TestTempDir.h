#pragma once
// A folder of this test process's own under the test temporary folder, made on first use and
// removed when the process ends. ctest runs each test as a process of its own, many at a time,
// and other checkouts on the machine run the same tests: files named alike in the shared
// temporary folder would be written by one while another reads them.

#include <ftw.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvtest
{
class ProcessTempFolder
{
public:
  ProcessTempFolder() : mOwner(getpid())
  {
    std::string pattern = ::testing::TempDir() + "kv-test-XXXXXX";
    if (mkdtemp(pattern.data())) mPath = pattern + "/";
    else mPath = ::testing::TempDir();  // the shared folder, as before, when none can be made
  }
  ~ProcessTempFolder()
  {
    // A child that forked and left through exit() must not take its parent's folder with it.
    if (getpid() != mOwner || mPath == ::testing::TempDir()) return;
    nftw(mPath.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  const std::string& Path() const { return mPath; }

private:
  pid_t mOwner;
  std::string mPath;
};

// The folder, ending in '/', so that names append to it as they do to ::testing::TempDir().
inline const std::string& TempDir()
{
  static ProcessTempFolder sFolder;
  return sFolder.Path();
}
}  // namespace kvtest
