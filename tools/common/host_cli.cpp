/*
 * Command-line plumbing shared by the plug-in host tools. ParseHostOptions fills a HostOptions
 * from argv; LoadHostInput reads the input and sidechain into a HostInput, or makes the built-in
 * signal; CheckHostChannels and CheckBeforeProcessing refuse runs that could not succeed.
 * OpenHostOutputs then opens the audio and state outputs, which WriteHostOutput and CommitHostFile
 * fill and commit, and PrintHostReport prints the levels and CPU figures. Every refusal goes
 * through HostFail, which ends the process, so no caller sees a failed step return.
 */
#include "host_cli.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "default_signal.h"
#include "input_file.h"
#include "param_options.h"

namespace kvtool
{

// Prints "tool: message" on stderr and exits with status; it never returns, so code after a call
// relies on the process having ended.
void HostFail(const char* tool, const std::string& message, int status)
{
  fflush(stdout);  // the report so far comes before the reason it stops
  fprintf(stderr, "%s: %s\n", tool, message.c_str());
  exit(status);
}

// Returns work's own status. Any exception becomes a "stopped:" line on stderr and kWriteFailed.
// bad_alloc must be caught before std::exception, from which it derives, or it would print its
// library text instead of "out of memory".
int RunCatching(const char* tool, const std::function<int()>& work)
{
  std::string what;
  try
  {
    return work();
  }
  catch (const std::bad_alloc&)
  {
    what = "out of memory";
  }
  catch (const std::exception& e)
  {
    what = e.what();
  }
  catch (...)
  {
    what = "an unforeseen failure";
  }
  // As in HostFail, the lines already printed on stdout come before the reason for stopping.
  fflush(stdout);
  fprintf(stderr, "%s: stopped: %s\n", tool, what.c_str());
  return kWriteFailed;
}

const char* const kSharedOptionsHelp =
  "  -i, --input FILE         audio to process, mono or stereo (default: the built-in 8-second\n"
  "                           signal); a file that reads fewer frames than its header gives\n"
  "                           (damaged or cut short) is refused, and nothing is written\n"
  "  -s, --sidechain FILE     audio for the plug-in's sidechain input, mono or stereo, at the\n"
  "                           input's rate; cut or padded with silence to the input's length;\n"
  "                           refused as the input is when it reads short\n"
  "  -o, --output FILE        write the processed audio; the extension names the file type:\n"
  "                           .wav, .flac, .aif/.aiff or .ogg (Ogg Vorbis); it is written beside\n"
  "                           FILE first and replaces it once complete, so FILE may be the input;\n"
  "                           a pipe takes .flac and .ogg (WAV and AIFF are finished by seeking);\n"
  "                           WAV and AIFF hold at most 4 GB of samples: a longer output is\n"
  "                           refused before processing\n"
  "  -r, --rate HZ            sample rate, 8000 to 768000 (default: the input file's, else 44100)\n"
  "  -b, --block N            frames per process call, 1 to 65536 (default 512)\n"
  "  -p, --param NAME=VALUE   set a parameter by name: a number in its range, with or without its\n"
  "                           unit (-p Threshold=-20, -p \"Attack=5 ms\"), one of the texts it\n"
  "                           shows (-p Oversample=On) or that text's number from 0\n"
  "                           (-p Oversample=1); anything else is refused, naming the range\n"
  "      --program N|NAME     choose a factory program before the parameters\n"
  "      --load-state FILE    load a saved state (at most 256 MB) before the program and\n"
  "                           parameters\n"
  "      --save-state FILE    save the state after processing\n"
  "      --repeat N           process the input N times in a row, 1 to 10000 (for steadier CPU\n"
  "                           figures; the output holds the last)\n"
  "      --format F           output samples: float (default; FLAC: pcm24), pcm24 or pcm16 (PCM\n"
  "                           clips samples beyond full scale, writes NaN and infinities as 0,\n"
  "                           and says how many of each)\n"
  "      --list-programs      print the factory programs and end: nothing is processed, read\n"
  "                           or written\n"
  "  -q, --quiet              print only the summary\n"
  "  -h, --help               print this help\n";

namespace
{
constexpr double kMinRate = 8000.0, kMaxRate = 768000.0;

std::string Quoted(const std::string& s)
{
  return "\"" + s + "\"";
}
}  // namespace

// Takes the argument after the option at *pIdx and leaves *pIdx on it. For "-i" "x.wav" at 1 and
// 2, *pIdx goes from 1 to 2 and "x.wav" is returned. A missing or empty value ends the run.
std::string OptionValue(const char* tool, int argc, char** argv, int* pIdx)
{
  const std::string a = argv[*pIdx];
  if (*pIdx + 1 >= argc) HostFail(tool, a + " needs a value (see --help)");
  const std::string v = argv[++*pIdx];
  if (v.empty()) HostFail(tool, a + " needs a value, not an empty text (see --help)");
  return v;
}

// The range is inclusive and is printed with %g, so the rate's limits read "8000 to 768000".
double NumberOptionValue(const char* tool, int argc, char** argv, int* pIdx, double lo, double hi)
{
  const std::string a = argv[*pIdx];
  const std::string v = OptionValue(tool, argc, argv, pIdx);
  double n = 0.0;
  if (!ParseWholeNumber(v, &n) || n < lo || n > hi)
  {
    char range[96];
    snprintf(range, sizeof(range), "%g to %g", lo, hi);
    HostFail(tool, a + " takes a number from " + range + ", not " + Quoted(v));
  }
  return n;
}

// True when argv[*pIdx] was consumed, leaving *pIdx on its last argument for the caller's loop to
// step past. False only for an unknown dash option, so a tool's own parser may try it. The first
// bare argument names the plug-in; a second one ends the run.
bool ParseSharedOption(const char* tool, int argc, char** argv, int* pIdx, HostOptions* o)
{
  int& i = *pIdx;
  const std::string a = argv[i];
  const auto next = [&]() { return OptionValue(tool, argc, argv, pIdx); };
  // The option's name is kept before NumberOptionValue moves i onto the value, so argv[i] is the
  // value afterwards. "--repeat 2.5" passes the range, but (int)2.5 is 2, which differs, so it is
  // refused.
  const auto integer = [&](int lo, int hi) {
    const std::string opt = argv[i];
    const double n = NumberOptionValue(tool, argc, argv, pIdx, lo, hi);
    if (n != (double)(int)n) HostFail(tool, opt + " takes a whole number, not " + Quoted(argv[i]));
    return (int)n;
  };
  if (a == "-i" || a == "--input") o->input = next();
  else if (a == "-s" || a == "--sidechain") o->sidechain = next();
  else if (a == "-o" || a == "--output")
  {
    o->output = next();
    AudioContainer c;
    // The extension is checked as the option is read, so a bad name stops the run before anything
    // is loaded.
    if (!ContainerForPath(o->output, &c))
      HostFail(tool, a + " " + o->output + ": the extension names no file type written here (" + kAudioExtensions + ")");
  }
  else if (a == "-r" || a == "--rate") o->rate = NumberOptionValue(tool, argc, argv, pIdx, kMinRate, kMaxRate);
  else if (a == "-b" || a == "--block") o->block = integer(1, 1 << 16);
  else if (a == "-p" || a == "--param") o->params.push_back(next());
  else if (a == "--program") o->program = next();
  else if (a == "--load-state") o->loadState = next();
  else if (a == "--save-state") o->saveState = next();
  else if (a == "--repeat") o->repeat = integer(1, 10000);
  else if (a == "--list-programs") o->listPrograms = true;
  else if (a == "-q" || a == "--quiet") o->quiet = true;
  else if (a == "--format")
  {
    const std::string f = next();
    if (f == "float") o->format = SampleFormat::kFloat32;
    else if (f == "pcm24") o->format = SampleFormat::kPcm24;
    else if (f == "pcm16") o->format = SampleFormat::kPcm16;
    else HostFail(tool, "--format takes float, pcm24 or pcm16, not " + Quoted(f));
    o->formatGiven = true;
  }
  else if (!a.empty() && a[0] == '-') return false;
  else if (o->plugin.empty()) o->plugin = a;
  else HostFail(tool, "one plug-in at a time (" + a + ")");
  return true;
}

// Arguments are taken in order, so -h prints help and exits 0 only when no earlier argument has
// already failed. The tool's own parser is asked only about arguments the shared one declines.
// Returns whether a plug-in was named.
bool ParseHostOptions(const char* tool, const std::string& usage, int argc, char** argv, HostOptions* o,
                      const OwnOptionParser& own)
{
  for (int i = 1; i < argc; ++i)
  {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help")
    {
      fputs(usage.c_str(), stdout);
      exit(0);
    }
    if (!ParseSharedOption(tool, argc, argv, &i, o) && !(own && own(argc, argv, &i)))
      HostFail(tool, "unknown option " + a + " (see --help)");
  }
  // Listing programs touches no files, so every file option given beside it is dropped.
  if (o->listPrograms) o->input = o->sidechain = o->output = o->loadState = o->saveState = "";
  AudioContainer c = AudioContainer::kWav;
  // Format defaults are settled after every option is read, so the order of -o and --format does
  // not matter. "-o x.flac" alone becomes pcm24; "--format float -o x.flac" is refused below.
  if (!o->output.empty() && ContainerForPath(o->output, &c))
  {
    // FLAC holds PCM only: without --format it takes 24 bits; Ogg Vorbis has no sample format.
    if (c == AudioContainer::kFlac && !o->formatGiven) o->format = SampleFormat::kPcm24;
    if (!ContainerHolds(c, o->format)) HostFail(tool, "FLAC holds pcm24 or pcm16 samples, not float");
    if (c == AudioContainer::kOggVorbis && o->formatGiven) HostFail(tool, "Ogg Vorbis has no sample format to choose");
  }
  return !o->plugin.empty();
}

namespace
{
// Why a run whose input or sidechain read short is refused, and that the file is left as it was
// when it is also the output.
std::string ShortReadRefusal(const AudioFileRead& read, const HostOptions& o)
{
  // The note that the file is left as it was is added only when that file is also the output.
  std::string text = read.ShortText() + ": the file is damaged or cut short; nothing is processed or written";
  if (!o.output.empty() && SameFile(o.output, read.path)) text += " (" + read.path + " is left as it was)";
  return text;
}

// WhyUnreadable gives its reason before the audio library tries the file. pRead must point
// somewhere, since an empty result is explained from it: a whole file "holds no audio", and a
// short one gets the short-read refusal.
void ReadInputFile(const char* tool, const HostOptions& o, const std::string& path, double rate, AudioBuffer* pOut,
                   AudioFileRead* pRead)
{
  std::string err = WhyUnreadable(path);
  if (!err.empty()) HostFail(tool, "cannot read " + path + ": " + err);
  if (!ReadAudioFile(path, pOut, &err, pRead)) HostFail(tool, err);
  if (pOut->NumFrames() == 0) HostFail(tool, pRead->Whole() ? path + " holds no audio" : ShortReadRefusal(*pRead, o));
  // The rates are compared as doubles but printed cut to whole hertz.
  if (rate > 0.0 && rate != pOut->sampleRate)
    HostFail(tool, path + " runs at " + std::to_string((long)pOut->sampleRate) + " Hz, not the " +
                     std::to_string((long)rate) + " Hz asked");
}
}  // namespace

HostInput LoadHostInput(const char* tool, const HostOptions& o)
{
  HostInput in;
  if (!o.input.empty())
  {
    ReadInputFile(tool, o, o.input, o.rate, &in.audio, &in.inputRead);
    in.name = o.input;
  }
  // Channels are present only when a file was read, because an empty file has already ended the
  // run.
  in.rate = o.rate > 0.0 ? o.rate : (in.audio.NumChannels() ? in.audio.sampleRate : 44100.0);
  // -r was checked while parsing; this catches an input file whose own rate lies outside the
  // range.
  if (in.rate < kMinRate || in.rate > kMaxRate) HostFail(tool, "the sample rate must be 8000 to 768000 Hz");
  if (o.input.empty())
  {
    in.audio = MakeDefaultSignal(in.rate, 2);
    in.name = "built-in signal";
    in.builtIn = true;
  }
  if (!o.sidechain.empty())
  {
    ReadInputFile(tool, o, o.sidechain, in.rate, &in.sidechain, &in.sidechainRead);
    in.sidechainName = o.sidechain;
    // The sidechain takes the input's length: with a 1000-frame input, a 1500-frame sidechain is
    // cut to 1000, and a 600-frame one gains 400 zeros.
    for (auto& ch : in.sidechain.channels) ch.resize((size_t)in.audio.NumFrames(), 0.0f);
  }
  return in;
}

// The length checked is the larger of the frames read and the frames the header gives (-1 when it
// gives none), so the size limit is judged on the file's full length. Short reads are refused
// after that check.
void CheckBeforeProcessing(const char* tool, const HostOptions& o, const HostInput& in, int outputChannels)
{
  AudioContainer container = AudioContainer::kWav;
  const long long frames = std::max((long long)in.audio.NumFrames(), in.inputRead.statedFrames);
  if (!o.output.empty() && ContainerForPath(o.output, &container) &&
      !HoldsLength(container, o.format, frames, outputChannels))
  {
    char size[32];
    // Bytes are divided by 2^30. For example, 200000000 frames of 2 channels in 4-byte samples
    // reads "1.5 GB".
    snprintf(size, sizeof(size), "%.1f GB", (double)frames * outputChannels * SampleBytes(o.format) / (1 << 30));
    HostFail(tool, o.output + ": " + std::to_string(frames) + " frames of " + std::to_string(outputChannels) +
                     (outputChannels == 1 ? " channel" : " channels") + " in " + std::to_string(SampleBytes(o.format)) +
                     "-byte samples are " + size +
                     ", more than the 4 GB of samples " + (container == AudioContainer::kWav ? "a WAV" : "an AIFF") +
                     " file holds; FLAC (.flac) and Ogg Vorbis (.ogg) files hold any length");
  }
  // An entry whose path is empty is skipped, so a run without a sidechain passes.
  for (const AudioFileRead* read : { &in.inputRead, &in.sidechainRead })
    if (!read->path.empty() && !read->Whole()) HostFail(tool, ShortReadRefusal(*read, o));
}

namespace
{
// 1 gives "1 channel", 2 gives "1 or 2 channels", and 6 gives "1 to 6 channels".
std::string ChannelsTaken(int n)
{
  return n == 1 ? "1 channel" : n == 2 ? "1 or 2 channels" : "1 to " + std::to_string(n) + " channels";
}
}  // namespace

// The built-in signal is exempt from the main-input count. A plug-in with no main input refuses
// any file. A sidechain file is refused outright when the plug-in has no sidechain, and otherwise
// when it has more channels than the sidechain takes.
void CheckHostChannels(const char* tool, const HostInput& in, int mainChannels, int sideChannels)
{
  const int n = in.audio.NumChannels();
  if (!in.builtIn && (n > mainChannels || mainChannels == 0))
    HostFail(tool, in.name + " has " + std::to_string(n) + " channels; the plug-in's main input takes " +
                     (mainChannels ? ChannelsTaken(mainChannels) : "none") +
                     (sideChannels ? " (a sidechain goes in with -s)" : ""));
  const int s = in.sidechain.NumChannels();
  if (s > 0 && sideChannels == 0) HostFail(tool, "the plug-in has no sidechain input for " + in.sidechainName);
  if (s > sideChannels)
    HostFail(tool, in.sidechainName + " has " + std::to_string(s) + " channels; the plug-in's sidechain takes " +
                     ChannelsTaken(sideChannels));
}

// Text that strtol consumes whole is an index, and one out of range gives -1 without trying names;
// "" is not numeric, since end stays at the start. Otherwise the full name is matched with
// SameText. When that fails and the text is longer than cutLength, its first cutLength characters
// are matched against names exactly that long, and the match must be unique.
int FindProgram(const std::vector<std::string>& names, const std::string& which, size_t cutLength)
{
  char* end = nullptr;
  const long n = strtol(which.c_str(), &end, 10);
  if (end != which.c_str() && *end == 0) return (n >= 0 && n < (long)names.size()) ? (int)n : -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], which)) return (int)i;
  if (cutLength == 0 || which.size() <= cutLength) return -1;
  int found = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].size() == cutLength && SameText(names[i], which.substr(0, cutLength)))
    {
      if (found >= 0) return -1;  // two programs begin that way: the name does not say which
      found = (int)i;
    }
  return found;
}

