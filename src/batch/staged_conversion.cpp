#include "batch/staged_conversion.h"

#include <algorithm>
#include <utility>

#include "batch/output_files.h"
#include "platform/allocator_arenas.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/stop_signals.h"

namespace mivo {
namespace {

// Files a worker may be ahead of the run: enough to keep every worker busy behind a
// large file, few enough that a run ending early wastes little.
constexpr std::size_t kFilesAheadPerJob = 16;
// Steps handed to the run at once, unless the file ends first: the run then waits for
// a worker, and is woken, once per file or per this many steps, not once per step.
constexpr std::size_t kStepsAtOnce = 32;

// Whether the step is the last of its file: its end, or an output that could not be
// written, after which its worker records nothing more.
bool EndsFile(const StagedStep& step) {
    return step.m_Kind == StagedStep::kEnd || step.m_Kind == StagedStep::kFailed ||
           (step.m_Kind == StagedStep::kOutput && step.m_Staged.m_Failure);
}

bool ReadyToHand(const std::vector<StagedStep>& steps) {
    return steps.size() >= kStepsAtOnce || (!steps.empty() && EndsFile(steps.back()));
}

// The profile is one object for the whole program; its reads are not made for threads.
std::mutex g_profileMutex;

}  // namespace

// A worker's steps for one file, kept for the run.
class StagedConversion::Recorder : public FileSteps {
public:
    Recorder(StagedConversion& owner, std::size_t index, const std::string& staging)
        : m_owner(owner), m_index(index), m_staging(staging) {}

    void Message(const std::string& text, const std::optional<Rejection>& why) override {
        StagedStep step(StagedStep::kMessage, text);
        step.m_Rejection = why;
        Keep(std::move(step));
    }
    void MemberNotBuilt(int position, int code) override { KeepMember(StagedStep::kNotBuilt, position, code); }
    std::optional<std::uint64_t> Output(const std::string& outputPath, OutputBytes bytes,
                                        std::uint64_t maxBytes) override {
        StagedStep step(StagedStep::kOutput, outputPath);
        // A path too long is refused at its turn; it is never written in place.
        const bool claimed = outputPath.size() < kMaxPath && m_owner.m_names.Claim(outputPath, m_index);
        try {
            step.m_Staged = StageOutputFile(outputPath, claimed, m_staging, bytes, maxBytes);
        } catch (...) {
            if (claimed) m_owner.m_names.Settle(outputPath, false);
            throw;
        }
        if (claimed) m_owner.m_names.Settle(outputPath, step.m_Staged.m_bInPlace);
        const bool failed = step.m_Staged.m_Failure.has_value();
        const bool beyond = step.m_Staged.BeyondLimit();
        const std::uint64_t size = step.m_Staged.m_nSize;
        Keep(std::move(step));
        // Nothing after a failed write: the run ends there when it comes to it.
        if (failed) throw Cancelled{};
        if (beyond) return std::nullopt;
        return size;
    }
    void Metadata(const std::string& base, const std::string& json) override {
        StagedStep step(StagedStep::kMetadata, base);
        step.m_strJson = json;
        Keep(std::move(step));
    }
    void LeftOut(int position, int count) override { KeepMember(StagedStep::kLeftOut, position, count); }
    // The run asks at its turn; the worker goes on.
    bool StopRequested() override {
        Keep(StagedStep(StagedStep::kBetweenMembers));
        return false;
    }
    void PassedOver(const std::string& what, const std::string& reason, int count) override {
        StagedStep step(StagedStep::kPassedOver, what);
        step.m_strJson = reason;
        step.m_nCode = count;
        Keep(std::move(step));
    }

private:
    void KeepMember(StagedStep::Kind kind, int position, int code) {
        StagedStep step(kind);
        step.m_nPosition = position;
        step.m_nCode = code;
        Keep(std::move(step));
    }
    void Keep(StagedStep step) {
        m_owner.Record(m_index, std::move(step));
        if (m_owner.m_stopping) throw Cancelled{};
    }

