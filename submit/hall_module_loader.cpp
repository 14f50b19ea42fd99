/*
 * Loads the module that sends games and calls it. SubmitThroughModule asks Load for the entry
 * point and gives it an answer to fill, or has ClientNotLoaded make one from the loader's words.
 * Load keeps its results by path.
 */
#include <dlfcn.h>

#include <map>
#include <mutex>

#include "submit/hall_module.h"

namespace tg::submit {
namespace {

struct Loaded {
    HallModuleSubmit* Submit = nullptr;
    std::string Problem;  // in the loader's words, when Submit is none
};

// Each module is loaded once and never unloaded: OpenSSL leaves handlers
// behind for the program's exit.
Loaded Load(const std::filesystem::path& module) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, Loaded> loaded;
    // Held through dlopen as well, so threads asking at once for one module load it once.
    const std::lock_guard lock(mutex);
    const auto found = loaded.find(module);
    if (found != loaded.end()) return found->second;
    Loaded result;
    ::dlerror();
    // RTLD_NOW makes an unresolved function fail here, as a Problem, and not in the middle of a
    // send.
    if (void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL); handle == nullptr) {
        const char* why = ::dlerror();
        result.Problem = why != nullptr ? why : "dlopen failed";
    } else if (void* entry = ::dlsym(handle, HallModuleEntry); entry == nullptr) {
        result.Problem = std::string("no ") + HallModuleEntry + " in it";
    } else {
        result.Submit = reinterpret_cast<HallModuleSubmit*>(entry);
    }
    // Failures are kept too: a module that did not load is not tried again while the program runs.
    loaded.emplace(module, result);
    return result;
}

}  // namespace

std::filesystem::path HallModuleFor(const std::filesystem::path& executable) {
    return (executable.parent_path() / TG_HALL_MODULE_RELATIVE).lexically_normal();
}

SubmitAnswer SubmitThroughModule(const std::filesystem::path& module, const HallAddress& hall,
                                 std::string_view recordFile, std::string_view journal, std::chrono::seconds timeout) {
    const Loaded client = Load(module);
    if (client.Submit == nullptr) return ClientNotLoaded(module.string(), client.Problem);
    SubmitAnswer answer;
    client.Submit(hall, recordFile, journal, timeout, answer);
    return answer;
}

}  // namespace tg::submit
