/*
 * Hosts one LV2 plug-in through lilv. The constructor loads every installed bundle into a lilv
 * world and makes the URI nodes used to query ports. Load finds the plug-in by URI, verifies it
 * and checks its required features against Lv2HostFeatures::Offers. It then builds the features,
 * instantiates the plug-in and calls ConnectPorts. ConnectPorts gives every port storage by kind:
 * audio and CV ports get maxBlock-float buffers, control ports get a slot in mControlValues at
 * their port index, and atom ports get word-aligned sequences. Activate and Deactivate bracket
 * calls to Run, which resets the atom output capacities before each block.
 */
#include "Lv2HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>

#include "param_options.h"

namespace
{
// 8192 bytes is 1024 64-bit words; ConnectPorts raises it when a port's minimumSize is larger.
constexpr int kSequenceBytes = 8192;  // atom buffers, unless a port asks for more
constexpr const char* kIsSideChain = LV2_CORE_PREFIX "isSideChain";

// The text of a node lilv hands over, freed; empty for none.
std::string TakeString(LilvNode* node)
{
  std::string s = node ? lilv_node_as_string(node) : "";
  lilv_node_free(node);
  return s;
}
}  // namespace

// Each node is made once per world and owned here; copying is deleted so that no two owners free
// the same nodes.
struct Lv2HostedPlugin::Nodes
{
  explicit Nodes(LilvWorld* world)
    : audio(lilv_new_uri(world, LV2_CORE__AudioPort)), cv(lilv_new_uri(world, LV2_CORE__CVPort)),
      control(lilv_new_uri(world, LV2_CORE__ControlPort)), atom(lilv_new_uri(world, LV2_ATOM__AtomPort)),
      input(lilv_new_uri(world, LV2_CORE__InputPort)), output(lilv_new_uri(world, LV2_CORE__OutputPort)),
      sideChain(lilv_new_uri(world, kIsSideChain)), optional(lilv_new_uri(world, LV2_CORE__connectionOptional)),
      minimumSize(lilv_new_uri(world, LV2_RESIZE_PORT__minimumSize)), unit(lilv_new_uri(world, LV2_UNITS__unit)),
      unitSymbol(lilv_new_uri(world, LV2_UNITS__symbol))
  {
  }
  // Runs through mNodes.reset() in the plug-in's destructor, before the world these nodes came
  // from is freed.
  ~Nodes()
  {
    for (LilvNode* n : { audio, cv, control, atom, input, output, sideChain, optional, minimumSize, unit, unitSymbol })
      lilv_node_free(n);
  }
  Nodes(const Nodes&) = delete;
  Nodes& operator=(const Nodes&) = delete;

  LilvNode *audio, *cv, *control, *atom, *input, *output, *sideChain, *optional, *minimumSize, *unit, *unitSymbol;
};

// Bundles are loaded before the nodes are made, and every later query, ListPlugins included, sees
// what was installed at this point.
Lv2HostedPlugin::Lv2HostedPlugin() : mWorld(lilv_world_new())
{
  lilv_world_load_all(mWorld);
  mNodes = std::make_unique<Nodes>(mWorld);
}

// Order matters: deactivate before the instance is freed, and free the nodes before their world.
Lv2HostedPlugin::~Lv2HostedPlugin()
{
  if (mActive) Deactivate();
  if (mInstance) lilv_instance_free(mInstance);
  mNodes.reset();
  lilv_world_free(mWorld);
}

std::vector<Lv2HostedPlugin::Listed> Lv2HostedPlugin::ListPlugins() const
{
  std::vector<Listed> out;
  const LilvPlugins* plugins = lilv_world_get_all_plugins(mWorld);
  LILV_FOREACH (plugins, it, plugins)
  {
    const LilvPlugin* p = lilv_plugins_get(plugins, it);
    out.push_back({ lilv_node_as_uri(lilv_plugin_get_uri(p)), TakeString(lilv_plugin_get_name(p)) });
  }
  // Sorted by URI so the listing does not depend on the order lilv enumerates plug-ins in.
  std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.uri < b.uri; });
  return out;
}

bool Lv2HostedPlugin::Load(const std::string& uri, double sampleRate, int maxBlock, std::string* pError)
{
  LilvNode* uriNode = lilv_new_uri(mWorld, uri.c_str());
  // A URI string lilv cannot turn into a node takes the same unknown-plug-in path as a URI no
  // plug-in has.
  mPlugin = uriNode ? lilv_plugins_get_by_uri(lilv_world_get_all_plugins(mWorld), uriNode) : nullptr;
  lilv_node_free(uriNode);
  if (!mPlugin)
  {
    *pError = "no LV2 plug-in has the URI " + uri + " (--list shows those installed)";
    return false;
  }
  if (!lilv_plugin_verify(mPlugin))
  {
    *pError = uri + ": the plug-in's description is incomplete";
    return false;
  }
  // Features are checked before any are built, so a plug-in that needs an unoffered feature is
  // never instantiated.
  if (!CheckFeatures(pError)) return false;

  // The features live as long as this object, and the instance uses them. Their map supplies the
  // Sequence and Chunk URIDs, which must exist before ConnectPorts types the atom buffers.
  mFeatures = std::make_unique<Lv2HostFeatures>(sampleRate, maxBlock, kSequenceBytes);
  mSequenceType = mFeatures->Map(LV2_ATOM__Sequence);
  mChunkType = mFeatures->Map(LV2_ATOM__Chunk);
  mInstance = lilv_plugin_instantiate(mPlugin, sampleRate, mFeatures->Features());
  if (!mInstance)
  {
    *pError = uri + ": the plug-in did not instantiate";
    return false;
  }
  return ConnectPorts(maxBlock, pError);
}

