/*
 * Hosts one audio unit component inside this process. RegisterBundleComponent reads a plug-in
 * bundle's Info.plist and registers its factory function, Open creates the instance, and Prepare
 * sets block size, sample rate and formats before initializing it. Each input bus gets a Feed that
 * serves planar audio at the render's sample time, either through a render callback or through a
 * small generator unit registered here whose storage is that Feed. Process renders in slices,
 * times only the render calls and copies each slice out. Parameter, preset and state helpers wrap
 * property queries, and state is written out as an XML property list.
 */
#include "AUHostedUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cpu_time.h"
#include "param_options.h"

namespace kvau
{
namespace
{
// Empty for anything that is not a CFString, and also when CoreFoundation offers no direct UTF-8
// pointer for the string.
std::string UTF8(CFTypeRef s)
{
  if (CFGetTypeID(s) != CFStringGetTypeID()) return std::string();
  const char* p = CFStringGetCStringPtr((CFStringRef)s, kCFStringEncodingUTF8);
  return p ? std::string(p) : std::string();
}

// Packs a four-character string into a code, first character in the high byte: "abcd" gives
// 0x61626364. A string of any other length, or a value that is not a string, gives 0.
UInt32 CodeOf(CFTypeRef s)
{
  const std::string text = UTF8(s);
  if (text.size() != 4) return 0;
  return ((UInt32)(unsigned char)text[0] << 24) | ((UInt32)(unsigned char)text[1] << 16) |
         ((UInt32)(unsigned char)text[2] << 8) | (UInt32)(unsigned char)text[3];
}

const ComponentDescription kSourceDesc = { kAudioUnitType_Generator, 0x6B767372 /* 'kvsr' */, 0x6B766874 /* 'kvht' */, 0, 0 };
}  // namespace

// Turns a code back into text for display, high byte first, with bytes outside printable ASCII
// shown as '?'. So 0x61626364 prints "abcd", and a 0x01 byte prints '?'.
std::string FourCC(UInt32 code)
{
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const char c = (char)((code >> shift) & 0xFF);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

// 32-bit float, non-interleaved: each channel sits in its own buffer, so one frame of one buffer
// is 4 bytes whatever nChannels is.
AudioStreamBasicDescription FloatFormat(double sampleRate, UInt32 nChannels)
{
  AudioStreamBasicDescription f = {};
  f.mSampleRate = sampleRate;
  f.mFormatID = kAudioFormatLinearPCM;
  f.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
  f.mBytesPerPacket = f.mBytesPerFrame = 4;
  f.mFramesPerPacket = 1;
  f.mBitsPerChannel = 32;
  f.mChannelsPerFrame = nChannels;
  return f;
}

// Registers the first component listed under AudioComponents in the bundle's Info.plist, with its
// factoryFunction symbol as the entry point. On failure it returns null with pError set; pEntry is
// written only once the entry point is found.
Component RegisterBundleComponent(const std::string& bundlePath, ComponentEntry* pEntry, std::string* pError)
{
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8*)bundlePath.data(), (CFIndex)bundlePath.size(), true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  if (!bundle)
  {
    *pError = "no bundle at " + bundlePath;
    return nullptr;
  }
  CFTypeRef components = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("AudioComponents"));
  // Only element 0 of the array is used; a value that is not an array leaves first null and fails
  // the dictionary check below.
  CFTypeRef first = CFGetTypeID(components) == CFArrayGetTypeID() ? CFArrayGetValueAtIndex((CFArrayRef)components, 0) : nullptr;
  if (CFGetTypeID(first) != CFDictionaryGetTypeID())
  {
    *pError = "the bundle's Info.plist describes no audio component";
    return nullptr;
  }
  CFDictionaryRef d = (CFDictionaryRef)first;
  ComponentEntry e;
  e.bundlePath = bundlePath;
  e.identifier = UTF8(CFBundleGetIdentifier(bundle));
  e.name = UTF8(CFDictionaryGetValue(d, CFSTR("name")));
  e.entryName = UTF8(CFDictionaryGetValue(d, CFSTR("factoryFunction")));
  // type, subtype and manufacturer are four-character strings; one of any other length becomes 0.
  e.description = { CodeOf(CFDictionaryGetValue(d, CFSTR("type"))), CodeOf(CFDictionaryGetValue(d, CFSTR("subtype"))),
                    CodeOf(CFDictionaryGetValue(d, CFSTR("manufacturer"))), 0, 0 };
  SInt32 version = 0;
  CFNumberGetValue((CFNumberRef)CFDictionaryGetValue(d, CFSTR("version")), kCFNumberSInt32Type, &version);
  e.version = version;
  // A zero type, whether missing or malformed, or an empty factory function name leaves nothing
  // that can be registered.
  if (!e.description.componentType || e.entryName.empty())
  {
    *pError = "the component description is incomplete";
    return nullptr;
  }
  CFStringRef entryName = CFStringCreateWithCString(nullptr, e.entryName.c_str(), kCFStringEncodingUTF8);
  ComponentRoutineProcPtr entry = (ComponentRoutineProcPtr)CFBundleGetFunctionPointerForName(bundle, entryName);
  CFRelease(entryName);
  if (!entry)
  {
    *pError = "the module does not export " + e.entryName + (CFBundleIsExecutableLoaded(bundle) ? "" : " (it did not load)");
    return nullptr;
  }
  if (pEntry) *pEntry = e;
  return RegisterComponent(&e.description, entry, 0, e.name.c_str());
}

