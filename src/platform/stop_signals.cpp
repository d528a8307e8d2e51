/*
 * Blocks the stop signals on top of the thread's current mask; construction and destruction must
 * share one thread.
 */
#include "platform/stop_signals.h"

#include <pthread.h>

namespace mivo {

StopSignalsBlocked::StopSignalsBlocked() {
    sigset_t stop;
    sigemptyset(&stop);
    for (int signal : kStopSignals) sigaddset(&stop, signal);
    pthread_sigmask(SIG_BLOCK, &stop, &m_previous);
}

StopSignalsBlocked::~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

}  // namespace mivo
