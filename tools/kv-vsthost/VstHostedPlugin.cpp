/*
 * Hosts one VST effect from a shared library. Load opens the library, calls its entry point with
 * HostCallback and ties the returned AEffect to this object. Open sets the sample rate and block
 * size, fills a fixed transport (120 BPM, 4/4, playing) and resumes the effect. Start and Stop
 * bracket processing, and ProcessBlock runs one block and advances that transport. Calls from the
 * plug-in reach the static HostCallback, which finds the instance and passes them to Answer.
 * Answer logs edits under a mutex, counts events and answers queries from the stored timing
 * fields.
 */
#include "VstHostedPlugin.h"

#include <dlfcn.h>

#include <cstring>

#include "param_options.h"

namespace
{
// The instance being created: the plug-in may call its host before the entry point returns and
// before the host could put itself into the record's user field.
VstHostedPlugin* sCreating = nullptr;

constexpr const char* kHostProduct = "kv-vsthost";
constexpr const char* kHostVendor = "Kestrovane tools";
constexpr VstIntPtr kHostVersion = 10000;  // 1.0.0
// The transport's fixed tempo; ProcessBlock derives quarter-note positions from it.
constexpr double kTempo = 120.0;
}  // namespace

// The effect is closed before the module is unloaded, because the effect's code lives in that
// module.
VstHostedPlugin::~VstHostedPlugin()
{
  if (mEffect)
  {
    if (mProcessing || mResumed) Stop();
    Dispatch(effClose);
    mEffect = nullptr;
  }
  if (mModule) dlclose(mModule);
}

bool VstHostedPlugin::Load(const std::string& path, std::string* pError)
{
  // A path without a slash would make dlopen search the library path instead of the file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not while
  // processing.
  mModule = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mModule)
  {
    *pError = std::string("cannot load the module: ") + dlerror();
    return false;
  }
  typedef AEffect* (*EntryProc)(audioMasterCallback);
  // VSTPluginMain is tried first, then main; mEntryName records which one was found.
  EntryProc entry = (EntryProc)dlsym(mModule, "VSTPluginMain");
  mEntryName = "VSTPluginMain";
  if (!entry)
  {
    entry = (EntryProc)dlsym(mModule, "main");
    mEntryName = "main";
  }
  if (!entry)
  {
    *pError = "the module exports neither VSTPluginMain nor main";
    return false;
  }
  // Set only for the span of the entry call.
  sCreating = this;
  mEffect = entry(HostCallback);
  sCreating = nullptr;
  if (!mEffect)
  {
    *pError = "the plug-in made no instance";
    return false;
  }
  // The magic number separates a VST effect from anything else the symbol might return. mEffect is
  // cleared so the destructor sends it no effClose.
  if (mEffect->magic != kEffectMagic)
  {
    *pError = "the entry point returned something other than a VST effect";
    mEffect = nullptr;
    return false;
  }
  // From here on, HostCallback finds this object through user.
  mEffect->user = this;
  return true;
}

void VstHostedPlugin::Open(double sampleRate, int blockSize)
{
  mSampleRate = sampleRate;
  mBlockSize = blockSize;
  // The time info is complete before effOpen, so any audioMasterGetTime from then on carries the
  // rate, the tempo and 4/4.
  memset(&mTimeInfo, 0, sizeof(mTimeInfo));
  mTimeInfo.sampleRate = sampleRate;
  mTimeInfo.tempo = kTempo;
  mTimeInfo.timeSigNumerator = 4;
  mTimeInfo.timeSigDenominator = 4;
  mTimeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid | kVstBarsValid;
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, (float)sampleRate);
  Dispatch(effSetBlockSize, 0, blockSize);
  // A mains-on message resumes the effect; mResumed tells Start to suspend it first and tells the
  // destructor to stop it.
  Dispatch(effMainsChanged, 0, 1);
  mResumed = true;
}

VstIntPtr VstHostedPlugin::Dispatch(VstInt32 opCode, VstInt32 idx, VstIntPtr value, void* ptr, float opt) const
{
  return mEffect->dispatcher(mEffect, opCode, idx, value, ptr, opt);
}

// Text replies get a generous, zeroed buffer: plug-ins often write more than the interface's
// published field sizes.
std::string VstHostedPlugin::DispatchText(VstInt32 opCode, VstInt32 idx) const
{
  char text[512];
  memset(text, 0, sizeof(text));
  Dispatch(opCode, idx, 0, text);
  // Forced to end in a zero even if the plug-in fills all 512 bytes.
  text[sizeof(text) - 1] = 0;
  return text;
}

