#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into the folders beside this script, one folder a
target. Each seed is a short sequence of operations in the target's own input encoding (see the
comments at the top of each target's source), so that fuzzing starts from what a host and a user
actually do. Run it again after changing an encoding; the files it writes are committed.

    tests/fuzz_corpus/make_seeds.py
"""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def f32(v):
    return struct.pack("<f", v)


def f64(v):
    return struct.pack("<d", v)


def text(s, max_len):
    """FuzzInput::Text: a length byte (taken modulo max_len + 1), then the bytes."""
    b = s.encode("latin-1")
    assert len(b) <= max_len
    return bytes([len(b)]) + b


def write(target, seeds):
    folder = os.path.join(HERE, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# ----- fuzz_kestrovane_au_properties -----
# op % 16: 0-3 get, 4-6 get-info, 7-11 set, 12 render, 13 initialize, 14 uninitialize (bit 4) or
# reset, 15 listener add (bit 4) or remove. A property is [id][scope][element]; ids below 240 pick
# from the harness's table.

AU_IDS = ["ClassInfo", "MakeConnection", "SampleRate", "ParameterList", "ParameterInfo", "FastDispatch",
          "StreamFormat", "ElementCount", "Latency", "SupportedNumChannels", "MaximumFramesPerSlice",
          "ParameterValueStrings", "GetUIComponentList", "TailTime", "BypassEffect", "LastRenderError",
          "SetRenderCallback", "FactoryPresets", "HostCallbacks", "CurrentPreset", "CocoaUI",
          "ParameterStringFromValue", "ParameterIDName", "PresentPreset", "ParameterValueFromString",
          "InstrumentCount", "CPULoad", "ContextName"]
AU_SIZES = {"ClassInfo": 8, "MakeConnection": 16, "SampleRate": 8, "ParameterList": 64, "ParameterInfo": 104,
            "FastDispatch": 8, "StreamFormat": 40, "SupportedNumChannels": 20, "ParameterValueStrings": 8,
            "GetUIComponentList": 20, "TailTime": 8, "Latency": 8, "SetRenderCallback": 16, "FactoryPresets": 8,
            "HostCallbacks": 32, "CurrentPreset": 16, "PresentPreset": 16, "CocoaUI": 16,
            "ParameterStringFromValue": 24, "ParameterIDName": 16, "ParameterValueFromString": 24}
GLOBAL, INPUT, OUTPUT = 0, 1, 2


def au_prop(name, scope=GLOBAL, element=0):
    return bytes([AU_IDS.index(name), scope, element])


def au_size(name):
    return AU_SIZES.get(name, 4)


def au_get(name, scope=GLOBAL, element=0, payload=b"", extra=b""):
    """A get with data and size, the property's own size; payload fills the buffer."""
    n = au_size(name)
    body = (payload + bytes(n))[:n]
    return bytes([0]) + au_prop(name, scope, element) + bytes([1, 0]) + body + extra


def au_info(name, scope=GLOBAL, element=0):
    return bytes([4]) + au_prop(name, scope, element) + bytes([3]) + u32(0)


def au_set(name, payload, scope=GLOBAL, element=0, sel=b"\x00"):
    n = au_size(name)
    body = (payload + bytes(n))[:n]
    return bytes([7]) + au_prop(name, scope, element) + bytes([1, 0]) + body + sel


def au_render(frames=256, buffers=2):
    return bytes([12]) + u16(frames) + bytes([buffers, 0, 0])


def asbd(rate, channels):
    return f64(rate) + u32(0x6C70636D) + u32(41) + u32(4) + u32(1) + u32(4) + u32(channels) + u32(32) + u32(0)


