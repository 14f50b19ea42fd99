// The module itself: SubmitGame under a name the loader finds.
#include <type_traits>

#include "submit/hall_client.h"
#include "submit/hall_module.h"

// C linkage and default visibility keep the symbol unmangled and exported, so that dlsym finds it
// by the text in HallModuleEntry.
extern "C" [[gnu::visibility("default")]] void tg_hall_submit_game(const tg::submit::HallAddress& hall,
                                                                   std::string_view recordFile,
                                                                   std::string_view journal,
                                                                   std::chrono::seconds timeout,
                                                                   tg::submit::SubmitAnswer& answer) {
    answer = tg::submit::SubmitGame(hall, recordFile, journal, timeout);
}

// The loader casts a bare pointer to HallModuleSubmit, which nothing can check at run time; a
// signature that differs stops the build here.
static_assert(std::is_same_v<decltype(tg_hall_submit_game), tg::submit::HallModuleSubmit>);