// The passage figures use channel 0 only, converting each passage's start and end seconds to
// frames at the input rate.
void PrintHostReport(const HostInput& in, const AudioBuffer& output, const HostOptions& o, double cpu)
{
  printf("Input: %s, %.2f s, %d channels, %.0f Hz\n", in.name.c_str(), in.audio.Seconds(), in.audio.NumChannels(), in.rate);
  if (in.sidechain.NumChannels())
    printf("Sidechain: %s, %d channels, %s\n", in.sidechainName.c_str(), in.sidechain.NumChannels(),
           LevelsText(MeasureLevels(in.sidechain)).c_str());
  printf("Levels:\n  input   %s\n  output  %s\n", LevelsText(MeasureLevels(in.audio)).c_str(),
         LevelsText(MeasureLevels(output)).c_str());
  if (in.builtIn && !o.quiet && output.NumChannels())
  {
    printf("  RMS by passage, input -> output:\n");
    for (const auto& p : kDefaultSignalPassages)
    {
      const int first = (int)(p.start * in.rate), count = (int)((p.end - p.start) * in.rate);
      printf("    %-16s %9s -> %s\n", p.name, FormatDb(MeasureLevels(in.audio.channels[0], first, count).rmsDb).c_str(),
             FormatDb(MeasureLevels(output.channels[0], first, count).rmsDb).c_str());
    }
  }
  // The audio time counts every repeat because cpu covers them all. For example, 0.08 s of CPU for
  // 8 s repeated 10 times gives 1.0000 ms per second, or 0.1000% of one core.
  const double seconds = in.audio.Seconds() * o.repeat;
  printf("CPU: %.4f ms per second of audio (%.4f%% of one core), %.2f ms in all\n",
         seconds > 0 ? 1000.0 * cpu / seconds : 0.0, seconds > 0 ? 100.0 * cpu / seconds : 0.0, 1000.0 * cpu);
}