// ----- Feeding the inputs -----

// One input bus's source: planar audio read at the render's sample time, and memory for source
// units, which supply their own buffers.
struct AUHostedUnit::Feed
{
  // Set by Process for each call; while it is null the bus renders silence.
  const kvtool::AudioBuffer* mAudio = nullptr;
  int mNChannels = 0;
  // Set when kind is kSourceFastProc; it lets the source unit hand out SourceFill through
  // FastDispatch.
  bool mFastProc = true;
  double mSampleRate = 44100.0;
  // Four channel slices of mMaxFrames floats each, sized in Prepare.
  std::vector<float> mMemory;
  UInt32 mMaxFrames = 0;

  // Writes nFrames samples into each buffer, starting at the timestamp's sample time. It writes
  // zero where the source has no sample: before 0, past the end, or no such channel. With
  // supplyMemory, or when a buffer has no data pointer, the buffer is pointed at this Feed's own
  // memory first.
  void Fill(const AudioTimeStamp* ts, UInt32 nFrames, AudioBufferList* io, bool supplyMemory)
  {
    const int64_t start = ts ? (int64_t)ts->mSampleTime : 0;
    for (UInt32 c = 0; c < io->mNumberBuffers; ++c)
    {
      float* dest = (float*)io->mBuffers[c].mData;
      if (supplyMemory || !dest)
      {
        // The channel index is capped at 3, so the slice stays within the four slices of mMemory.
        dest = mMemory.data() + (size_t)std::min<UInt32>(c, 3) * mMaxFrames;
        io->mBuffers[c].mData = dest;
        io->mBuffers[c].mDataByteSize = nFrames * 4;
      }
      const std::vector<float>* src = nullptr;
      if (mAudio && (int)c < mAudio->NumChannels()) src = &mAudio->channels[c];
      else if (mAudio && c == 1 && mAudio->NumChannels() == 1) src = &mAudio->channels[0];
      for (UInt32 i = 0; i < nFrames; ++i)
      {
        // Example: sample time 256 and i of 10 read source sample 266; with a 200-sample source
        // that gives 0.
        const int64_t pos = start + i;
        dest[i] = (src && pos >= 0 && pos < (int64_t)src->size()) ? (*src)[(size_t)pos] : 0.0f;
      }
    }
  }
};

// refCon is the Feed registered for this bus in Prepare; buffers the unit provides are written in
// place.
OSStatus AUHostedUnit::InputCallback(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* ts, UInt32,
                                     UInt32 nFrames, AudioBufferList* ioData)
{
  ((Feed*)refCon)->Fill(ts, nFrames, ioData, false);
  return noErr;
}


