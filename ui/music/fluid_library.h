// FluidSynth is loaded only when music is first needed. Linked in directly,
// it and the forty-odd libraries it pulls in (audio systems, codecs, glib)
// are all loaded and relocated before the first window can appear, which
// more than doubles the game's start-up; and a machine without it still
// gets a silent game instead of none.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace tg {

#define TG_FLUID_FUNCTIONS(X)                                                                               \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setstr) X(fluid_settings_setint)        \
    X(fluid_settings_setnum) X(fluid_settings_getnum) X(new_fluid_synth) X(delete_fluid_synth)              \
    X(fluid_synth_sfload) X(fluid_synth_all_notes_off) X(fluid_synth_all_sounds_off)                        \
    X(fluid_synth_write_float) X(new_fluid_audio_driver) X(delete_fluid_audio_driver) X(new_fluid_player)   \
    X(delete_fluid_player) X(fluid_player_add) X(fluid_player_play) X(fluid_player_stop)                    \
    X(fluid_player_seek) X(fluid_player_get_status) X(fluid_player_get_current_tick)                        \
    X(fluid_player_get_total_ticks) X(fluid_is_midifile) X(fluid_is_soundfont) X(fluid_set_log_function)      \
    X(fluid_settings_get_type) X(fluid_synth_get_active_voice_count)

struct FluidLibrary {
#define TG_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    TG_FLUID_FUNCTIONS(TG_FLUID_POINTER)
#undef TG_FLUID_POINTER
};

// The library with every function the game uses, or null with the reason in
// `problem`. Loaded once; later calls give the same answer.
const FluidLibrary* LoadFluidLibrary(std::string& problem);

// The loaded library; only after LoadFluidLibrary has succeeded.
const FluidLibrary& Fluid();

// The same table, for tests to put a stand-in of their own in place of one
// of FluidSynth's functions (a sound output that fails, a counted soundfont
// load) and the original back after. Only after LoadFluidLibrary has succeeded.
FluidLibrary& ReplaceableFluid();

}  // namespace tg