// Pairs that would overwrite one another are refused before anything is opened. The output may
// name the input, because it is written beside its target and replaces it only when complete.
void OpenHostOutputs(const char* tool, const HostOptions& o, HostOutputs* p)
{
  const struct
  {
    const std::string &written, &other;
    const char* reason;
  } clashes[] = {
    { o.output, o.saveState, "-o and --save-state name the same file" },
    { o.saveState, o.input, "--save-state names the input file" },
    { o.saveState, o.sidechain, "--save-state names the sidechain file" },
    { o.output, o.loadState, "-o names the state file loaded" },
  };
  for (const auto& c : clashes)
    if (!c.written.empty() && !c.other.empty() && SameFile(c.written, c.other))
      HostFail(tool, std::string(c.reason) + " (" + c.written + "): nothing would be left of one of them");
  // WAV and AIFF headers are finished last, by seeking back to them; FLAC and Ogg stream.
  AudioContainer container = AudioContainer::kWav;
  // Whether the output needs a seekable file is passed to Open, which is how a pipe given a WAV or
  // AIFF name can be refused.
  const bool mustSeek = ContainerForPath(o.output, &container) &&
                        (container == AudioContainer::kWav || container == AudioContainer::kAiff);
  std::string err;
  if (!o.output.empty() && !p->audio.Open(o.output, &err, mustSeek)) HostFail(tool, err);
  if (!o.saveState.empty() && !p->state.Open(o.saveState, &err)) HostFail(tool, err);
}

