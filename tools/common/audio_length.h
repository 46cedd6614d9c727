#pragma once
// The length a damaged or cut file gave when it was whole, where libsndfile's count comes from
// what is left of it: a WAV or AIFF file cut short (an interrupted recording, a copy that stopped)
// is counted by the bytes present, and only its header still says how long it was; an Ogg file
// with a damaged page is counted from the first intact page after the damage when that falls
// early, and only its last page still says where it ends.

#include <string>

namespace kvtool
{

// The frames the file at path says it holds: a WAV (RIFF or RIFX) or AIFF header's count, or the
// end of an Ogg file's last page when a page before it is damaged. -1 when the file is of another
// type, gives no count (a streamed WAV's placeholder size, a compressed WAV whose blocks are not
// frames), or is an Ogg file whose pages are all intact (libsndfile's count is then right) or
// whose end is missing.
long long StatedFrameCount(const std::string& path);

}  // namespace kvtool
