/*
 * Turns stop signals into a number that the run polls, and can end the program by that signal
 * afterwards. The number, the saved actions and the flags belong to the whole process, so only one
 * InterruptStop may exist at a time.
 */
#include "cli/interrupt.h"

#include <array>
#include <cstdio>

#include "platform/stop_signals.h"

namespace mivo::cli {
namespace {

volatile std::sig_atomic_t g_received = 0;
std::array<struct sigaction, kStopSignals.size()> g_previous{};
std::array<bool, kStopSignals.size()> g_caught{};

extern "C" void NoteStopSignal(int signal) { g_received = signal; }

}  // namespace

InterruptStop::InterruptStop() {
    g_received = 0;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        g_caught[i] = false;
        // This call only reads the present action. A signal left alone here keeps its false flag,
        // so the destructor does not touch it.
        if (sigaction(kStopSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        // One-shot: the second Ctrl-C of an impatient user takes the default action.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        g_caught[i] = sigaction(kStopSignals[i], &action, nullptr) == 0;
    }
}

InterruptStop::~InterruptStop() {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (g_caught[i]) sigaction(kStopSignals[i], &g_previous[i], nullptr);
    }
}

int InterruptStop::Received() const { return g_received; }

void InterruptStop::EndByReceivedSignal() {
    const int signal = g_received;
    if (signal == 0) return;
    // Death by a signal skips the flushing of a normal exit, so pending output is written first.
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace mivo::cli
