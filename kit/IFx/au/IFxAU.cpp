// IFxAU: construction, the component entry and its selector dispatch, listeners and render
// notifications.

#include "IFxAU.h"

#include <cmath>

#include "IFxDebug.h"
#include "editorlock.h"

// Makes one bus per whole pair of channels: with 6 inputs, buses start at channels 0, 2 and 4, two
// channels each, and with 3 inputs one bus covers channels 0 and 1 while channel 2 gets none.
IFxAU::IFxAU(const IFxInstanceInfo& instanceInfo, int nParams, const char* channelIOStr, int nPresets,
             const char* effectName, const char* productName, const char* mfrName, int vendorVersion, int uniqueID,
             int mfrID, int latency, bool plugDoesMidi, bool plugDoesChunks, bool plugIsInst)
  : IFxBase(nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion, uniqueID, mfrID, latency,
            plugDoesMidi, plugDoesChunks, plugIsInst)
{
  Trace(TRACELOC, "%s", effectName);
  mBundleID.Set(instanceInfo.mBundleID.Get());
  mCocoaViewFactoryClassName.Set(instanceInfo.mCocoaViewFactoryClassName.Get());

  const int nInputs = NInChannels(), nOutputs = NOutChannels();
  // Each input bus gets an InputBusConnection at the same index, so mInBuses and mInBusConnections
  // stay parallel lists.
  for (int i = 0; i < nInputs / 2; ++i)
  {
    BusChannels* pBus = new BusChannels;
    pBus->mPlugChannelStartIdx = 2 * i;
    pBus->mNPlugChannels = std::min(nInputs - 2 * i, 2);
    mInBuses.Add(pBus);
    mInBusConnections.Add(new InputBusConnection);
  }
  for (int i = 0; i < nOutputs / 2; ++i)
  {
    BusChannels* pBus = new BusChannels;
    pBus->mPlugChannelStartIdx = 2 * i;
    pBus->mNPlugChannels = std::min(nOutputs - 2 * i, 2);
    mOutBuses.Add(pBus);
  }

  // The empty list is published here so that the render has a snapshot to load before any
  // notification is added.
  PublishRenderNotifies();
  AssessInputConnections();
  SetBlockSize(1024);
}

IFxAU::~IFxAU()
{
  // The lists go before the snapshots; the snapshot copies hold their own RenderNotify values, so
  // they do not depend on mRenderNotify.
  mRenderNotify.Empty(true);
  mInBuses.Empty(true);
  mOutBuses.Empty(true);
  mInBusConnections.Empty(true);
  mPropertyListeners.Empty(true);
  // Closing: no render can be running any more.
  delete mRenderNotifySnapshot.exchange(nullptr);
  // Retired snapshots that a counted reader kept alive at the last publication are freed here at
  // the latest.
  FreeRetiredSnapshots();
  mInScratchBuf.Resize(0);
  mOutScratchBuf.Resize(0);
}

void IFxAU::HostSpecificInit()
{
  GetHost();
}

bool IFxAU::SendMidiMsg(IMidiMsg* /*pMsg*/)
{
  return false;
}

bool IFxAU::SendMidiMsgs(KIT_TypedBuf<IMidiMsg>* pMsgs)
{
  // Messages go to SendMidiMsg in order, and a null buffer sends none; the result is true whatever
  // each send returned.
  for (int i = 0; pMsgs && i < pMsgs->GetSize(); ++i) SendMidiMsg(pMsgs->Get() + i);
  return true;
}

// ----- The component entry -----

ComponentResult IFxAU::IFxAUEntry(ComponentParameters* params, void* storage)
{
  // A null parameter block is refused before the selector is even read.
  if (!params) return paramErr;
  const int select = params->what;
  Trace(TRACELOC, "(%d:%s)", select, AUSelectStr(select));

  // Open makes the plug and stores it as the component instance's storage, which every later call
  // hands back as storage; a failed MakePlug is memFullErr.
  if (select == kComponentOpenSelect)
  {
    ComponentInstance ci = ComponentParamAt<ComponentInstance>(params, 0);
    IFxAU* pPlug = MakePlug();
    if (!pPlug) return memFullErr;
    pPlug->HostSpecificInit();
    pPlug->PruneUninitializedPresets();
    pPlug->mCI = ci;
    SetComponentInstanceStorage(ci, (Handle)pPlug);
    return noErr;
  }

  IFxAU* pPlug = (IFxAU*)storage;
  // Close is handled before the null check: deleting a null storage does nothing, so the close
  // still returns noErr.
  if (select == kComponentCloseSelect)
  {
    // The editor goes with the plug-in: not while its view's work runs on another thread.
    KIT_EditorLock editorLock;
    delete pPlug;
    return noErr;
  }
  if (!pPlug) return badComponentInstance;

  // Every other selector, render included, runs under the instance mutex, so the listener and
  // notification lists change one call at a time.
  KIT_MutexScope lock(pPlug->GetMutex());
  return pPlug->Dispatch(params);
}