// A source unit inside this host: a generator whose output bus 0 plays its feed.
static ComponentResult SourceEntry(ComponentParameters* cp, void* storage);

static ComponentResult SourceFill(void* storage, AudioUnitRenderActionFlags*, const AudioTimeStamp* ts, UInt32,
                                  UInt32 nFrames, AudioBufferList* io);

AUHostedUnit::~AUHostedUnit()
{
  Close();
}

// Closes any unit already held first, so Open can be called again on the same object.
bool AUHostedUnit::Open(Component component, std::string* pError)
{
  Close();
  const OSErr err = OpenAComponent(component, &mUnit);
  if (err != noErr)
  {
    *pError = "the component refused to open (" + std::to_string(err) + ")";
    mUnit = nullptr;
    return false;
  }
  return true;
}

// The hosted unit goes first, then the source units wired to it, and only then the Feeds they
// read. This way nothing that still holds a Feed pointer outlives the Feed.
void AUHostedUnit::Close()
{
  if (mUnit)
  {
    AudioUnitUninitialize(mUnit);
    CloseComponent(mUnit);
    mUnit = nullptr;
  }
  for (AudioUnit s : mSources) CloseComponent(s);
  mSources.clear();
  for (Feed* f : mFeeds) delete f;
  mFeeds.clear();
}

// Must follow Open. Frame limit and sample rate are set before the bus formats, and Initialize
// comes last. The first refused property returns its status, with pError naming it. A bus with no
// channels gets no Feed and no input.
OSStatus AUHostedUnit::Prepare(double sampleRate, UInt32 maxFrames, int nMain, int nSide, int nOut, InputKind kind,
                               std::string* pError)
{
  mKind = kind;
  mNMain = nMain;
  mNSide = nSide;
  mNOut = nOut;
  const auto fail = [&](const std::string& what, OSStatus r) {
    *pError = what + " was refused (" + std::to_string(r) + ")";
    return r;
  };
  OSStatus r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &maxFrames,
                                    sizeof(maxFrames));
  if (r) return fail("the block size", r);
  r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_SampleRate, kAudioUnitScope_Global, 0, &sampleRate, sizeof(sampleRate));
  if (r) return fail("the sample rate", r);

  const int busChannels[2] = { nMain, nSide };
  for (UInt32 bus = 0; bus < 2; ++bus)
  {
    const int n = busChannels[bus];
    if (n <= 0) continue;
    // From here on mFeeds owns the Feed, so an early return below still frees it in Close.
    Feed* feed = new Feed;
    feed->mNChannels = n;
    feed->mMaxFrames = maxFrames;
    feed->mMemory.assign((size_t)maxFrames * 4, 0.0f);
    feed->mFastProc = kind == InputKind::kSourceFastProc;
    feed->mSampleRate = sampleRate;
    mFeeds.push_back(feed);

    const AudioStreamBasicDescription f = FloatFormat(sampleRate, (UInt32)n);
    if (kind == InputKind::kRenderCallback)
    {
      r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, bus, &f, sizeof(f));
      if (r) return fail("an input format of " + std::to_string(n) + " channels on bus " + std::to_string(bus), r);
      AURenderCallbackStruct cb = { InputCallback, feed };
      r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, bus, &cb, sizeof(cb));
      if (r) return fail("the render callback", r);
    }
    else
    {
      // Registered once per process and shared by every source unit opened after it.
      static Component s_source = RegisterComponent(&kSourceDesc, SourceEntry, 0, "kv-auhost: source");
      AudioUnit source = OpenComponent(s_source);
      if (!source) return fail("the source unit", badComponentInstance);
      // The Feed becomes the instance's storage, which SourceEntry and SourceFill receive as their
      // storage argument.
      SetComponentInstanceStorage(source, (Handle)feed);
      mSources.push_back(source);
      // Source output 0 is wired to input bus bus of the hosted unit.
      AudioUnitConnection conn = { source, 0, bus };
      r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_MakeConnection, kAudioUnitScope_Input, 0, &conn, sizeof(conn));
      if (r) return fail("the connection to the source unit on bus " + std::to_string(bus), r);
    }
  }
  const AudioStreamBasicDescription out = FloatFormat(sampleRate, (UInt32)nOut);
  r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &out, sizeof(out));
  if (r) return fail("an output format of " + std::to_string(nOut) + " channels", r);
  r = AudioUnitInitialize(mUnit);
  if (r) return fail("Initialize", r);
  return noErr;
}