std::string VstHostedPlugin::EffectName() const { return DispatchText(effGetEffectName, 0); }
std::string VstHostedPlugin::VendorString() const { return DispatchText(effGetVendorString, 0); }
std::string VstHostedPlugin::ProductString() const { return DispatchText(effGetProductString, 0); }
std::string VstHostedPlugin::ParamName(int idx) const { return DispatchText(effGetParamName, idx); }
std::string VstHostedPlugin::ParamLabel(int idx) const { return DispatchText(effGetParamLabel, idx); }
std::string VstHostedPlugin::ParamDisplay(int idx) const { return DispatchText(effGetParamDisplay, idx); }
std::string VstHostedPlugin::ProgramName(int idx) const { return DispatchText(effGetProgramNameIndexed, idx); }

float VstHostedPlugin::GetParam(int idx) const
{
  return mEffect->getParameter(mEffect, idx);
}

void VstHostedPlugin::SetParam(int idx, float normalized)
{
  mEffect->setParameter(mEffect, idx, normalized);
}

int VstHostedPlugin::FindParam(const std::string& name) const
{
  for (int i = 0; i < NumParams(); ++i)
    if (kvtool::SameText(ParamName(i), name)) return i;
  return -1;
}

int VstHostedPlugin::CurrentProgram() const
{
  return (int)Dispatch(effGetProgram);
}

void VstHostedPlugin::SetProgram(int idx)
{
  Dispatch(effBeginSetProgram);
  Dispatch(effSetProgram, 0, idx);
  Dispatch(effEndSetProgram);
}

std::vector<unsigned char> VstHostedPlugin::GetStateChunk() const
{
  void* pData = nullptr;
  const VstIntPtr n = Dispatch(effGetChunk, 0, 0, &pData);
  // A size of zero or below, or no data pointer, means no state and gives an empty vector;
  // otherwise the bytes are copied out of the plug-in's memory.
  if (n <= 0 || !pData) return {};
  const unsigned char* p = (const unsigned char*)pData;
  return std::vector<unsigned char>(p, p + n);
}

bool VstHostedPlugin::SetStateChunk(const std::vector<unsigned char>& bytes)
{
  std::vector<unsigned char> copy = bytes;  // the plug-in gets memory it may read while we hold it
  // A nonzero reply counts as accepted.
  return Dispatch(effSetChunk, 0, (VstIntPtr)copy.size(), copy.data()) != 0;
}

// Falls back from double to replacing to accumulating; each choice needs both the flag and a
// non-null function. E.g. wantDouble false on a double-capable effect gives kReplacing if it can
// replace.
VstHostedPlugin::ProcessKind VstHostedPlugin::BestProcessKind(bool wantDouble) const
{
  if (wantDouble && (mEffect->flags & effFlagsCanDoubleReplacing) && mEffect->processDoubleReplacing)
    return ProcessKind::kDouble;
  if ((mEffect->flags & effFlagsCanReplacing) && mEffect->processReplacing) return ProcessKind::kReplacing;
  return ProcessKind::kAccumulating;
}

void VstHostedPlugin::Start()
{
  // A resumed effect is suspended and resumed again, so each Start begins from a fresh resume.
  if (mResumed) Dispatch(effMainsChanged, 0, 0);
  Dispatch(effMainsChanged, 0, 1);
  mResumed = true;
  Dispatch(effStartProcess);
  mProcessing = true;
}

void VstHostedPlugin::Stop()
{
  // effStopProcess goes only to an effect that Start set processing; the suspend always follows.
  if (mProcessing) Dispatch(effStopProcess);
  Dispatch(effMainsChanged, 0, 0);
  mResumed = mProcessing = false;
}

void VstHostedPlugin::ProcessBlock(ProcessKind kind, float** in, float** out, double** dIn, double** dOut, int nFrames)
{
  switch (kind)
  {
    case ProcessKind::kDouble: mEffect->processDoubleReplacing(mEffect, dIn, dOut, nFrames); break;
    case ProcessKind::kReplacing: mEffect->processReplacing(mEffect, in, out, nFrames); break;
    case ProcessKind::kAccumulating:
      // Accumulating process adds into its outputs, so they are cleared first.
      for (int c = 0; c < mEffect->numOutputs; ++c) memset(out[c], 0, (size_t)nFrames * sizeof(float));
      mEffect->process(mEffect, in, out, nFrames);
      break;
  }
  mTimeInfo.samplePos += nFrames;
  mTimeInfo.nanoSeconds = mTimeInfo.samplePos / mSampleRate * 1e9;
  mTimeInfo.ppqPos = mTimeInfo.samplePos / mSampleRate * kTempo / 60.0;
  // At 44100 Hz after 88200 samples: 2 s, so ppqPos = 2·120/60 = 4, and barStartPos = 4·(long
  // long)(4/4) = 4. The cast truncates to the start of the bar, four quarters long.
  mTimeInfo.barStartPos = 4.0 * (double)(long long)(mTimeInfo.ppqPos / 4.0);
}