// Gathers every required feature that is not offered into one message, e.g. "a, b", instead of
// stopping at the first.
bool Lv2HostedPlugin::CheckFeatures(std::string* pError) const
{
  std::string missing;
  LilvNodes* required = lilv_plugin_get_required_features(mPlugin);
  LILV_FOREACH (nodes, it, required)
  {
    const std::string f = lilv_node_as_uri(lilv_nodes_get(required, it));
    if (!Lv2HostFeatures::Offers(f)) missing += (missing.empty() ? "" : ", ") + f;
  }
  lilv_nodes_free(required);
  if (missing.empty()) return true;
  *pError = Uri() + ": the plug-in requires features this host does not offer: " + missing;
  return false;
}

bool Lv2HostedPlugin::ConnectPorts(int maxBlock, std::string* pError)
{
  const uint32_t nPorts = lilv_plugin_get_num_ports(mPlugin);
  std::vector<float> mins(nPorts), maxs(nPorts), defaults(nPorts);
  // lilv gives NaN for a bound or default that a port does not declare; the control branch below
  // handles that.
  lilv_plugin_get_port_ranges_float(mPlugin, mins.data(), maxs.data(), defaults.data());
  mControlValues.assign(nPorts, 0.0f);
  // Each port adds at most one buffer, so nPorts is the largest size mBuffers can reach.
  mBuffers.reserve(nPorts);

  for (uint32_t i = 0; i < nPorts; ++i)
  {
    const LilvPort* port = lilv_plugin_get_port_by_index(mPlugin, i);
    const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(mPlugin, port));
    const bool isInput = lilv_port_is_a(mPlugin, port, mNodes->input);
    if (!isInput && !lilv_port_is_a(mPlugin, port, mNodes->output))
    {
      *pError = Uri() + ": port \"" + symbol + "\" is neither an input nor an output";
      return false;
    }
    void* where = nullptr;
    if (lilv_port_is_a(mPlugin, port, mNodes->audio) || lilv_port_is_a(mPlugin, port, mNodes->cv))
    {
      // Sized to maxBlock, so Run must never get more frames. It starts zeroed, so an input
      // nothing writes to stays silent.
      mBuffers.emplace_back((size_t)maxBlock, 0.0f);
      where = mBuffers.back().data();
      if (lilv_port_is_a(mPlugin, port, mNodes->cv)) ++mNumCv;
      else
      {
        const bool sideChain = lilv_port_has_property(mPlugin, port, mNodes->sideChain);
        auto& main = isInput ? mMainIn : mMainOut;
        // Sidechain inputs are counted in mNumAudioIn too. A third plain input is counted and
        // connected but never becomes a main channel.
        ++(isInput ? mNumAudioIn : mNumAudioOut);
        if (sideChain) ++mNumSidechains;
        else if ((int)main.size() < kMaxMainChannels) main.push_back(mBuffers.size() - 1);
      }
    }
    else if (lilv_port_is_a(mPlugin, port, mNodes->control))
    {
      where = &mControlValues[i];
      if (!isInput)
      {
        ++mNumControlOut;
      }
      else
      {
        // The default is used first, then the minimum, then 0; e.g. a port with no default and a
        // minimum of -60 starts at -60.
        const float def = !std::isnan(defaults[i]) ? defaults[i] : !std::isnan(mins[i]) ? mins[i] : 0.0f;
        mControlValues[i] = def;
        // The bounds stay NaN when undeclared; callers must handle that.
        Control c{ i, symbol, TakeString(lilv_port_get_name(mPlugin, port)), "", mins[i], maxs[i], {} };
        if (LilvNode* unit = lilv_port_get(mPlugin, port, mNodes->unit))
        {
          // The unit's symbol is looked up in the world; a unit without a symbol leaves c.unit
          // empty.
          c.unit = TakeString(lilv_world_get(mWorld, unit, mNodes->unitSymbol, nullptr));
          lilv_node_free(unit);
        }
        LilvScalePoints* points = lilv_port_get_scale_points(mPlugin, port);
        LILV_FOREACH (scale_points, it, points)
        {
          const LilvScalePoint* sp = lilv_scale_points_get(points, it);
          c.scalePoints.emplace_back(lilv_node_as_float(lilv_scale_point_get_value(sp)),
                                     lilv_node_as_string(lilv_scale_point_get_label(sp)));
        }
        lilv_scale_points_free(points);
        mControls.push_back(std::move(c));
      }
    }
    else if (lilv_port_is_a(mPlugin, port, mNodes->atom))
    {
      int bytes = kSequenceBytes;
      if (LilvNode* min = lilv_port_get(mPlugin, port, mNodes->minimumSize))
      {
        bytes = std::max(bytes, lilv_node_as_int(min));
        lilv_node_free(min);
      }
      // Rounds up to whole 64-bit words; e.g. a minimumSize of 10001 becomes 10008 bytes, or 1251
      // words.
      bytes = (bytes + 7) / 8 * 8;
      auto& list = isInput ? mAtomIn : mAtomOut;
      list.emplace_back((size_t)bytes / 8, 0);
      auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(list.back().data());
      // An input holds an empty sequence for good; an output is given its capacity before each run.
      seq->atom.size = isInput ? (uint32_t)sizeof(LV2_Atom_Sequence_Body) : (uint32_t)(bytes - sizeof(LV2_Atom));
      // With the default 8192 bytes, an output offers the plug-in 8184 bytes after the 8-byte atom
      // header.
      seq->atom.type = isInput ? mSequenceType : mChunkType;
      where = seq;
    }
    else if (!lilv_port_has_property(mPlugin, port, mNodes->optional))
    {
      *pError = Uri() + ": port \"" + symbol + "\" is of a kind this host does not connect";
      return false;
    }
    // Every port is connected, including control outputs, whose values then appear in
    // mControlValues.
    lilv_instance_connect_port(mInstance, i, where);
  }
  return true;
}