OSStatus AUHostedUnit::Reset()
{
  return AudioUnitReset(mUnit, kAudioUnitScope_Global, 0);
}

OSStatus AUHostedUnit::Process(const kvtool::AudioBuffer& main, const kvtool::AudioBuffer* side, int block,
                               kvtool::AudioBuffer* pOut, double* pCpuSeconds)
{
  // The Feeds read these buffers during AudioUnitRender below; main alone sets the output length
  // and rate.
  if (mFeeds.size() > 0) mFeeds[0]->mAudio = &main;
  if (mFeeds.size() > 1) mFeeds[1]->mAudio = side;
  const int nFrames = main.NumFrames();
  pOut->sampleRate = main.sampleRate;
  pOut->Resize(mNOut, nFrames);

  // One slice of block floats per output channel, reused for every slice. The list is allocated
  // with room for mNOut buffers beyond the one AudioBufferList declares.
  std::vector<float> memory((size_t)block * mNOut);
  std::vector<unsigned char> listBytes(sizeof(AudioBufferList) + sizeof(AudioBuffer) * (size_t)mNOut);
  AudioBufferList* list = (AudioBufferList*)listBytes.data();
  AudioTimeStamp ts = {};
  ts.mFlags = kAudioTimeStampSampleTimeValid;
  double cpu = 0.0;
  // Example: 1000 frames in blocks of 256 render slices at 0, 256, 512 and 768, the last one 232
  // frames long. The sample time tells each Feed where in its input to read. A source unit refuses
  // a slice longer than the maxFrames given to Prepare.
  for (int pos = 0; pos < nFrames; pos += block)
  {
    const UInt32 n = (UInt32)std::min(block, nFrames - pos);
    list->mNumberBuffers = (UInt32)mNOut;
    // The buffers are set again for each slice, since the unit may point mData at its own memory;
    // the copy below reads whatever mData holds.
    for (int c = 0; c < mNOut; ++c) list->mBuffers[c] = { 1, n * 4, memory.data() + (size_t)c * block };
    ts.mSampleTime = pos;
    AudioUnitRenderActionFlags flags = 0;
    // Only the render call is timed, in this thread's CPU time.
    const double t0 = kvtool::ThreadCpuSeconds();
    const OSStatus r = AudioUnitRender(mUnit, &flags, &ts, 0, n, list);
    cpu += kvtool::ThreadCpuSeconds() - t0;
    // A failure returns at once: slices already copied stay in pOut, and pCpuSeconds is not
    // written.
    if (r) return r;
    for (int c = 0; c < mNOut; ++c)
      memcpy(pOut->channels[(size_t)c].data() + pos, list->mBuffers[c].mData, n * sizeof(float));
  }
  if (pCpuSeconds) *pCpuSeconds = cpu;
  return noErr;
}

// ----- Parameters and presets -----

