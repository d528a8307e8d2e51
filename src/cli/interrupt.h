#pragma once
// Ctrl-C, SIGTERM and SIGHUP during `mivo-cli convert`: the run stops before the next
// member, as the dialog's Cancel does, so that every file written is whole and they
// are the first ones the whole run writes. A second signal ends the program at once.

#include <csignal>

namespace mivo::cli {

class InterruptStop {
public:
    // Catches the signals that are not ignored (a run started under nohup stays so).
    InterruptStop();
    // Puts the previous handling back.
    ~InterruptStop();
    InterruptStop(const InterruptStop&) = delete;
    InterruptStop& operator=(const InterruptStop&) = delete;

    // The signal received, or 0.
    int Received() const;
    // Ends the program by the signal received, as its sender expects (a shell then
    // stops its loop); returns only when there was none.
    void EndByReceivedSignal();
};

}  // namespace mivo::cli
