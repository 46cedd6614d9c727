#pragma once
// A window's pixels as a PNG file: 8-bit RGB, the top row first, no time chunk, so the same
// pixels always give the same bytes.

#include <string>

class NSWindow;
namespace kvtool
{
class OutputFile;
}

// Writes the window's backing store into an output file opened for it and commits it (see
// output_file.h). On any failure (no pixels, a short write) the target is left as it was and
// *pError says why.
bool WriteWindowPicture(NSWindow* window, kvtool::OutputFile* pFile, std::string* pError);