std::vector<ParamInfo> AUHostedUnit::Parameters()
{
  // Asks for the size of the ID list first, then for the list, then for each parameter's info. A
  // parameter whose info query fails is left out.
  std::vector<ParamInfo> out;
  UInt32 size = 0;
  if (AudioUnitGetPropertyInfo(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr)) return out;
  std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
  if (ids.empty() ||
      AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, ids.data(), &size))
    return out;
  for (AudioUnitParameterID id : ids)
  {
    AudioUnitParameterInfo info = {};
    UInt32 infoSize = sizeof(info);
    if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, id, &info, &infoSize)) continue;
    // The CFString name is preferred over the fixed C-string name field.
    ParamInfo p = { id, info.cfNameString ? UTF8(info.cfNameString) : info.name, UTF8(info.unitName), info.unit,
                    info.minValue, info.maxValue, info.defaultValue, info.flags, {} };
    // The flag says the unit handed over references that this side must release.
    if (info.flags & kAudioUnitParameterFlag_CFNameRelease)
    {
      CFRelease(info.cfNameString);
      CFRelease(info.unitName);
    }
    CFArrayRef strings = nullptr;
    UInt32 sSize = sizeof(strings);
    // Only units that supply value strings for a parameter answer here; the texts are kept in the
    // unit's order.
    if (!AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterValueStrings, kAudioUnitScope_Global, id, &strings, &sSize))
    {
      for (CFIndex i = 0; i < CFArrayGetCount(strings); ++i) p.valueStrings.push_back(UTF8(CFArrayGetValueAtIndex(strings, i)));
      CFRelease(strings);
    }
    out.push_back(p);
  }
  return out;
}

// Returns the id of the first parameter whose name SameText matches, or -1.
int AUHostedUnit::FindParameter(const std::string& name)
{
  for (const ParamInfo& p : Parameters())
    if (kvtool::SameText(p.name, name)) return (int)p.id;
  return -1;
}

int AUHostedUnit::NumInputBuses()
{
  UInt32 n = 0, size = sizeof(n);
  // A unit that will not report its input count is taken to have one bus.
  if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_ElementCount, kAudioUnitScope_Input, 0, &n, &size)) return 1;
  return (int)n;
}

float AUHostedUnit::GetParameter(AudioUnitParameterID id)
{
  AudioUnitParameterValue v = 0.0f;
  AudioUnitGetParameter(mUnit, id, kAudioUnitScope_Global, 0, &v);
  return v;
}

OSStatus AUHostedUnit::SetParameter(AudioUnitParameterID id, float value)
{
  return AudioUnitSetParameter(mUnit, id, kAudioUnitScope_Global, 0, value, 0);
}

// For a parameter with value strings, the unit is asked for the text of the value. Otherwise, or
// when the answer is empty, the value is printed with two decimals: 0.5 becomes "0.50".
std::string AUHostedUnit::DisplayText(const ParamInfo& p, float value)
{
  if (!p.valueStrings.empty())
  {
    AudioUnitParameterStringFromValue sfv = { p.id, &value, nullptr };
    UInt32 size = sizeof(sfv);
    std::string text;
    if (!AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterStringFromValue, kAudioUnitScope_Global, 0, &sfv, &size))
    {
      text = UTF8(sfv.outString);
      CFRelease(sfv.outString);
    }
    if (!text.empty()) return text;
  }
  char buf[64];
  snprintf(buf, sizeof(buf), "%.2f", value);
  return buf;
}

// Finds the parameter by name and lets ChooseParamValue read the text against its range or its
// texts. It then sets the value and reports it as the unit shows it once read back.
bool AUHostedUnit::SetParameterByDisplay(const std::string& name, const std::string& display, std::string* pShown,
                                         std::string* pError, std::string* pName)
{
  const std::vector<ParamInfo> params = Parameters();
  const ParamInfo* p = nullptr;
  for (const ParamInfo& q : params)
    if (kvtool::SameText(q.name, name)) p = &q;
  if (!p)
  {
    std::string names;
    for (const ParamInfo& q : params) names += (names.empty() ? "" : ", ") + q.name;
    *pError = "no parameter \"" + name + "\"; the parameters are: " + names;
    return false;
  }
  kvtool::ParamValues values;
  values.name = p->name;
  values.unit = p->unitName;
  values.texts = p->valueStrings;
  values.numeric = values.texts.empty();
  values.lo = p->minValue;
  values.hi = p->maxValue;
  kvtool::ParamChoice choice;
  if (!kvtool::ChooseParamValue(values, display, &choice, pError)) return false;
  float value = (float)choice.number;
  if (choice.text >= 0)
  {
    // The unit maps its own text to its value; an indexed parameter's values count from its minimum.
    value = p->minValue + (float)choice.text;
    CFStringRef s = CFStringCreateWithCString(nullptr, p->valueStrings[(size_t)choice.text].c_str(), kCFStringEncodingUTF8);
    // Example: a minimum of 1 and the third text (index 2) give 3, unless the unit converts the
    // text itself; the NaN stays in place when it does not.
    AudioUnitParameterValueFromString vfs = { p->id, s, NAN };
    UInt32 size = sizeof(vfs);
    if (!AudioUnitGetProperty(mUnit, kAudioUnitProperty_ParameterValueFromString, kAudioUnitScope_Global, 0, &vfs, &size) &&
        !std::isnan(vfs.outValue))
      value = vfs.outValue;
    CFRelease(s);
  }
  SetParameter(p->id, value);
  // Read back so the shown text reflects what the unit stored, not only what was asked for.
  if (pShown) *pShown = DisplayText(*p, GetParameter(p->id));
  if (pName) *pName = p->name;
  return true;
}