    StagedConversion& m_owner;
    std::size_t m_index;
    const std::string& m_staging;
};

StagedConversion::StagedConversion(const ConversionOptions& options, const std::vector<std::string>& paths,
                                   std::string folder)
    : m_options(options),
      m_paths(paths),
      m_folder(std::move(folder)),
      m_window(kFilesAheadPerJob * static_cast<std::size_t>(std::max(options.m_nJobs, 1))),
      m_steps(std::min(m_window, paths.size())) {
    const int workers = std::min<int>(std::max(options.m_nJobs, 1), static_cast<int>(paths.size()));
    ShareAllocatorArenas(workers);
    m_staging = MakeStagingFolders(m_folder, workers);
    // The thread that runs the run asks whether to stop, so the stop signals are left to
    // it (under the thread sanitizer, one caught by a worker was at times never handled).
    const StopSignalsBlocked workersLeaveStopSignals;
    for (int i = 0; i < workers; ++i) m_workers.emplace_back([this, i] { Work(m_staging[static_cast<std::size_t>(i)]); });
}

StagedConversion::~StagedConversion() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_windowMoved.notify_all();
    for (std::thread& worker : m_workers) worker.join();
    // Only the files given to workers and not wholly taken can have steps left.
    for (std::size_t k = m_nextTaken; k < m_taken.size(); ++k) {
        if (m_taken[k].m_Kind == StagedStep::kOutput) DiscardOutput(m_taking, m_taken[k]);
    }
    for (std::size_t index = m_taking; index < m_nextFile; ++index) {
        for (const StagedStep& step : StepsOf(index)) {
            if (step.m_Kind == StagedStep::kOutput) DiscardOutput(index, step);
        }
    }
    RemoveStagingFolders(m_folder, m_staging);
}

std::vector<StagedStep>& StagedConversion::StepsOf(std::size_t index) { return m_steps[index % m_steps.size()]; }

StagedStep StagedConversion::Next(std::size_t index) {
    if (m_nextTaken == m_taken.size()) {
        // The steps returned are freed once the lock is let go.
        const std::vector<StagedStep> returned = std::exchange(m_taken, {});
        m_nextTaken = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        std::vector<StagedStep>& steps = StepsOf(index);
        m_stepKept.wait(lock, [&] { return ReadyToHand(steps); });
        m_taken.swap(steps);
    }
    StagedStep step = std::move(m_taken[m_nextTaken++]);
    if (step.m_Kind == StagedStep::kEnd || step.m_Kind == StagedStep::kFailed) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_taking = index + 1;
        }
        m_windowMoved.notify_one();  // one more file may be started
    }
    return step;
}

void StagedConversion::CommitOutput(std::size_t index, const StagedStep& step) {
    m_names.Commit(index, step.m_strText, step.m_Staged);
}

void StagedConversion::DiscardOutput(std::size_t index, const StagedStep& step) {
    m_names.Discard(index, step.m_strText, step.m_Staged);
}

void StagedConversion::Record(std::size_t index, StagedStep step) {
    bool taken = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<StagedStep>& steps = StepsOf(index);
        steps.push_back(std::move(step));
        taken = index == m_taking && ReadyToHand(steps);
    }
    if (taken) m_stepKept.notify_one();  // the run waits only for the file it takes
}

void StagedConversion::Work(const std::string& staging) {
    const ReadSharingScope sharing(m_sharing);
    std::vector<std::uint8_t> scratch;  // encoded images, for every file the worker takes
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_windowMoved.wait(lock, [&] {
                return m_stopping || m_nextFile >= m_paths.size() || m_nextFile < m_taking + m_window;
            });
            if (m_stopping || m_nextFile >= m_paths.size()) return;
            index = m_nextFile++;
        }
        Convert(index, staging, scratch);
    }
}

void StagedConversion::Convert(std::size_t index, const std::string& staging, std::vector<std::uint8_t>& scratch) {
    Recorder steps(*this, index, staging);
    StagedStep last(StagedStep::kEnd);
    try {
        FileSettings settings;
        {
            const std::lock_guard<std::mutex> lock(g_profileMutex);
            settings = ReadFileSettings(m_options);
        }
        last.m_Outcome = ConvertFileSteps(m_options, settings, m_paths[index], m_folder, steps, scratch);
    } catch (const Cancelled&) {
        return;
    } catch (...) {
        // A file exception, or anything worse: the run meets it at this file.
        last = StagedStep(StagedStep::kFailed);
        last.m_Failure = std::current_exception();
    }
    Record(index, std::move(last));
}

}  // namespace mivo