ComponentResult IFxAU::Dispatch(ComponentParameters* params)
{
  // Arguments in call order, after the instance in slot 0.
  auto arg = [params](int i) { return params->params[i]; };
  switch (params->what)
  {
    case kComponentCanDoSelect:
    {
      const UInt32 asked = ComponentParamAt<UInt32>(params, 1);
      // Selectors 0 to 17 answer from the bitmask, bit n for selector n; anything above 17 answers
      // 0.
      return (asked <= 17 && (0x3CEFEu & (1u << asked))) ? 1 : 0;
    }
    case kComponentVersionSelect: return GetEffectVersion(false);
    case kAudioUnitInitializeSelect: return DoInitialize();
    // Inactive first, then the connections cleared and the inputs invalidated, so the next render
    // pulls afresh before the instance hears of the deactivation.
    case kAudioUnitUninitializeSelect:
      mActive = false;
      ClearConnections();
      InvalidateInputs();
      OnActivate(false);
      return noErr;
    case kAudioUnitGetPropertyInfoSelect:
    {
      UInt32 localSize = 0;
      Boolean localWritable = false;
      // Null size or writability pointers are pointed at locals so that GetProperty can always
      // write them; the null data pointer asks for size and writability only.
      UInt32* pSize = (UInt32*)arg(4);
      Boolean* pWritable = (Boolean*)arg(5);
      if (!pSize) pSize = &localSize;
      if (!pWritable) pWritable = &localWritable;
      *pWritable = false;
      return GetProperty((AudioUnitPropertyID)arg(1), (AudioUnitScope)arg(2), (AudioUnitElement)arg(3), pSize,
                         pWritable, nullptr);
    }
    case kAudioUnitGetPropertySelect:
    {
      // Without a size the caller's buffer is taken to hold nothing.
      UInt32 localSize = 0;
      // The writability GetProperty reports is discarded here.
      Boolean writable = false;
      UInt32* pSize = (UInt32*)arg(5);
      if (!pSize) pSize = &localSize;
      return GetProperty((AudioUnitPropertyID)arg(1), (AudioUnitScope)arg(2), (AudioUnitElement)arg(3), pSize,
                         &writable, (void*)arg(4));
    }
    case kAudioUnitSetPropertySelect:
    {
      // The size arrives by value in slot 5 and is passed by address, as SetProperty takes a
      // pointer.
      UInt32 size = ComponentParamAt<UInt32>(params, 5);
      return SetProperty((AudioUnitPropertyID)arg(1), (AudioUnitScope)arg(2), (AudioUnitElement)arg(3), &size,
                         (const void*)arg(4));
    }
    case kAudioUnitGetParameterSelect:
      return GetParamProc(this, (AudioUnitParameterID)arg(1), (AudioUnitScope)arg(2), (AudioUnitElement)arg(3),
                          (AudioUnitParameterValue*)arg(4));
    case kAudioUnitSetParameterSelect:
      return SetParamProc(this, (AudioUnitParameterID)arg(1), (AudioUnitScope)arg(2), (AudioUnitElement)arg(3),
                          ComponentParamAt<AudioUnitParameterValue>(params, 4), ComponentParamAt<UInt32>(params, 5));
    case kAudioUnitResetSelect:
      Reset();
      // The reset state forgets the last pulled render time, so the next render pulls its inputs
      // again.
      InvalidateInputs();
      return noErr;
    case kAudioUnitAddPropertyListenerSelect:
      return AddPropertyListener((AudioUnitPropertyID)arg(1), (AudioUnitPropertyListenerProc)arg(2), (void*)arg(3));
    case kAudioUnitRemovePropertyListenerSelect:
      return RemovePropertyListener((AudioUnitPropertyID)arg(1), (AudioUnitPropertyListenerProc)arg(2), false, nullptr);
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
      return RemovePropertyListener((AudioUnitPropertyID)arg(1), (AudioUnitPropertyListenerProc)arg(2), true,
                                    (void*)arg(3));
    case kAudioUnitRenderSelect:
      return RenderProc(this, (AudioUnitRenderActionFlags*)arg(1), (const AudioTimeStamp*)arg(2),
                        ComponentParamAt<UInt32>(params, 3), ComponentParamAt<UInt32>(params, 4),
                        (AudioBufferList*)arg(5));
    case kAudioUnitAddRenderNotifySelect: return AddRenderNotify((AURenderCallback)arg(1), (void*)arg(2));
    case kAudioUnitRemoveRenderNotifySelect: return RemoveRenderNotify((AURenderCallback)arg(1));
    case kAudioUnitScheduleParametersSelect:
      return DoScheduleParameters((const AudioUnitParameterEvent*)arg(1), ComponentParamAt<UInt32>(params, 2));
    case kMusicDeviceMIDIEventSelect:
    {
      // The sample offset is slot 4; status and the two data bytes are slots 1 to 3, each narrowed
      // to a byte.
      IMidiMsg msg(ComponentParamAt<int>(params, 4), (unsigned char)ComponentParamAt<UInt32>(params, 1),
                   (unsigned char)ComponentParamAt<UInt32>(params, 2), (unsigned char)ComponentParamAt<UInt32>(params, 3));
      ProcessMidiMsg(&msg);
      return noErr;
    }
    case kMusicDevicePrepareInstrumentSelect:
    case kMusicDeviceReleaseInstrumentSelect: return noErr;
    case kMusicDeviceStartNoteSelect:
    {
      NoteInstanceID* pNoteID = (NoteInstanceID*)arg(3);
      const MusicDeviceNoteParams* pNoteParams = (const MusicDeviceNoteParams*)arg(5);
      // The note ID is the pitch truncated toward zero, so 60.7 gives 60, while a pitch below 0 or
      // at 2^32 and above gives 0; the note is not passed to the instance.
      if (pNoteID && pNoteParams)
      {
        const double pitch = pNoteParams->mPitch;
        *pNoteID = (pitch >= 0.0 && pitch < 4294967296.0) ? (NoteInstanceID)pitch : 0;
      }
      return noErr;
    }
    case kMusicDeviceStopNoteSelect: return noErr;
    default: return badComponentSelector;
  }
}

