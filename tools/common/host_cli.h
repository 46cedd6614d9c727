#pragma once
// What the command-line hosts share around the plug-in itself: the common options (input,
// sidechain, output, rate, block size, parameters, program, saved state, repeat, sample format,
// listing, quiet) with their checks and their help text, the input they process, choosing a program
// by number or name, and the closing report.

#include <functional>
#include <string>
#include <vector>

#include "audio_buffer.h"
#include "output_file.h"

namespace kvtool
{

struct HostOptions
{
  std::string plugin, input, sidechain, output, program, loadState, saveState;
  double rate = 0.0;
  int block = 512;
  int repeat = 1;
  std::vector<std::string> params;
  bool listPrograms = false, quiet = false;
  SampleFormat format = SampleFormat::kFloat32;
  bool formatGiven = false;
};

// The help text of the shared options, one a line, for a host's usage text.
extern const char* const kSharedOptionsHelp;

// Prints "<tool>: <message>" to the error stream and exits with the status: 2 for what a host
// refuses before processing, 1 for a file it could not write after it.
constexpr int kRefused = 2, kWriteFailed = 1;
[[noreturn]] void HostFail(const char* tool, const std::string& message, int status = kRefused);

// Runs a tool's work and answers its status. An exception that reaches here ends the run with its
// reason and status 1, never an abort: the stack unwinds, so the files begun are removed.
int RunCatching(const char* tool, const std::function<int()>& work);

// A host's own options: takes argv[*pIdx] (and its value, advancing *pIdx) and answers true, or
// answers false for an option it does not know.
using OwnOptionParser = std::function<bool(int argc, char** argv, int* pIdx)>;

// Parses the command line: the plug-in, the shared options and the host's own. Every value is
// checked here (numbers whole and in range, no empty names, an output type the extension names);
// -h or --help prints the usage to the standard output and exits 0; anything else wrong exits 2
// with a reason. --list-programs drops the files named: a listing reads and writes none, and the
// host ends once it has printed the programs. Answers whether a plug-in was named.
bool ParseHostOptions(const char* tool, const std::string& usage, int argc, char** argv, HostOptions* pOptions,
                      const OwnOptionParser& own);

// Takes argv[*pIdx] (and its value, advancing *pIdx) when it is one of the shared options or the
// plug-in path; false when the argument is none of them.
bool ParseSharedOption(const char* tool, int argc, char** argv, int* pIdx, HostOptions* pOptions);

// A host option's value: the next argument, never empty (exits 2 otherwise).
std::string OptionValue(const char* tool, int argc, char** argv, int* pIdx);
// A host option's number: the whole of the next argument, finite, from lo to hi.
double NumberOptionValue(const char* tool, int argc, char** argv, int* pIdx, double lo, double hi);

// The input file (or the built-in signal, at the rate asked, 44100 by default) and the sidechain
// file, at one settled sample rate; the sidechain is cut or padded to the input's length. A file
// read short (damaged or cut) is refused by CheckBeforeProcessing, once the output's size can be
// told, or here when nothing of it could be read.
struct HostInput
{
  AudioBuffer audio;
  std::string name;
  double rate = 44100.0;
  bool builtIn = false;
  AudioBuffer sidechain;  // no channels when none was given
  std::string sidechainName;
  AudioFileRead inputRead, sidechainRead;  // no path for a file not given
};
HostInput LoadHostInput(const char* tool, const HostOptions& options);

// The last checks before processing, once the output's channel count is known; each refuses
// (status 2) with nothing written. A WAV or AIFF output must hold the input's length (as its header
// gives it) in that many channels of the format asked for. The input and the sidechain must have
// read whole: a file that reads fewer frames than its header gives is damaged or cut short, and
// processing it would put a shortened take in the output, or in its own place.
void CheckBeforeProcessing(const char* tool, const HostOptions& options, const HostInput& input, int outputChannels);

// Refuses, naming what the plug-in takes, an input file with more channels than its main input
// (mainChannels; a mono file feeds a stereo pair) and a sidechain file when it has no sidechain
// input or the file has more channels than it (sideChannels). The built-in signal is always taken:
// a plug-in with one input hears its first channel.
void CheckHostChannels(const char* tool, const HostInput& input, int mainChannels, int sideChannels);

// The index of a program given by number or by name (case-insensitive) among names; -1 for none.
// A host interface that cuts names to cutLength characters (VST 2.4: 23) hands back cut names:
// when no name is the whole of `which`, the one name of exactly cutLength characters that begins
// it is taken (none, or two such: -1).
int FindProgram(const std::vector<std::string>& names, const std::string& which, size_t cutLength = 0);

// "Input: ...", "Sidechain: ...", "Levels: ...", the RMS by passage of the built-in signal (unless
// quiet) and the CPU time per second of audio.
void PrintHostReport(const HostInput& input, const AudioBuffer& output, const HostOptions& options, double cpuSeconds);

// The files a run writes, the output audio and the saved state, each begun before processing as
// output_file.h says. Refuses (status 2) one that cannot be made, and one that names a file the run
// reads as something else or the other one writes: the state over the input or the sidechain, the
// audio over the state loaded, both into one file. The input and the output may be one file: the
// input is read whole before anything is written.
struct HostOutputs
{
  OutputFile audio, state;
};
void OpenHostOutputs(const char* tool, const HostOptions& options, HostOutputs* pOutputs);

// Writes the output audio when it was asked for and reports it, with how many samples PCM clipped
// and how many that are NaN or infinite it wrote as 0; a failure ends the run with status 1, the
// target left as it was.
void WriteHostOutput(const char* tool, const HostOptions& options, const AudioBuffer& output, OutputFile* pFile);

// The whole of the state file to load (empty when none is named); one that cannot be read whole
// (missing, a folder, not readable, endless) is refused with status 2, naming it and why.
std::string ReadHostStateFile(const char* tool, const std::string& path);

// What a state file is: a VST chunk of the framework's plug-ins ("tffp" and a version before the
// state), as kv-vsthost saves, or an Audio Unit's class-info state, an XML property list with the
// component's type, subtype and manufacturer among its keys, as kv-auhost saves. Each host refuses
// the other's, naming it; a plug-in's own data may be anything else, XML text too.
bool IsFrameworkChunk(const std::string& bytes);
bool IsAudioUnitState(const std::string& text);

// Writes bytes into an output file and commits it; a failure ends the run with status 1, the target
// left as it was.
void CommitHostFile(const char* tool, OutputFile* pFile, const std::string& bytes);

// Says on the error stream what of a file replaced could not be kept (its owner or group).
void ReportNotice(const char* tool, const OutputFile& file);

}  // namespace kvtool
