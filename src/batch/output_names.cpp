#include "batch/output_names.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace mivo {

OutputNames::~OutputNames() {
    for (auto& [path, name] : m_names) DiscardStagedImageFile(name.keptAside);
}

bool OutputNames::Claim(const std::string& path, std::size_t index) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_names.try_emplace(path, Name{index, true, {}}).second;
}

void OutputNames::Settle(const std::string& path, bool inPlace) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Name& name = m_names.at(path);
        name.settling = false;
        if (!inPlace) name.inPlace.reset();
    }
    m_settled.notify_all();
}

void OutputNames::Commit(std::size_t index, const std::string& path, const StagedImageFile& file) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto found = m_names.find(path);
    if (found != m_names.end()) {
        Name& name = found->second;
        // Whether the claiming file writes in place is known once its write is done.
        m_settled.wait(lock, [&] { return !name.settling; });
        if (file.m_bInPlace) {
            // Its turn: what an earlier file wrote under the name is overwritten for good.
            DiscardStagedImageFile(name.keptAside);
            name.keptAside = {};
            return;
        }
        if (name.inPlace && *name.inPlace > index) {
            if (!file.m_Failure) {
                DiscardStagedImageFile(name.keptAside);
                name.keptAside = file;
                return;
            }
            // The run ends at this output, before the later file's turn: the name is
            // as a run on one thread leaves it here.
            GiveWay(name, path);
        }
    }
    lock.unlock();
    CommitStagedImageFile(file, path);
}

void OutputNames::Discard(std::size_t index, const std::string& path, const StagedImageFile& file) {
    if (!file.m_bInPlace) {
        DiscardStagedImageFile(file);
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_names.find(path);
    if (found != m_names.end() && found->second.inPlace == index) GiveWay(found->second, path);
}

void OutputNames::GiveWay(Name& name, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (!name.keptAside.m_strPath.empty() && std::rename(name.keptAside.m_strPath.c_str(), path.c_str()) != 0) {
        DiscardStagedImageFile(name.keptAside);
    }
    name.keptAside = {};
    name.inPlace.reset();
}

}  // namespace mivo