ComponentResult IFxAU::DoInitialize()
{
  const int nIn = NHostChannelsConnected(&mInBuses);
  const int nOut = NHostChannelsConnected(&mOutBuses);
  // No connected channels at all passes without LegalIO; any other count, say 2 in and 1 out, must
  // be legal, and a refusal leaves mActive as it was.
  if (!(nIn == 0 && nOut == 0) && !LegalIO(nIn, nOut)) return badComponentSelector;
  mActive = true;
  // The sources kept through an Uninitialize are pulled again.
  AssessInputConnections();
  // Parameters are reset before the instance hears it is active.
  OnParamReset();
  OnActivate(true);
  return noErr;
}

ComponentResult IFxAU::DoScheduleParameters(const AudioUnitParameterEvent* events, UInt32 nEvents)
{
  // Zero events succeed even with a null array; a null array with events is paramErr.
  if (!nEvents) return noErr;
  if (!events) return paramErr;
  for (UInt32 i = 0; i < nEvents; ++i)
  {
    const AudioUnitParameterEvent& e = events[i];
    // Only immediate events are applied; ramped ones are skipped without error.
    if (e.eventType != kParameterEvent_Immediate) continue;
    const ComponentResult r = SetParamProc(this, e.parameter, e.scope, e.element, e.eventValues.immediate.value,
                                           e.eventValues.immediate.bufferOffset);
    // The first failure stops the loop, and events already applied stay applied.
    if (r != noErr) return r;
  }
  return noErr;
}

// ----- Property listeners -----

ComponentResult IFxAU::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData)
{
  if (!proc) return paramErr;
  // A listener with the same property and procedure is not added twice; the user data is not
  // compared, so the first registration's user data is kept.
  for (int i = 0; i < mPropertyListeners.GetSize(); ++i)
  {
    const PropertyListener* pListener = mPropertyListeners.Get(i);
    if (pListener->mPropID == id && pListener->mListenerProc == proc) return noErr;
  }
  PropertyListener* pListener = new PropertyListener{ id, proc, userData };
  // When the list cannot grow, the new entry is freed and memFullErr returned.
  if (!mPropertyListeners.Add(pListener))
  {
    delete pListener;
    return memFullErr;
  }
  return noErr;
}

ComponentResult IFxAU::RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                              bool matchUserData, void* userData)
{
  // Only the first match is removed, and no match is still noErr.
  for (int i = 0; i < mPropertyListeners.GetSize(); ++i)
  {
    const PropertyListener* pListener = mPropertyListeners.Get(i);
    if (pListener->mPropID == id && pListener->mListenerProc == proc && (!matchUserData || pListener->mProcArgs == userData))
    {
      mPropertyListeners.Delete(i, true);
      break;
    }
  }
  return noErr;
}

