#include "batch/output_names.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace mivo {

OutputNames::~OutputNames() {
    for (auto& [path, name] : m_names) DiscardStagedOutput(name.keptAside);
}

bool OutputNames::Claim(const std::string& path, std::size_t index) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_names.try_emplace(path, Name{index, true, {}}).second;
}

void OutputNames::Settle(const std::string& path, bool inPlace) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_names.find(path);
        // A name not written in place needs no keeping: it is there (a later claim finds
        // it so and stages), or this output failed and the run ends at its turn.
        if (inPlace) {
            found->second.settling = false;
        } else {
            m_names.erase(found);
        }
    }
    m_settled.notify_all();
}

void OutputNames::Commit(std::size_t index, const std::string& path, const StagedOutput& file) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Whether the claiming file writes in place is known once its write is done.
    auto found = m_names.end();
    m_settled.wait(lock, [&] {
        found = m_names.find(path);
        return found == m_names.end() || !found->second.settling;
    });
    if (found != m_names.end()) {
        Name& name = found->second;
        if (file.m_bInPlace) {
            // Its turn: what an earlier file wrote under the name is overwritten for good,
            // and the file standing there tells a later claim to stage.
            DiscardStagedOutput(name.keptAside);
            m_names.erase(found);
            return;
        }
        if (name.inPlace > index) {
            if (!file.m_Failure) {
                DiscardStagedOutput(name.keptAside);
                name.keptAside = file;
                return;
            }
            // The run ends at this output, before the later file's turn: the name is
            // as a run on one thread leaves it here.
            GiveWay(found);
        }
    }
    lock.unlock();
    CommitStagedOutput(file, path);
}

void OutputNames::Discard(std::size_t index, const std::string& path, const StagedOutput& file) {
    if (!file.m_bInPlace) {
        DiscardStagedOutput(file);
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_names.find(path);
    if (found != m_names.end() && found->second.inPlace == index) GiveWay(found);
}

void OutputNames::GiveWay(std::map<std::string, Name>::iterator found) {
    const std::string& path = found->first;
    StagedOutput& keptAside = found->second.keptAside;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    RestoreStagedOutput(keptAside, path);
    m_names.erase(found);
}

}  // namespace mivo
