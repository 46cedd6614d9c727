#pragma once
// A user's file read as input, whole or not at all: what is wrong with a path named as an input
// is said before a library is handed it, and a file read into memory is read to its end.

#include <cstddef>
#include <string>

namespace kvtool
{

// Why the path cannot be read as a file ("it is a folder", "Permission denied"), or empty when
// it may be.
std::string WhyUnreadable(const std::string& path);

// The whole of a file, a device or a pipe, up to maxBytes; false with the reason when it cannot be
// opened or read, is a folder or holds more.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* pBytes, std::string* pWhy);

}  // namespace kvtool