void IFxAU::InformListeners(AudioUnitPropertyID propID, AudioUnitScope scope)
{
  for (int i = 0; i < mPropertyListeners.GetSize(); ++i)
  {
    const PropertyListener* pListener = mPropertyListeners.Get(i);
    // Every listener of the property is called on the calling thread, each with element 0.
    if (pListener->mPropID == propID) pListener->mListenerProc(pListener->mProcArgs, mCI, propID, scope, 0);
  }
}

// ----- Render notifications -----
//
// The list itself changes only under the instance mutex. The render reads an immutable snapshot
// of it: it counts itself as a reader, loads the current snapshot and keeps it for the whole render.
// A change publishes a new snapshot and retires the old one, which is freed once no render is
// reading (a render that starts after the publication sees the new one). The render never waits.

ComponentResult IFxAU::AddRenderNotify(AURenderCallback proc, void* refCon)
{
  // Duplicates are allowed: the same procedure added twice is called twice per render.
  if (!proc) return paramErr;
  RenderNotify* pNotify = new RenderNotify{ proc, refCon };
  if (!mRenderNotify.Add(pNotify))
  {
    delete pNotify;
    return memFullErr;
  }
  PublishRenderNotifies();
  return noErr;
}

ComponentResult IFxAU::RemoveRenderNotify(AURenderCallback proc)
{
  // Only the procedure is compared, never the refCon, and only the first match goes.
  for (int i = 0; i < mRenderNotify.GetSize(); ++i)
  {
    if (mRenderNotify.Get(i)->mFunc == proc)
    {
      mRenderNotify.Delete(i, true);
      PublishRenderNotifies();
      break;
    }
  }
  return noErr;
}

void IFxAU::PublishRenderNotifies()
{
  RenderNotifySnapshot* pNew = new RenderNotifySnapshot;
  const int n = mRenderNotify.GetSize();
  // The copy is sized first; a short buffer means the allocation failed.
  pNew->mItems.Resize(n);
  if (pNew->mItems.GetSize() != n)
  {
    // No memory for the copy: the render keeps the list it has.
    delete pNew;
    return;
  }
  for (int i = 0; i < n; ++i) pNew->mItems.Get()[i] = *mRenderNotify.Get(i);
  // The swap makes the new list visible to any render that starts afterwards, while a render
  // already running keeps the pointer it loaded.
  RenderNotifySnapshot* pOld = mRenderNotifySnapshot.exchange(pNew);
  if (pOld)
  {
    // The old snapshot is pushed onto a singly linked retired chain rather than freed, as a render
    // may still be reading it.
    pOld->mNextRetired = mRetiredSnapshots;
    mRetiredSnapshots = pOld;
  }
  // With a reader counted, the chain waits for a later publication that finds none, or for the
  // destructor.
  if (mRenderNotifyReaders.load() == 0) FreeRetiredSnapshots();
}

void IFxAU::FreeRetiredSnapshots()
{
  // Each node's successor is read before the node is deleted.
  while (mRetiredSnapshots)
  {
    RenderNotifySnapshot* pNext = mRetiredSnapshots->mNextRetired;
    delete mRetiredSnapshots;
    mRetiredSnapshots = pNext;
  }
}

void IFxAU::SendRenderNotifies(const RenderNotifySnapshot* pSnapshot, AudioUnitRenderActionFlags flags,
                               const AudioTimeStamp* timeStamp, UInt32 outputBusNumber, UInt32 nFrames,
                               AudioBufferList* ioData)
{
  // A null snapshot, as after a failed first publication, sends nothing.
  if (!pSnapshot) return;
  const RenderNotify* pItems = pSnapshot->mItems.Get();
  for (int i = 0; i < pSnapshot->mItems.GetSize(); ++i)
  {
    // Each callback gets its own copy of the flags, so one callback's changes never reach the
    // next.
    AudioUnitRenderActionFlags f = flags;
    pItems[i].mFunc(pItems[i].mRefCon, &f, timeStamp, outputBusNumber, nFrames, ioData);
  }
}

const char* IFxAU::AUInputTypeStr(EAUInputType type)
{
  switch (type)
  {
    case eDirectFastProc: return "DirectFastProc";
    case eDirectNoFastProc: return "DirectNoFastProc";
    case eRenderCallback: return "RenderCallback";
    // Any value outside the enumeration is named as not connected.
    case eNotConnected:
    default: return "NotConnected";
  }
}