std::vector<std::string> AUHostedUnit::FactoryPresets()
{
  std::vector<std::string> names;
  CFArrayRef presets = nullptr;
  UInt32 size = sizeof(presets);
  // Returns an empty list when the unit gives no factory presets.
  if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets, &size)) return names;
  for (CFIndex i = 0; i < CFArrayGetCount(presets); ++i)
    names.push_back(UTF8(((const AUPreset*)CFArrayGetValueAtIndex(presets, i))->presetName));
  CFRelease(presets);
  return names;
}

OSStatus AUHostedUnit::ChoosePreset(int index)
{
  // Only the number is passed, so the unit picks the preset by its number.
  AUPreset preset = { index, nullptr };
  return AudioUnitSetProperty(mUnit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof(preset));
}

int AUHostedUnit::CurrentPreset(std::string* pName)
{
  AUPreset preset = { -1, nullptr };
  UInt32 size = sizeof(preset);
  // Returns -1 when the unit cannot report a present preset.
  if (AudioUnitGetProperty(mUnit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, &size)) return -1;
  if (pName) *pName = UTF8(preset.presetName);
  CFRelease(preset.presetName);
  return preset.presetNumber;
}

// ----- State -----

bool AUHostedUnit::SaveState(std::string* pXml, std::string* pError)
{
  CFPropertyListRef state = nullptr;
  UInt32 size = sizeof(state);
  // ClassInfo is the unit's whole state as a property list, turned into text by PropertyListToXml.
  const OSStatus r = AudioUnitGetProperty(mUnit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, &size);
  if (r)
  {
    *pError = "the unit gave no state (" + std::to_string(r) + ")";
    return false;
  }
  *pXml = PropertyListToXml(state);
  CFRelease(state);
  return true;
}

bool AUHostedUnit::LoadState(const std::string& xml, std::string* pError)
{
  CFDataRef data = CFDataCreate(nullptr, (const UInt8*)xml.data(), (CFIndex)xml.size());
  // Accepts any property list format CoreFoundation reads, not only the XML that SaveState writes.
  CFPropertyListRef state = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  if (!state)
  {
    *pError = "not a property list";
    return false;
  }
  const OSStatus r = AudioUnitSetProperty(mUnit, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &state, sizeof(state));
  CFRelease(state);
  if (r)
  {
    *pError = "the unit refused the state (" + std::to_string(r) + ")";
    return false;
  }
  return true;
}

