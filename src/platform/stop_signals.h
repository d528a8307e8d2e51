#pragma once
// The signals that ask a run to stop (Ctrl-C, SIGTERM, SIGHUP), and how a thread keeps
// them to itself.

#include <array>
#include <csignal>

namespace mivo {

inline constexpr std::array kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Blocks the stop signals in the calling thread while it lives, and puts its mask back
// after. Threads started meanwhile keep them blocked (a thread inherits its starter's
// mask), so that a stop signal goes to a thread that asks whether to stop.
class StopSignalsBlocked {
public:
    StopSignalsBlocked();
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked&) = delete;
    StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};

}  // namespace mivo
