/*
 * Builds the shared finding on first use; it starts as not missing.
 */
#include "ui/music/sound_output_finding.h"

namespace tg {

SoundOutputFinding& ProgramSoundOutput() {
    static SoundOutputFinding finding;
    return finding;
}

}  // namespace tg