VstIntPtr VstHostedPlugin::HostCallback(AEffect* pEffect, VstInt32 opCode, VstInt32 idx, VstIntPtr value, void* ptr,
                                        float opt)
{
  // user takes precedence; sCreating covers calls made before Load sets user. With neither, only
  // audioMasterVersion gets a nonzero answer.
  VstHostedPlugin* pHost = (pEffect && pEffect->user) ? (VstHostedPlugin*)pEffect->user : sCreating;
  if (opCode == audioMasterVersion) return kVstVersion;
  return pHost ? pHost->Answer(opCode, idx, value, ptr, opt) : 0;
}

VstIntPtr VstHostedPlugin::Answer(VstInt32 opCode, VstInt32 idx, VstIntPtr /*value*/, void* ptr, float opt)
{
  switch (opCode)
  {
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    {
      char line[64];
      if (opCode == audioMasterAutomate)
      {
        ++mAutomations;
        snprintf(line, sizeof(line), "automate %d %.4f", idx, opt);
      }
      else
      {
        snprintf(line, sizeof(line), "%s %d", opCode == audioMasterBeginEdit ? "begin" : "end", idx);
      }
      // The mutex guards mEditLog against TakeEditLog running at the same time.
      std::lock_guard<std::mutex> lock(mEditLogMutex);
      // Bounded: a tool that never reads the log does not grow without end.
      if (mEditLog.size() < 100000) mEditLog.push_back(line);
      // Automate answers 0; begin and end edit answer 1.
      return opCode == audioMasterAutomate ? 0 : 1;
    }
    // The plug-in gets a pointer to the member, so it reads the position ProcessBlock last
    // advanced; the pointer lasts as long as this object.
    case audioMasterGetTime: return (VstIntPtr)&mTimeInfo;
    case audioMasterProcessEvents:
      if (ptr) mEventsReceived += ((const VstEvents*)ptr)->numEvents;
      return 1;
    // Truncated to an integer, e.g. 44100.0 gives 44100.
    case audioMasterGetSampleRate: return (VstIntPtr)mSampleRate;
    case audioMasterGetBlockSize: return mBlockSize;
    case audioMasterGetCurrentProcessLevel: return mProcessing ? kVstProcessLevelRealtime : kVstProcessLevelUser;
    case audioMasterGetAutomationState: return 1;  // automation off
    case audioMasterGetVendorString:
      // snprintf keeps the write within the interface's limit for vendor strings.
      if (ptr) snprintf((char*)ptr, kVstMaxVendorStrLen, "%s", kHostVendor);
      return 1;
    case audioMasterGetProductString:
      if (ptr) snprintf((char*)ptr, kVstMaxProductStrLen, "%s", kHostProduct);
      return 1;
    case audioMasterGetVendorVersion: return kHostVersion;
    case audioMasterCanDo:
      if (ptr)
      {
        const char* q = (const char*)ptr;
        // Only these exact, case-sensitive strings answer 1; any other query, or a null ptr,
        // answers 0.
        for (const char* yes : { "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                 "receiveVstMidiEvent", "startStopProcess" })
          if (!strcmp(q, yes)) return 1;
      }
      return 0;
    case audioMasterGetLanguage: return 1;  // English
    default: return 0;
  }
}

bool VstHostedPlugin::EditorSize(int* pWidth, int* pHeight) const
{
  if (!HasEditor()) return false;
  ERect* r = nullptr;
  // A zero reply, a null rect, or a zero or negative width or height gives false and leaves the
  // outputs untouched.
  if (!Dispatch(effEditGetRect, 0, 0, &r) || !r) return false;
  const int w = r->right - r->left, h = r->bottom - r->top;
  if (w <= 0 || h <= 0) return false;
  *pWidth = w;
  *pHeight = h;
  return true;
}

bool VstHostedPlugin::OpenEditor(uintptr_t parentWindow)
{
  return Dispatch(effEditOpen, 0, 0, (void*)parentWindow) != 0;
}

void VstHostedPlugin::IdleEditor()
{
  Dispatch(effEditIdle);
}

void VstHostedPlugin::CloseEditor()
{
  Dispatch(effEditClose);
}

std::vector<std::string> VstHostedPlugin::TakeEditLog()
{
  std::lock_guard<std::mutex> lock(mEditLogMutex);
  std::vector<std::string> out;
  // The swap takes the whole log and leaves it empty under one lock, so no entry is lost or handed
  // out twice.
  out.swap(mEditLog);
  return out;
}
