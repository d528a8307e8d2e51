#pragma once
// Source files converted ahead by worker threads: each worker takes the next file,
// reads, decodes, trims and encodes its members and writes each image, under its own
// name when that name is new, staged otherwise (output_names.h); the steps it took are
// kept, and the run takes them file by file, in order, committing the outputs under
// their names. A run that ends at some file leaves nothing of a later file behind.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "batch/conversion_run.h"
#include "batch/file_steps.h"
#include "batch/output_names.h"
#include "platform/read_sharing.h"

namespace mivo {

// One step a worker took for a file.
struct StagedStep {
    // kBetweenMembers: where the run on one thread would ask whether to stop.
    enum Kind { kMessage, kNotBuilt, kOutput, kLeftOut, kPassedOver, kMetadata, kBetweenMembers, kEnd, kFailed };
    explicit StagedStep(Kind kind, std::string text = {}) : m_Kind(kind), m_strText(std::move(text)) {}

    Kind m_Kind;
    std::string m_strText;       // message; the output path; metadata: its base; passed over: what
    std::string m_strJson;       // metadata; passed over: why
    std::optional<Rejection> m_Rejection;  // message: why the file was rejected
    int m_nPosition = 0;         // not built, left out
    int m_nCode = 0;             // not built: why; left out, passed over: how many
    StagedOutput m_Staged;       // output
    FileOutcome m_Outcome;       // end: the file was handled
    std::exception_ptr m_Failure;  // failed: what ended the file (a file exception or worse)
};

class StagedConversion {
public:
    // Starts options.m_nJobs workers on `paths`, writing into `folder`.
    StagedConversion(const ConversionOptions& options, const std::vector<std::string>& paths, std::string folder);
    // Stops the workers and removes every staged file not taken.
    ~StagedConversion();
    StagedConversion(const StagedConversion&) = delete;
    StagedConversion& operator=(const StagedConversion&) = delete;

    // The next step of file `index`, waiting for the worker; its last step is kEnd or
    // kFailed. Files are taken in order.
    StagedStep Next(std::size_t index);
    // Puts the output of a kOutput step of file `index` under its name, or throws what
    // writing it there on one thread would have thrown.
    void CommitOutput(std::size_t index, const StagedStep& step);
    // Undoes the output of a kOutput step that is not to be committed.
    void DiscardOutput(std::size_t index, const StagedStep& step);

private:
    class Recorder;
    struct Cancelled {};

    void Work(const std::string& staging);
    void Convert(std::size_t index, const std::string& staging, std::vector<std::uint8_t>& scratch);
    void Record(std::size_t index, StagedStep step);
    // The queue of file `index`: the files in the window share a ring of them, so what
    // waits is bounded by the window, not by the run's length.
    std::vector<StagedStep>& StepsOf(std::size_t index);

    const ConversionOptions m_options;
    const std::vector<std::string>& m_paths;
    const std::string m_folder;
    const std::size_t m_window;  // files converted ahead of the one being taken
    ReadSharingGroup m_sharing;
    OutputNames m_names;
    std::vector<std::string> m_staging;  // per worker, the folder its staged files go to

    std::mutex m_mutex;
    std::condition_variable m_stepKept;     // for the run, waiting for the file it takes
    std::condition_variable m_windowMoved;  // for the workers, waiting for a file to take
    // Per file in the window, those not taken yet. The run takes them a list at a time,
    // so it frees what a worker allocated once a list, not once a step.
    std::vector<std::vector<StagedStep>> m_steps;
    std::vector<StagedStep> m_taken;  // of the file being taken, handed over
    std::size_t m_nextTaken = 0;      // the first of m_taken not yet returned
    std::size_t m_nextFile = 0;                   // the next to give a worker
    std::size_t m_taking = 0;                     // the file whose steps are being taken
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_workers;
};

}  // namespace mivo