// A write failure exits with kWriteFailed. The clipping and NaN counts come from the buffer, not
// from reading the file back.
void WriteHostOutput(const char* tool, const HostOptions& o, const AudioBuffer& output, OutputFile* pFile)
{
  if (o.output.empty()) return;
  std::string err;
  if (!WriteAudio(pFile, output, o.format, &err)) HostFail(tool, err, kWriteFailed);
  ReportNotice(tool, *pFile);
  printf("Output: %s (%d channels)", o.output.c_str(), output.NumChannels());
  AudioContainer container = AudioContainer::kWav;
  if (ContainerForPath(o.output, &container) && ClipsAtFullScale(container, o.format))
  {
    const char* format = o.format == SampleFormat::kPcm16 ? "pcm16" : "pcm24";
    // CountOverFullScale counts finite samples only, so the two counts never share a sample.
    const long clipped = CountOverFullScale(output), nonFinite = MeasureLevels(output).nonFinite;
    if (clipped > 0) printf("; %ld samples beyond full scale were clipped to it (%s)", clipped, format);
    if (nonFinite > 0) printf("; %ld samples that are NaN or infinite were written as 0 (%s)", nonFinite, format);
  }
  printf("\n");
}

// An empty path reads nothing and gives empty bytes.
std::string ReadHostStateFile(const char* tool, const std::string& path)
{
  constexpr size_t kMaxStateBytes = (size_t)256 << 20;  // far beyond any plug-in's state
  std::string bytes, why;
  if (!path.empty() && !ReadWholeFile(path, kMaxStateBytes, &bytes, &why))
    HostFail(tool, "cannot read the state file " + path + ": " + why);
  return bytes;
}