// Probes each listed property in the global, input and output scopes on elements 0 and 1. It
// writes one line for each combination the unit answers, with the id, name, scope, element, size
// and whether the property is writable.
std::vector<std::string> AUHostedUnit::DescribeProperties()
{
  static const struct
  {
    AudioUnitPropertyID id;
    const char* name;
  } kProps[] = { { 0, "ClassInfo" },        { 1, "MakeConnection" },       { 2, "SampleRate" },
                 { 3, "ParameterList" },    { 4, "ParameterInfo" },        { 5, "FastDispatch" },
                 { 8, "StreamFormat" },     { 11, "ElementCount" },        { 12, "Latency" },
                 { 13, "SupportedNumChannels" }, { 14, "MaximumFramesPerSlice" }, { 16, "ParameterValueStrings" },
                 { 18, "GetUIComponentList" }, { 20, "TailTime" },         { 21, "BypassEffect" },
                 { 22, "LastRenderError" }, { 23, "SetRenderCallback" },   { 24, "FactoryPresets" },
                 { 27, "HostCallbacks" },   { 28, "CurrentPreset" },       { 31, "CocoaUI" },
                 { 33, "ParameterStringFromValue" }, { 34, "ParameterIDName" }, { 36, "PresentPreset" },
                 { 38, "ParameterValueFromString" }, { 1000, "InstrumentCount" } };
  static const char* kScopes[] = { "global", "input", "output" };
  std::vector<std::string> lines;
  for (const auto& p : kProps)
    for (AudioUnitScope scope = 0; scope < 3; ++scope)
      for (AudioUnitElement element = 0; element < 2; ++element)
      {
        UInt32 size = 0;
        Boolean writable = false;
        if (AudioUnitGetPropertyInfo(mUnit, p.id, scope, element, &size, &writable)) continue;
        char line[160];
        snprintf(line, sizeof(line), "%4u %-26s %-6s %u  %3u bytes%s", p.id, p.name, kScopes[scope], element, size,
                 writable ? ", writable" : "");
        lines.push_back(line);
      }
  return lines;
}

// ----- XML property lists -----

