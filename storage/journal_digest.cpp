/*
 * Picks a month's digest: format 1 gets StateDigest, any other number CompactStateDigest.
 */
#include "storage/journal_digest.h"

#include "storage/state_digest.h"

namespace tg::journal {

std::string MonthDigest(int format, const TSity& city) {
    return format == FirstFormat ? StateDigest(city) : CompactStateDigest(city);
}

}  // namespace tg::journal