def au_seeds():
    s = {}
    s["get_every_property"] = b"".join(au_get(n) for n in AU_IDS if n not in (
        "ParameterStringFromValue", "ParameterValueFromString"))
    s["info_every_property_by_scope"] = b"".join(au_info(n, sc) for n in AU_IDS[:24] for sc in (GLOBAL, INPUT))
    s["parameter_info_each"] = b"".join(au_get("ParameterInfo", GLOBAL, e) for e in range(16))
    s["value_strings_each"] = b"".join(au_get("ParameterValueStrings", GLOBAL, e) for e in range(16))
    s["texts_and_names"] = (
        au_get("ParameterStringFromValue", payload=u32(9), extra=f32(2.0) + b"\x01") +
        au_get("ParameterStringFromValue", payload=u32(15), extra=f32(0.0) + b"\x00") +
        au_get("ParameterIDName", payload=u32(4) + u32(5)) +
        au_get("ParameterIDName", payload=u32(0) + u32(0xFFFFFFFF)) +
        au_get("ParameterValueFromString", payload=u32(13), extra=text("On", 12)) +
        au_get("ParameterValueFromString", payload=u32(9), extra=text("III", 12)))
    s["rate_then_render"] = au_set("SampleRate", f64(48000.0)) + au_render(512)
    s["rates_odd"] = au_set("SampleRate", f64(8000.0)) + au_render(64) + au_set("SampleRate", f64(192000.0)) + au_render(64)
    s["formats_initialize_render"] = (
        au_set("StreamFormat", asbd(44100, 2), INPUT, 0) + au_set("StreamFormat", asbd(44100, 2), INPUT, 1) +
        au_set("StreamFormat", asbd(44100, 2), OUTPUT, 0) + bytes([13]) + au_render(256))
    s["mono_format"] = (au_set("StreamFormat", asbd(44100, 1), INPUT, 0) + au_set("StreamFormat", asbd(44100, 1), OUTPUT, 0) +
                        bytes([13]) + au_render(128, 1))
    s["render_callback_main"] = au_set("SetRenderCallback", b"", INPUT, 0, b"\x01") + au_render(256)
    s["render_callback_sidechain"] = (au_set("SetRenderCallback", b"", INPUT, 0, b"\x01") +
                                      au_set("SetRenderCallback", b"", INPUT, 1, b"\x01") + bytes([13]) + au_render(300))
    s["connection_from_other_unit"] = au_set("MakeConnection", u64_pad(0) + u32(0) + u32(0), INPUT, 0, b"\x01") + au_render(256)
    s["connection_to_itself"] = au_set("MakeConnection", u64_pad(0) + u32(0) + u32(0), INPUT, 0, b"\x02") + au_render(64)
    s["class_info_round_trip"] = au_get("ClassInfo") + au_set("ClassInfo", b"", sel=b"\x01\x00")
    s["class_info_state_changed"] = au_set("ClassInfo", b"", sel=b"\x01\x01\x41\x02" + u16(10) + b"\xff" + u16(40) + b"\x00\x07")
    s["class_info_not_a_dictionary"] = au_set("ClassInfo", b"", sel=b"\x03\x02")
    s["host_callbacks"] = au_set("HostCallbacks", b"", sel=b"\x1f" + f64(133.0) + f64(4410.0)) + au_render(128)
    s["presets"] = (au_set("CurrentPreset", u32(3), sel=b"\x01") + au_get("PresentPreset") +
                    au_set("PresentPreset", u32(119)) + au_get("CurrentPreset") + au_get("FactoryPresets"))
    s["bypass_render"] = au_set("BypassEffect", u32(1)) + au_render(256) + au_set("BypassEffect", u32(0)) + au_render(256)
    s["max_frames_render"] = au_set("MaximumFramesPerSlice", u32(256)) + au_render(256) + au_render(300)
    s["listener_then_sets"] = (bytes([0x1F]) + bytes([AU_IDS.index("SampleRate")]) + au_set("SampleRate", f64(96000.0)) +
                               bytes([0x0F]) + bytes([AU_IDS.index("SampleRate")]) + au_set("SampleRate", f64(44100.0)))
    s["uninitialize_reset_render"] = bytes([13]) + au_render(100) + bytes([0x1E]) + au_render(100) + bytes([14]) + au_render(100)
    return s


def u64_pad(v):
    return struct.pack("<Q", v)


# ----- fuzz_kestrovane_vst_dispatcher -----
# op % 8: 5 process [u16 frames][level], 6 setParameter [index][opt], 7 getParameter [index],
# else a dispatcher call [opcode][index][value][opt][buffer] and the opcode's own bytes.

