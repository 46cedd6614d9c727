// A VST 2.4 module with two habits of real plug-ins that a host must bear: its state chunk is XML
// text, and its resume changes the working directory (to the folder KV_TEST_PLUG_CHDIR names, when
// set). One parameter, "Gain", scales the audio that passes through.

#include <vst2_interface.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct AwkwardPlug
{
  AEffect effect = {};
  float gain = 1.0f;
  std::string chunk;
};

AwkwardPlug* Plug(AEffect* e)
{
  return (AwkwardPlug*)e->object;
}

VstIntPtr VSTCALLBACK Dispatch(AEffect* e, VstInt32 opCode, VstInt32, VstIntPtr value, void* ptr, float)
{
  AwkwardPlug* p = Plug(e);
  switch (opCode)
  {
    case effGetParamName: strcpy((char*)ptr, "Gain"); return 1;
    case effGetParamLabel: ((char*)ptr)[0] = 0; return 1;
    case effGetParamDisplay: snprintf((char*)ptr, 8, "%.2f", p->gain); return 1;
    case effGetEffectName: strcpy((char*)ptr, "Awkward"); return 1;
    case effGetChunk:
    {
      char text[96];
      snprintf(text, sizeof(text), "<?xml version=\"1.0\"?>\n<state gain=\"%.6f\"/>\n", p->gain);
      p->chunk = text;
      *(void**)ptr = &p->chunk[0];
      return (VstIntPtr)p->chunk.size();
    }
    case effSetChunk:
    {
      const std::string text((const char*)ptr, (size_t)value);
      const size_t at = text.find("gain=\"");
      return at != std::string::npos && sscanf(text.c_str() + at, "gain=\"%f\"", &p->gain) == 1;
    }
    case effMainsChanged:
      if (value && getenv("KV_TEST_PLUG_CHDIR") && chdir(getenv("KV_TEST_PLUG_CHDIR")) != 0) return 0;
      return 1;
    case effClose: delete p; return 1;
    default: return 0;
  }
}

void VSTCALLBACK SetParameter(AEffect* e, VstInt32, float v)
{
  Plug(e)->gain = v;
}

float VSTCALLBACK GetParameter(AEffect* e, VstInt32)
{
  return Plug(e)->gain;
}

void VSTCALLBACK Process(AEffect* e, float** in, float** out, VstInt32 n)
{
  for (int c = 0; c < 2; ++c)
    for (VstInt32 i = 0; i < n; ++i) out[c][i] = in[c][i] * Plug(e)->gain;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback)
{
  AwkwardPlug* p = new AwkwardPlug();
  AEffect* e = &p->effect;
  e->magic = kEffectMagic;
  e->object = p;
  e->dispatcher = Dispatch;
  e->setParameter = SetParameter;
  e->getParameter = GetParameter;
  e->processReplacing = Process;
  e->numInputs = e->numOutputs = 2;
  e->numParams = 1;
  e->flags = effFlagsCanReplacing | effFlagsProgramChunks;
  e->uniqueID = 0x61776B77;  // 'awkw'
  return e;
}