namespace
{
// Escapes only <, > and &, which is enough inside element text.
void AppendEscaped(std::string* out, const std::string& s)
{
  for (char c : s)
  {
    switch (c)
    {
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '&': *out += "&amp;"; break;
      default: *out += c;
    }
  }
}

// Standard padded base64: the bytes "Ma" give "TWE=", and a last group of a single byte ends in
// two '='.
std::string Base64(const UInt8* p, CFIndex n)
{
  static const char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (CFIndex i = 0; i < n; i += 3)
  {
    const UInt32 b = (UInt32)p[i] << 16 | (i + 1 < n ? (UInt32)p[i + 1] << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
    out += kTable[(b >> 18) & 63];
    out += kTable[(b >> 12) & 63];
    out += i + 1 < n ? kTable[(b >> 6) & 63] : '=';
    out += i + 2 < n ? kTable[b & 63] : '=';
  }
  return out;
}

// Writes one value as plist XML, indented two spaces per depth, and recurses into dictionaries and
// arrays. Any type not handled below writes nothing.
void Write(CFTypeRef v, std::string* out, int depth)
{
  const std::string indent((size_t)depth * 2, ' ');
  const CFTypeID t = CFGetTypeID(v);
  if (t == CFDictionaryGetTypeID())
  {
    const CFIndex n = CFDictionaryGetCount((CFDictionaryRef)v);
    std::vector<const void*> keys((size_t)n), values((size_t)n);
    // Keys come out in the order CoreFoundation returns them.
    CFDictionaryGetKeysAndValues((CFDictionaryRef)v, keys.data(), values.data());
    *out += indent + "<dict>\n";
    for (CFIndex i = 0; i < n; ++i)
    {
      *out += indent + "  <key>";
      AppendEscaped(out, UTF8(keys[(size_t)i]));
      *out += "</key>\n";
      Write(values[(size_t)i], out, depth + 1);
    }
    *out += indent + "</dict>\n";
  }
  else if (t == CFArrayGetTypeID())
  {
    *out += indent + "<array>\n";
    for (CFIndex i = 0; i < CFArrayGetCount((CFArrayRef)v); ++i) Write(CFArrayGetValueAtIndex((CFArrayRef)v, i), out, depth + 1);
    *out += indent + "</array>\n";
  }
  else if (t == CFStringGetTypeID())
  {
    *out += indent + "<string>";
    AppendEscaped(out, UTF8(v));
    *out += "</string>\n";
  }
  else if (t == CFNumberGetTypeID())
  {
    char buf[64];
    if (CFNumberIsFloatType((CFNumberRef)v))
    {
      double d = 0;
      CFNumberGetValue((CFNumberRef)v, kCFNumberFloat64Type, &d);
      // 17 significant digits let any double read back exactly.
      snprintf(buf, sizeof(buf), "<real>%.17g</real>", d);
    }
    else
    {
      SInt64 i = 0;
      CFNumberGetValue((CFNumberRef)v, kCFNumberSInt64Type, &i);
      snprintf(buf, sizeof(buf), "<integer>%lld</integer>", (long long)i);
    }
    *out += indent + buf + "\n";
  }
  else if (t == CFBooleanGetTypeID())
  {
    *out += indent + (CFBooleanGetValue((CFBooleanRef)v) ? "<true/>\n" : "<false/>\n");
  }
  else if (t == CFDataGetTypeID())
  {
    *out += indent + "<data>" + Base64(CFDataGetBytePtr((CFDataRef)v), CFDataGetLength((CFDataRef)v)) + "</data>\n";
  }
}
}  // namespace

// Wraps Write's output in the XML declaration and the plist element.
std::string PropertyListToXml(CFPropertyListRef plist)
{
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  Write(plist, &out, 0);
  out += "</plist>\n";
  return out;
}

// ----- The source unit -----

static ComponentResult SourceFill(void* storage, AudioUnitRenderActionFlags*, const AudioTimeStamp* ts, UInt32,
                                  UInt32 nFrames, AudioBufferList* io)
{
  // storage is the Feed set by SetComponentInstanceStorage in Prepare.
  auto* feed = (AUHostedUnit::Feed*)storage;
  // A slice longer than mMaxFrames would run past the Feed's memory, so it is refused.
  if (!feed || !io || nFrames > feed->mMaxFrames) return kAudioUnitErr_InvalidPropertyValue;
  // A source renders into its own memory, so supplyMemory is true.
  feed->Fill(ts, nFrames, io, true);
  return noErr;
}

// The component entry for the source units. Open and close succeed, and the stream-format query
// reports the Feed's float format. FastDispatch hands out SourceFill for render when allowed,
// render fills from the Feed, and any other selector is refused.
static ComponentResult SourceEntry(ComponentParameters* cp, void* storage)
{
  auto* feed = (AUHostedUnit::Feed*)storage;
  switch (cp->what)
  {
    case kComponentOpenSelect:
    case kComponentCloseSelect: return noErr;
    case kAudioUnitGetPropertySelect:
    {
      const UInt32 id = ComponentParamAt<UInt32>(cp, 1);
      void* data = ComponentParamAt<void*>(cp, 4);
      UInt32* size = ComponentParamAt<UInt32*>(cp, 5);
      if (!feed || !data || !size) return kAudioUnitErr_InvalidProperty;
      if (id == kAudioUnitProperty_StreamFormat && *size >= sizeof(AudioStreamBasicDescription))
      {
        const AudioStreamBasicDescription f = FloatFormat(feed->mSampleRate, (UInt32)feed->mNChannels);
        memcpy(data, &f, sizeof(f));
        *size = sizeof(f);
        return noErr;
      }
      // With FastDispatch the caller invokes SourceFill directly instead of going through this
      // entry.
      if (id == kAudioUnitProperty_FastDispatch && feed->mFastProc && *size >= sizeof(void*) &&
          ComponentParamAt<UInt32>(cp, 3) == kAudioUnitRenderSelect)
      {
        *(AudioUnitRenderProc*)data = SourceFill;
        *size = sizeof(void*);
        return noErr;
      }
      return kAudioUnitErr_InvalidProperty;
    }
    case kAudioUnitRenderSelect:
      return SourceFill(storage, nullptr, ComponentParamAt<const AudioTimeStamp*>(cp, 2), 0, ComponentParamAt<UInt32>(cp, 4),
                        ComponentParamAt<AudioBufferList*>(cp, 5));
    default: return badComponentSelector;
  }
}

}  // namespace kvau
