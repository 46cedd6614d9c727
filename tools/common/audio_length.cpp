#include "audio_length.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace kvtool
{
namespace
{
uint32_t Word(const unsigned char* p, int bytes, bool bigEndian)
{
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= (uint32_t)p[bigEndian ? i : bytes - 1 - i] << (8 * (bytes - 1 - i));
  return v;
}

// WAV format tags whose blocks are single frames: PCM, IEEE float, A-law, mu-law.
bool FramePerBlock(uint32_t tag)
{
  return tag == 1 || tag == 3 || tag == 6 || tag == 7;
}

constexpr uint32_t kExtensible = 0xFFFE;
// Sizes a WAV writer that streams puts in the data chunk's header until it knows the real one.
constexpr uint32_t kUnknownSizes[] = { 0, 0xFFFFFFFF };

long long RiffOrAiffFrames(std::ifstream& in, bool aiff, bool bigEndian)
{
  uint32_t blockAlign = 0;
  bool framed = false;
  // Chunks follow the 12-byte header, each an id, a size and a body padded to an even length.
  for (std::streamoff pos = 12;;)
  {
    unsigned char chunk[8];
    if (!in.seekg(pos) || !in.read((char*)chunk, sizeof(chunk))) return -1;
    const std::string id((const char*)chunk, 4);
    const uint32_t size = Word(chunk + 4, 4, bigEndian);
    unsigned char body[26] = {};
    if (aiff && id == "COMM")
    {
      // Channels (2 bytes), then the frame count.
      if (!in.read((char*)body, 6)) return -1;
      return Word(body + 2, 4, true);
    }
    if (!aiff && id == "fmt ")
    {
      // The format tag, ..., the block size at 12; an extensible format's own tag at 24.
      in.read((char*)body, size < sizeof(body) ? size : sizeof(body));
      const uint32_t tag = Word(body, 2, bigEndian);
      blockAlign = Word(body + 12, 2, bigEndian);
      framed = FramePerBlock(tag == kExtensible ? Word(body + 24, 2, bigEndian) : tag);
    }
    if (!aiff && id == "data")
    {
      for (uint32_t unknown : kUnknownSizes)
        if (size == unknown) return -1;
      return framed && blockAlign > 0 ? size / blockAlign : -1;
    }
    pos += 8 + (std::streamoff)size + (size & 1);
  }
}

// Ogg's page checksum: CRC-32 of polynomial 0x04C11DB7, not reflected, over the page with its
// checksum field as zeros.
uint32_t OggChecksum(const unsigned char* page, size_t n)
{
  static const std::array<uint32_t, 256> sTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i)
    {
      uint32_t r = i << 24;
      for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i)
  {
    const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
    crc = (crc << 8) ^ sTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// Walks the pages (a 27-byte header: "OggS", version, flags, granule position, stream, sequence,
// checksum, segment count; the segment sizes; the body), skipping what does not check out.
long long OggEndOfDamagedFile(std::ifstream& in)
{
  // The whole file: Ogg Vorbis is compressed, a tenth of the samples read from it.
  in.seekg(0);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* bytes = (const unsigned char*)file.data();
  bool damaged = false, lastEnds = false;
  long long lastGranule = -1;
  for (size_t pos = 0; pos < file.size();)
  {
    size_t end = 0;
    if (file.size() - pos >= 27 && file.compare(pos, 4, "OggS") == 0 && file.size() - pos >= 27u + bytes[pos + 26])
    {
      const size_t segments = bytes[pos + 26];
      size_t bodySize = 0;
      for (size_t s = 0; s < segments; ++s) bodySize += bytes[pos + 27 + s];
      end = pos + 27 + segments + bodySize;
      if (end > file.size() || OggChecksum(bytes + pos, end - pos) != Word(bytes + pos + 22, 4, false)) end = 0;
    }
    if (end == 0)
    {
      damaged = true;
      lastEnds = false;
      const size_t next = file.find("OggS", pos + 1);
      pos = next == std::string::npos ? file.size() : next;
      continue;
    }
    lastEnds = (bytes[pos + 5] & 0x04) != 0;
    lastGranule = (long long)Word(bytes + pos + 6, 4, false) | (long long)Word(bytes + pos + 10, 4, false) << 32;
    pos = end;
  }
  return damaged && lastEnds ? lastGranule : -1;
}
}  // namespace

long long StatedFrameCount(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12];
  if (!in.read((char*)head, sizeof(head))) return -1;
  const std::string outer((const char*)head, 4), form((const char*)head + 8, 4);
  if ((outer == "RIFF" || outer == "RIFX") && form == "WAVE") return RiffOrAiffFrames(in, false, outer == "RIFX");
  if (outer == "FORM" && (form == "AIFF" || form == "AIFC")) return RiffOrAiffFrames(in, true, true);
  if (outer == "OggS") return OggEndOfDamagedFile(in);
  return -1;
}

}  // namespace kvtool
