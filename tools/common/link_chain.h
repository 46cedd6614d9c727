#pragma once
// A path's chain of links followed as the system would follow it, to find the folder that holds
// the file it ends at. A link under /proc is not read: its text names no file that can be replaced
// or made (a pipe, a deleted file), so the chain stops there. A link in a sticky folder anyone may
// write to is followed only when it is the follower's or the folder owner's (the system's
// protected_symlinks rule), so that no one plants a link there that leads another user's write
// elsewhere.

#include <string>

namespace kvtool
{

struct LinkEnd
{
  std::string path;     // the last path of the chain: the path itself when it is no link
  bool inProc = false;  // the chain stopped under /proc
};

// False with the reason for a loop, a link that cannot be read or one that may not be followed.
bool FollowLinks(const std::string& path, LinkEnd* pEnd, std::string* pWhy);

// POSIX's dirname and basename, on copies.
std::string Folder(std::string path);
std::string BaseName(std::string path);

// The path as one absolute name: its folder made real, the name kept.
std::string CanonicalName(const std::string& path);

}  // namespace kvtool
