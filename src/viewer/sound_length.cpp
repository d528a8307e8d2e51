/*
 * Splits milliseconds by integer division and remainder, cutting instead of rounding: 61250 gives
 * 61 whole seconds and 1:01.250, and minutes run on past 59.
 */
#include "viewer/sound_length.h"

namespace mivo {
namespace {

constexpr long kMillisecondsPerSecond = 1000;
constexpr long kSecondsPerMinute = 60;

}  // namespace

wxString SoundLengthText(std::int64_t milliseconds) {
    const long whole = static_cast<long>(milliseconds / kMillisecondsPerSecond);
    return wxString::Format("%ld:%02ld.%03ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute,
                            static_cast<long>(milliseconds % kMillisecondsPerSecond));
}

}  // namespace mivo
