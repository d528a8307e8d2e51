#pragma once
// How often a run repaints the dialog: painting every status change costs more than
// the conversion itself, while the eye sees no more than a few dozen changes a second.

#include <chrono>
#include <optional>

namespace mivo {

class PaintThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::milliseconds(1000 / 30);

    // The next Due() is true.
    void Restart() { m_last.reset(); }
    // True when no paint was due for a whole interval; it then counts as painted.
    bool Due() {
        const Clock::time_point now = Clock::now();
        if (m_last && now - *m_last < kInterval) return false;
        m_last = now;
        return true;
    }

private:
    std::optional<Clock::time_point> m_last;
};

}  // namespace mivo
