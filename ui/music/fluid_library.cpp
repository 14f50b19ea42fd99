/*
 * Loads FluidSynth at run time and keeps one process-wide table of its functions, so the game can
 * run without the library. The first call to any accessor triggers the load; later calls share its
 * result, success or failure.
 */
#include "ui/music/fluid_library.h"

#include <dlfcn.h>

#include <mutex>

namespace tg {

namespace {

constexpr const char* LibraryName = "libfluidsynth.so.3";

struct Loaded {
    FluidLibrary Library;
    bool Ok = false;
    std::string Problem;
};

Loaded Load() {
    Loaded loaded;
    void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        loaded.Problem = std::string("FluidSynth (") + LibraryName + ") could not be loaded: " +
                         (error ? error : "unknown error") + "; the game plays no music";
        return loaded;
    }
    bool complete = true;
// The header's declaration supplies each pointer's type. A missing function doesn't end the pass,
// so Problem names the last one missing.
#define TG_FLUID_RESOLVE(name)                                                                 \
    loaded.Library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));           \
    if (loaded.Library.name == nullptr) {                                                      \
        complete = false;                                                                      \
        loaded.Problem = std::string(LibraryName) + " lacks " #name "; the game plays no music"; \
    }
    TG_FLUID_FUNCTIONS(TG_FLUID_RESOLVE)
#undef TG_FLUID_RESOLVE
    loaded.Ok = complete;  // the handle stays open for the life of the program
    return loaded;
}

Loaded& Instance() {
    // Initialised once, even with several threads calling; a failed load is not retried.
    static Loaded loaded = Load();
    return loaded;
}

}  // namespace

const FluidLibrary* LoadFluidLibrary(std::string& problem) {
    const Loaded& loaded = Instance();
    if (!loaded.Ok) {
        problem = loaded.Problem;
        return nullptr;
    }
    return &loaded.Library;
}

// Doesn't check Ok: call through it only after LoadFluidLibrary has returned non-null.
const FluidLibrary& Fluid() { return Instance().Library; }

// Writes here change what Fluid() callers use, with no lock.
FluidLibrary& ReplaceableFluid() { return Instance().Library; }

}  // namespace tg