// True only for at least 8 bytes that begin with the four characters "tffp".
bool IsFrameworkChunk(const std::string& bytes)
{
  return bytes.size() >= 8 && bytes.compare(0, 4, "tffp") == 0;
}

// A plain text search: "<plist" and all three keys must appear somewhere, with no XML parsing.
bool IsAudioUnitState(const std::string& text)
{
  if (text.find("<plist") == std::string::npos) return false;
  for (const char* key : { "<key>type</key>", "<key>subtype</key>", "<key>manufacturer</key>" })
    if (text.find(key) == std::string::npos) return false;
  return true;
}

// A failure in either Write or Commit calls Discard before exiting with kWriteFailed.
void CommitHostFile(const char* tool, OutputFile* pFile, const std::string& bytes)
{
  std::string err;
  if (!pFile->Write(bytes.data(), bytes.size(), &err) || !pFile->Commit(&err))
  {
    pFile->Discard();
    HostFail(tool, err, kWriteFailed);
  }
  ReportNotice(tool, *pFile);
}

// Any notice the output file carries goes to stderr after stdout is flushed, keeping the report in
// order.
void ReportNotice(const char* tool, const OutputFile& file)
{
  if (file.Notice().empty()) return;
  fflush(stdout);
  fprintf(stderr, "%s: %s\n", tool, file.Notice().c_str());
}

}  // namespace kvtool