VST_OPS = ["effOpen", "effSetProgram", "effGetProgram", "effSetProgramName", "effGetProgramName",
           "effGetParamLabel", "effGetParamDisplay", "effGetParamName", "effSetSampleRate", "effSetBlockSize",
           "effMainsChanged", "effEditGetRect", "effEditOpen", "effEditClose", "effEditIdle", "effIdentify",
           "effGetChunk", "effSetChunk", "effProcessEvents", "effCanBeAutomated", "effGetProgramNameIndexed",
           "effGetInputProperties", "effGetOutputProperties", "effGetPlugCategory", "effSetSpeakerArrangement",
           "effGetEffectName", "effGetVendorString", "effGetProductString", "effVendorSpecific", "effCanDo",
           "effIdle", "effGetVstVersion", "effGetMidiKeyName", "effGetSpeakerArrangement"]
VST_OPTS = {0.0: 0, 1.0: 1, 0.5: 2, -1.0: 3, 44100.0: 4, 48000.0: 5, 96000.0: 6, 8000.0: 7, 1e-30: 8}


def v_index(i):
    return bytes([i + 2]) if -2 <= i < 22 else b"\xff" + u32(i)


def v_value(v):
    if -4 <= v <= 35:
        return bytes([v + 4])
    if v > 0 and v & (v - 1) == 0 and v < (1 << 17):
        return bytes([68 + v.bit_length() - 1])  # 68 + k: (68 + k) % 17 == k
    return bytes([128]) + u32(v)


def v_opt(x):
    return bytes([VST_OPTS[x]]) if x in VST_OPTS else b"\xff" + f32(x)


def vst(op, idx=0, value=0, opt=0.0, buffer=False, extra=b""):
    return bytes([0, VST_OPS.index(op)]) + v_index(idx) + v_value(value) + v_opt(opt) + bytes([1 if buffer else 0]) + extra


def v_process(frames=256, level=4):
    return bytes([5]) + u16(frames - 1) + bytes([level])


def v_set(idx, x):
    return bytes([6]) + v_index(idx) + v_opt(x)


def v_get(idx):
    return bytes([7]) + v_index(idx)


def vst_seeds():
    s = {}
    s["programs"] = b"".join(vst("effSetProgram", 0, p) + vst("effGetProgram") + vst("effGetProgramName", buffer=True)
                             for p in (1, 2, 17, 35)) + v_process()
    s["program_names_indexed"] = b"".join(vst("effGetProgramNameIndexed", i, 0, buffer=True) for i in (-1, 0, 5, 119, 120))
    s["rename_program"] = vst("effSetProgramName", buffer=True, extra=text("My Bus", 23)) + vst("effGetProgramName", buffer=True)
    s["rates_and_blocks"] = (vst("effSetSampleRate", opt=48000.0) + vst("effSetBlockSize", 0, 64) + v_process(64) +
                             vst("effSetSampleRate", opt=96000.0) + vst("effSetBlockSize", 0, 1024) + v_process(512) +
                             vst("effSetSampleRate", opt=8000.0) + v_process(100))
    s["mains_off_on"] = vst("effMainsChanged", 0, 0) + vst("effMainsChanged", 0, 1) + v_process(256)
    s["editor_open_idle_close"] = (vst("effEditGetRect", buffer=True) + vst("effEditOpen") + vst("effEditIdle") +
                                   vst("effEditIdle") + vst("effEditClose") + vst("effEditClose"))
    s["chunk_round_trip"] = (vst("effGetChunk", 0, buffer=True) + vst("effSetChunk", 0, buffer=True, extra=b"\x01") +
                             vst("effGetChunk", 1, buffer=True) + vst("effSetChunk", 1, buffer=True, extra=b"\x01"))
    s["chunk_from_input"] = vst("effSetChunk", 1, buffer=True, extra=b"\x00\x44" + b"tffp\x00\x00\x01\x00" + bytes(128))
    s["chunk_null_counts"] = vst("effSetChunk", 0, 136) + vst("effSetChunk", 1, -1)
    s["midi_events"] = vst("effProcessEvents", buffer=True, extra=bytes([2]) +
                           u32(1) + u32(32) + u32(0) + u32(0) + u32(0) + u32(0) + bytes([0x90, 60, 100, 0]) + bytes(4) + b"\x01" +
                           u32(1) + u32(32) + u32(5) + u32(0) + u32(0) + u32(0) + bytes([0x80, 60, 0, 0]) + bytes(4) + b"\x01")
    s["speakers"] = (vst("effSetSpeakerArrangement", extra=u32(1) + u32(2) + u32(1) + u32(2) + b"\x03") +
                     vst("effGetSpeakerArrangement", extra=b"\x03") + v_process(128) +
                     vst("effSetSpeakerArrangement", extra=u32(0) + u32(1) + u32(0) + u32(1) + b"\x03") + v_process(128))
    s["texts"] = (vst("effGetEffectName", buffer=True) + vst("effGetVendorString", buffer=True) +
                  vst("effGetProductString", buffer=True) + vst("effGetInputProperties", 0, buffer=True) +
                  vst("effGetOutputProperties", 1, buffer=True) + vst("effGetMidiKeyName", buffer=True, extra=u32(0) + u32(60)))
    s["can_do"] = b"".join(vst("effCanDo", buffer=True, extra=b"\x01" + bytes([i])) for i in range(5))
    s["automation"] = b"".join(v_set(i, x) + v_get(i) for i, x in ((0, 0.25), (8, 1.0), (9, 0.5), (13, 1.0), (15, 1.0))) + v_process()
    s["identity"] = (vst("effIdentify") + vst("effGetVstVersion") + vst("effGetPlugCategory") +
                     vst("effCanBeAutomated", 3) + vst("effVendorSpecific", 7, 2, 0.5) + vst("effIdle"))
    return s


