#pragma once
// The names in a folder with their sizes: compared before and after a tool ran, it shows a file
// the tool made, changed or left behind (a temporary file beside its target).

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>

namespace kvtest
{
// Each name but "." and "..", with its size (a link's own, not its target's; -1 when unreadable).
inline std::map<std::string, long> Listing(const std::string& folder)
{
  std::map<std::string, long> names;
  if (DIR* d = opendir(folder.c_str()))
  {
    while (const dirent* e = readdir(d))
    {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat st;
      names[name] = lstat((folder + "/" + name).c_str(), &st) == 0 ? (long)st.st_size : -1;
    }
    closedir(d);
  }
  return names;
}
}  // namespace kvtest