std::string Lv2HostedPlugin::Uri() const
{
  // Empty until Load has found a plug-in; CheckFeatures and ConnectPorts rely on it for their
  // messages.
  return mPlugin ? lilv_node_as_uri(lilv_plugin_get_uri(mPlugin)) : "";
}

std::string Lv2HostedPlugin::Name() const
{
  return TakeString(lilv_plugin_get_name(mPlugin));
}

std::string Lv2HostedPlugin::Author() const
{
  return TakeString(lilv_plugin_get_author_name(mPlugin));
}

std::string Lv2HostedPlugin::BundlePath() const
{
  // Turns the bundle's file URI into a local path; empty if lilv gives no path.
  char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_bundle_uri(mPlugin)), nullptr);
  const std::string s = path ? path : "";
  lilv_free(path);
  return s;
}

std::string Lv2HostedPlugin::PortSummary() const
{
  // Sidechains are already counted in the audio-in figure, so "2 audio in (1 sidechain…)" means
  // one plain input plus one sidechain.
  std::string s = std::to_string(mNumAudioIn) + " audio in";
  if (mNumSidechains) s += " (" + std::to_string(mNumSidechains) + " sidechain, fed silence)";
  s += ", " + std::to_string(mNumAudioOut) + " audio out, " + std::to_string(mControls.size()) + " control in, " +
       std::to_string(mNumControlOut) + " control out";
  if (mNumCv) s += ", " + std::to_string(mNumCv) + " CV";
  if (!mAtomIn.empty() || !mAtomOut.empty())
    s += ", " + std::to_string(mAtomIn.size()) + " atom in, " + std::to_string(mAtomOut.size()) + " atom out";
  return s;
}

int Lv2HostedPlugin::FindControl(const std::string& symbolOrName) const
{
  // An exact symbol match comes first, so one port's symbol wins over another port's name that
  // matches case-insensitively. The result indexes Controls(), not the port list.
  for (size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i].symbol == symbolOrName) return (int)i;
  for (size_t i = 0; i < mControls.size(); ++i)
    if (kvtool::SameText(mControls[i].symbol, symbolOrName) || kvtool::SameText(mControls[i].name, symbolOrName))
      return (int)i;
  return -1;
}

void Lv2HostedPlugin::Activate()
{
  // Both calls do nothing when already in the requested state, so the destructor can call
  // Deactivate without tracking runs.
  if (mActive) return;
  lilv_instance_activate(mInstance);
  mActive = true;
}

void Lv2HostedPlugin::Deactivate()
{
  if (!mActive) return;
  lilv_instance_deactivate(mInstance);
  mActive = false;
}

void Lv2HostedPlugin::Run(int nFrames)
{
  for (auto& words : mAtomOut)
  {
    auto* atom = reinterpret_cast<LV2_Atom*>(words.data());
    // The plug-in overwrites the header with what it wrote, so each block starts again at full
    // capacity; e.g. 1024 words give 8184 bytes.
    atom->size = (uint32_t)(words.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
    atom->type = mChunkType;
  }
  // nFrames must not exceed the maxBlock given to Load, since the buffers hold only that many
  // frames.
  lilv_instance_run(mInstance, (uint32_t)nFrames);
}