# ----- fuzz_kestrovane_editor_events -----
# op % 12: 0/1 press (click count 1 or 2), 2-4 drag (bit 6: by [dx][dy] quarter pixels), 5 release
# (bit 6: where the mouse is), 6 move, 7 wheel [point][dy][divisor], 8 right click, 9 timer
# [frames], 10 host parameter [index][value], 11 meter [meter][value]. Bit 7: a modifier byte follows.
# A point [control][x][y] is relative to a control's rectangle, 4 pixels of margin included.

CONTROLS = {  # index: (width, height)
    "attack": (14, 60, 60), "ratio": (15, 60, 60), "release": (16, 60, 60), "knee": (17, 26, 26),
    "rms": (18, 26, 26), "drive": (19, 26, 26), "sag": (20, 26, 26), "parallel": (21, 26, 26),
    "threshold": (22, 407, 8), "range": (23, 407, 8), "compensation": (24, 260, 8), "oversample": (25, 40, 18),
    "sidechain": (26, 40, 18), "topology": (27, 24, 40), "mode": (28, 70, 70),
}


def centre(name):
    i, w, h = CONTROLS[name]
    return bytes([i, 4 + w // 2, 4 + h // 2])


def e_down(name, clicks=1):
    return bytes([0 if clicks == 1 else 1]) + centre(name)


def e_drag_by(dx, dy, times=1):
    # Quarter pixels; window y grows upwards.
    return (bytes([0x40]) + struct.pack("<bb", dx, dy)) * times


def e_up():
    return bytes([0x41])


def e_timer(frames=2):
    return bytes([9, frames - 1])


def e_wheel(name, dy):
    return bytes([7]) + centre(name) + struct.pack("<b", dy) + b"\x00"


def editor_seeds():
    s = {}
    for knob in ("attack", "ratio", "knee", "parallel"):
        s["drag_" + knob] = e_down(knob) + e_drag_by(0, 40, 6) + e_timer() + e_drag_by(0, -60, 3) + e_up() + e_timer()
    s["drag_threshold_fader"] = e_down("threshold") + e_drag_by(100, 0, 4) + e_timer() + e_drag_by(-120, 0, 6) + e_up() + e_timer()
    s["drag_compensation_fader"] = e_down("compensation") + e_drag_by(-80, 0, 3) + e_up() + e_timer(3)
    s["release_double_click"] = e_down("release", 2) + e_up() + e_timer() + e_down("release", 2) + e_up() + e_timer()
    s["switches"] = b"".join(e_down(n) + e_up() + e_timer() for n in ("oversample", "sidechain", "topology", "oversample"))
    s["mode_detents"] = e_down("mode") + e_drag_by(0, 30, 8) + e_timer() + e_drag_by(0, -30, 12) + e_up() + e_timer()
    s["wheel_knobs"] = b"".join(e_wheel(n, d) for n, d in (("attack", 3), ("ratio", -2), ("mode", 1), ("range", 4))) + e_timer()
    s["host_automation"] = b"".join(bytes([10, i, v]) for i, v in ((0, 40), (9, 125), (15, 250), (13, 251), (5, 0))) + e_timer(3)
    s["meters"] = b"".join(bytes([11, m, v]) for m, v in ((0, 200), (1, 128), (2, 60))) + e_timer() + bytes([11, 0, 0]) + e_timer()
    s["right_click_while_dragging"] = e_down("attack") + e_drag_by(0, 20, 2) + bytes([8]) + centre("ratio") + e_drag_by(0, 20, 2) + e_up()
    # 0x84: a press with a modifier byte (8 command, 1 shift); 0xC2: a drag by, with one.
    s["command_click_resets"] = bytes([0x84, 8]) + centre("attack") + e_up() + e_timer()
    s["shift_drag_fine"] = bytes([0x84, 1]) + centre("ratio") + bytes([0xC2, 1, 0, 40]) * 4 + e_up() + e_timer()
    s["drag_out_of_the_editor"] = e_down("parallel") + e_drag_by(0, 127, 10) + e_drag_by(127, 0, 10) + e_up() + e_timer()
    s["move_over_everything"] = b"".join(bytes([6]) + centre(n) for n in CONTROLS) + e_timer()
    s["press_twice_without_release"] = e_down("knee") + e_drag_by(0, 20) + e_down("rms") + e_drag_by(0, 20) + e_up() + e_timer()
    return s


# ----- fuzz_kestrovane_vst_host_sequences -----
# op % 12: 0 rate [table index], 1 block size [u16], 2 suspend/resume [on], 3 arrangement [which]
# [inputs][outputs], 4 program [b], 5 setParameter [index + 2][value index], 6 chunk [b], 7 effOpen,
# 8-11 process [call | 4 in place | 8 suspended and resumed first][u16 frames] and the audio: [noise seed] then per channel
# [level index << 4 | kind][frequency] (kinds: 0 silence, 1 sine, 3 noise, 4 constant, 5 clicks,
# 6 subnormal, 7 wild).

VH_RATES = [8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000]
VH_VALUES = {0.0: 0, 1.0: 1, 0.5: 2, 0.25: 3, 0.75: 4, 0.1: 5, -0.5: 6, 1.5: 7, 1e30: 8, -1e30: 9,
             "nan": 10, "inf": 11, "-inf": 12, "denorm": 13}
ACCUMULATE, REPLACING, DOUBLE = 0, 1, 2


def vh_rate(hz):
    return bytes([0, VH_RATES.index(hz)])


def vh_block(n):
    return bytes([1]) + u16(n)


def vh_mains(on):
    return bytes([2, 1 if on else 0])


def vh_arrange(n_in=None, n_out=None):
    which = (1 if n_in is not None else 0) | (2 if n_out is not None else 0)
    return bytes([3, which, (n_in or 0) & 0xFF, (n_out or 0) & 0xFF])


def vh_program(p):
    return bytes([4, p])


def vh_param(idx, value):
    return bytes([5, idx + 2, VH_VALUES[value]])


def vh_audio(channels, seed=1):
    """channels: four (kind, level index, frequency byte)."""
    return bytes([seed]) + b"".join(bytes([(lvl << 4) | kind, freq]) for kind, lvl, freq in channels)


STEREO = [(1, 5, 20), (1, 4, 33), (0, 0, 0), (0, 0, 0)]     # two sines, sidechain silent
SIDECHAIN = [(1, 5, 20), (3, 4, 0), (5, 7, 0), (1, 6, 90)]  # a sine, noise, clicks on the side


def vh_process(call, frames, audio=None, in_place=False):
    return bytes([8, call | (4 if in_place else 0)]) + u16(frames) + vh_audio(audio or STEREO)


def vst_host_seeds():
    s = {}
    start = vh_rate(44100) + vh_block(512) + vh_program(2)
    # A stereo track turned mono; suspend and resume; every call.
    s["mono_after_stereo"] = (start + b"".join(vh_process(c, 512) for c in (REPLACING, REPLACING, DOUBLE)) +
                              vh_arrange(1, 2) + vh_process(REPLACING, 512) + vh_mains(False) + vh_mains(True) +
                              vh_process(REPLACING, 512) + vh_process(DOUBLE, 512) + vh_process(ACCUMULATE, 512))
    s["mono_reset_then_arranged"] = (start + vh_process(DOUBLE, 300) + vh_mains(False) + vh_arrange(1, None) +
                                     vh_process(DOUBLE, 300) + vh_process(REPLACING, 300))
    s["suspend_resume_sounds_new"] = (start + vh_process(REPLACING, 4096) + vh_mains(False) + vh_mains(True) +
                                      b"".join(vh_process(REPLACING, n) for n in (512, 1, 333, 512)))
    s["rates_and_blocks"] = b"".join(vh_rate(r) + vh_block(b) + vh_process(REPLACING, f) for r, b, f in (
        (8000, 64, 64), (16000, 0, 100), (22050, 8192, 8192), (32000, 1, 7), (48000, 4096, 5000),
        (96000, 512, 0), (192000, 256, 256), (384000, 128, 129)))
    s["odd_parameters"] = (start + b"".join(vh_param(i, v) for i, v in (
        (0, "nan"), (1, 1e30), (2, -1e30), (3, "inf"), (9, "-inf"), (13, 1.5), (15, -0.5), (-1, 0.5), (17, 0.5),
        (8, "denorm"))) + vh_process(REPLACING, 512) + vh_mains(False) + vh_process(DOUBLE, 512))
    s["oversampled_sidechain"] = (start + vh_arrange(4, 2) + vh_param(13, 1.0) + vh_param(14, 1.0) + vh_param(0, 0.25) +
                                  vh_mains(False) + vh_mains(True) + vh_process(REPLACING, 1024, SIDECHAIN) +
                                  vh_process(DOUBLE, 1024, SIDECHAIN))
    s["chunks"] = (start + bytes([6, 0]) + vh_param(0, 0.1) + bytes([6, 2]) + bytes([6, 1]) + bytes([6, 6]) +
                   bytes([6, 3]) + u16(20) + b"\x7f" + vh_process(REPLACING, 256) + vh_mains(False) + vh_process(REPLACING, 256))
    s["in_place"] = (start + vh_process(REPLACING, 512, in_place=True) + vh_process(DOUBLE, 512, in_place=True) +
                     vh_process(ACCUMULATE, 512, in_place=True) + vh_mains(False) + vh_process(REPLACING, 512, in_place=True))
    s["wild_audio_then_reset"] = (start + vh_process(REPLACING, 512, [(7, 0, 0), (7, 2, 0), (0, 0, 0), (0, 0, 0)]) +
                                  vh_process(REPLACING, 512) + vh_mains(False) + vh_process(REPLACING, 512))
    s["subnormal_audio"] = (start + vh_param(13, 1.0) + vh_process(DOUBLE, 2048, [(6, 0, 0)] * 4) +
                            vh_process(REPLACING, 2048, [(6, 0, 0)] * 4))
    s["no_outputs_and_odd_arrangements"] = (start + vh_arrange(0, 0) + vh_process(REPLACING, 64) + vh_arrange(-1, 7) +
                                            vh_process(REPLACING, 64) + vh_arrange(3, 1) + vh_process(DOUBLE, 64) +
                                            bytes([7]) + vh_process(REPLACING, 64))
    return s


# ----- fuzz_kestrovane_au_host_sequences -----
# op % 16: 0 Initialize, 1 Uninitialize, 2 format [scope + 3 x element][channels][rate index][kind],
# 3 render callback [bus][mode], 4 connection [bus][source][source bus][channels - 1 or unwritten][rate index],
# 5 MaximumFramesPerSlice [u16], 6 bypass [on], 7 Reset, 8 class info [b], 9 parameter [id][value index],
# 10 preset [index + 2], 11 sample rate [rate index], 12-15 render [how][u16 frames][buffers][no memory]
# and the audio as for the VST host sequences. The first byte: 1 the unit as hosts set it up, 0 as opened.

AH_RATES = [0, 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000]
IN_SCOPE, OUT_SCOPE, GLOBAL_SCOPE = 0, 1, 2
NO_FEED, WRITES, LENDS, FAILS = 0, 1, 2, 3
NO_SOURCE, FAST_SOURCE, ENTRY_SOURCE, UNREADABLE_SOURCE = 0, 1, 2, 3
NEXT, SAME, NAN_TIME, NO_TIME = 0, 1, 2, 3
# The rows of tests/support/AUFormatTable.h that the render cannot write, in table order.
UNWRITTEN_FORMATS = 8


def ah_init():
    return bytes([0])


def ah_uninit():
    return bytes([1])


def ah_format(scope, channels, element=0, rate=0, lpcm=True, unwritten=None):
    """unwritten: a format the render cannot write, by its place among them (its own channels)."""
    kind = 6 + 8 * unwritten if unwritten is not None else 0 if lpcm else 7
    return bytes([2, scope + 3 * element, channels, AH_RATES.index(rate), kind])


def ah_feed(bus, mode):
    return bytes([3, bus, mode])


def ah_connect(bus, kind, source_bus=0, channels=2, rate=44100, unwritten=None):
    """unwritten: the source offers a format the render cannot write, by its place among them."""
    channel_byte = 15 + 20 * unwritten if unwritten is not None else channels - 1
    return bytes([4, bus, kind, source_bus, channel_byte, AH_RATES.index(rate)])


def ah_max_frames(n):
    return bytes([5]) + u16(n)


def ah_bypass(on):
    return bytes([6, 1 if on else 0])


def ah_reset():
    return bytes([7])


def ah_param(pid, value_index):
    return bytes([9, pid, value_index])


def ah_preset(p):
    return bytes([10, p + 2])


def ah_rate(hz):
    return bytes([11, AH_RATES.index(hz)])


def ah_render(frames=512, buffers=2, fast=False, bus=0, time=NEXT, short=False, no_memory=0, audio=None,
              reset_first=False):
    how = (1 if fast else 0) | (bus << 1) | (time << 2) | (16 if short else 0) | (32 if reset_first else 0)
    return bytes([12, how]) + u16(frames) + bytes([buffers, no_memory]) + vh_audio(audio or STEREO)


def ah_start(n_in=2, n_out=2, frames=512):
    """A host's set-up: block size, formats, the host's callback on the main bus, initialised."""
    return (ah_max_frames(frames) + ah_format(IN_SCOPE, n_in) + ah_feed(0, WRITES) + ah_format(OUT_SCOPE, n_out) +
            ah_init() + ah_preset(2) + ah_reset())


def au_host_seeds():
    s = {}
    stereo = ah_render() + ah_render() + ah_render()
    # A stereo track turned mono in each way a host takes input channel 1 away.
    s["mono_by_null_callback"] = (ah_start() + stereo + ah_feed(0, NO_FEED) + ah_render() + ah_reset() +
                                  ah_render() + ah_render())
    s["mono_by_refused_connection"] = (ah_start() + stereo + ah_connect(0, UNREADABLE_SOURCE) + ah_render() +
                                       ah_reset() + ah_render() + ah_render())
    s["mono_by_fewer_inputs"] = (ah_start() + stereo + ah_uninit() + ah_format(IN_SCOPE, 1) + ah_init() + ah_render() +
                                 ah_reset() + ah_render() + ah_render())
    # The output format changed while initialised: 2 to 1 and back, 1 to 2.
    s["output_2_to_1_to_2_initialised"] = (ah_start() + ah_render() + ah_render() + ah_format(OUT_SCOPE, 1) +
                                           ah_render(buffers=1) + ah_render(buffers=1) + ah_format(OUT_SCOPE, 2) +
                                           ah_render() + ah_reset() + ah_render())
    s["output_1_to_2_initialised"] = (ah_start(2, 1) + ah_render(buffers=1) + ah_render(buffers=1) +
                                      ah_format(OUT_SCOPE, 2) + ah_render() + ah_render() + ah_reset() + ah_render())
    s["buffer_counts_change"] = (ah_start() + ah_render(buffers=1) + ah_render(buffers=2) + ah_render(buffers=5) +
                                 ah_render(buffers=0) + ah_render(buffers=3, no_memory=5) + ah_render(buffers=2))
    # Bypassed: checks, pulls, passes through; buffers without memory; back to processing.
    s["bypass"] = (ah_start() + ah_render() + ah_bypass(True) + ah_render() + ah_render(no_memory=3) +
                   ah_render(time=NO_TIME) + ah_render(frames=600) + ah_render(fast=True) + ah_bypass(False) +
                   ah_render() + ah_render())
    s["bypass_mono"] = (ah_start() + ah_uninit() + ah_format(IN_SCOPE, 1) + ah_init() + ah_bypass(True) + ah_render() +
                        ah_bypass(False) + ah_render())
    s["sources_fast_and_entry_only"] = (ah_max_frames(512) + ah_connect(0, FAST_SOURCE, 0) +
                                        ah_connect(1, ENTRY_SOURCE, 1) + ah_format(OUT_SCOPE, 2) + ah_init() +
                                        ah_param(14, 1) + ah_reset() + ah_render() + ah_render(time=SAME) +
                                        ah_render(fast=True) + ah_connect(1, NO_SOURCE) + ah_render())
    s["source_at_another_rate"] = (ah_start() + ah_render() + ah_connect(0, FAST_SOURCE, 2, 1, 96000) + ah_render() +
                                   ah_render())
    s["lent_input_memory"] = (ah_start() + ah_feed(0, LENDS) + ah_reset() + ah_render() + ah_render(time=SAME) +
                              ah_render() + ah_feed(1, LENDS) + ah_param(14, 1) + ah_render())
    s["failing_callback"] = (ah_start() + ah_render() + ah_feed(0, FAILS) + ah_render() + ah_render(time=SAME) +
                             ah_feed(0, WRITES) + ah_render(time=SAME) + ah_render())
    s["rates_and_max_frames"] = (ah_start() + ah_rate(8000) + ah_render() + ah_rate(384000) + ah_render() +
                                 ah_max_frames(8192) + ah_render(frames=8192) + ah_max_frames(0) + ah_max_frames(64) +
                                 ah_render(frames=65) + ah_render(frames=64) + ah_format(OUT_SCOPE, 2, rate=22050) +
                                 ah_render(frames=64))
    s["class_info_and_parameters"] = (ah_start() + bytes([8, 0]) + ah_param(0, 2) + ah_param(13, 1) + ah_param(9, 13) +
                                      ah_param(1, 8) + ah_render() + bytes([8, 1]) + ah_reset() + ah_render() +
                                      bytes([8, 2]) + u16(7) + b"\xff" + ah_render())
    s["times_and_fast_procedure"] = (ah_start() + ah_render(fast=True) + ah_render(time=SAME, fast=True) +
                                     ah_render(time=NAN_TIME) + ah_render(time=NAN_TIME, frames=100) +
                                     ah_render(bus=1) + ah_render(short=True) + ah_render())
    s["formats_refused_and_global"] = (ah_start() + ah_uninit() + ah_format(OUT_SCOPE, 3) + ah_format(GLOBAL_SCOPE, 2) +
                                       ah_format(IN_SCOPE, 4) + ah_format(IN_SCOPE, 2, element=1) +
                                       ah_format(IN_SCOPE, 2, lpcm=False) + ah_init() + ah_render() + ah_reset() +
                                       ah_render())
    # Each format the render cannot write, on every scope, stopped and running; then the unit's own
    # formats again; and a source that offers one.
    unwritten = b"".join(ah_format((IN_SCOPE, OUT_SCOPE, GLOBAL_SCOPE)[i % 3], 2, rate=48000, unwritten=i)
                         for i in range(UNWRITTEN_FORMATS))
    s["formats_the_render_cannot_write"] = (ah_start() + ah_render() + unwritten + ah_format(IN_SCOPE, 2) +
                                            ah_format(OUT_SCOPE, 2) + ah_render() + ah_reset() + ah_render() +
                                            ah_uninit() + unwritten + ah_format(IN_SCOPE, 2) +
                                            ah_format(OUT_SCOPE, 2) + ah_init() + ah_reset() + ah_render() +
                                            ah_render())
    s["source_offers_a_format_the_render_cannot_write"] = (ah_start() + ah_render() +
                                                           ah_connect(0, FAST_SOURCE, unwritten=0) + ah_render() +
                                                           ah_connect(0, ENTRY_SOURCE, unwritten=3) +
                                                           ah_connect(0, FAST_SOURCE) + ah_render() + ah_reset() +
                                                           ah_render())
    s = {name: b"\x00" + seq for name, seq in s.items()}
    s["from_a_hosts_set_up"] = (b"\x01" + ah_render() + ah_render(frames=100) + ah_feed(0, NO_FEED) +
                                ah_render(reset_first=True) + ah_format(OUT_SCOPE, 1) + ah_render(buffers=1))
    return s


if __name__ == "__main__":
    write("fuzz_kestrovane_au_properties", au_seeds())
    write("fuzz_kestrovane_vst_dispatcher", vst_seeds())
    write("fuzz_kestrovane_editor_events", editor_seeds())
    write("fuzz_kestrovane_vst_host_sequences", vst_host_seeds())
    write("fuzz_kestrovane_au_host_sequences", au_host_seeds())
