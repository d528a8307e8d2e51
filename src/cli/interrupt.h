#pragma once
// Ctrl-C, SIGTERM and SIGHUP during `mivo-cli convert`: the run stops after the file
// being converted, as the dialog's Cancel does, so that every file written is whole
// and nothing of a later file is left. A second signal ends the program at once.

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
