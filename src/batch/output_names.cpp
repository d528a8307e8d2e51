#include "batch/output_names.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace mivo {

OutputNames::~OutputNames() {
    for (Shard& shard : m_shards) {
        for (auto& [path, name] : shard.names) DiscardStagedOutput(name.keptAside);
    }
}

OutputNames::Shard& OutputNames::ShardOf(const std::string& path) {
    return m_shards[std::hash<std::string>{}(path) % kShards];
}

bool OutputNames::Claim(const std::string& path, std::size_t index) {
    Shard& shard = ShardOf(path);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    return shard.names.try_emplace(path, Name{index, true, {}}).second;
}

void OutputNames::Settle(const std::string& path, bool inPlace) {
    Shard& shard = ShardOf(path);
    {
        const std::lock_guard<std::mutex> lock(shard.mutex);
        const auto found = shard.names.find(path);
        // A name not written in place needs no keeping: it is there (a later claim finds
        // it so and stages), or this output failed and the run ends at its turn.
        if (inPlace) {
            found->second.settling = false;
        } else {
            shard.names.erase(found);
        }
    }
    shard.settled.notify_all();
}

void OutputNames::Commit(std::size_t index, const std::string& path, const StagedOutput& file) {
    Shard& shard = ShardOf(path);
    std::unique_lock<std::mutex> lock(shard.mutex);
    // Whether the claiming file writes in place is known once its write is done.
    auto found = shard.names.end();
    shard.settled.wait(lock, [&] {
        found = shard.names.find(path);
        return found == shard.names.end() || !found->second.settling;
    });
    if (found != shard.names.end()) {
        Name& name = found->second;
        if (file.m_bInPlace) {
            // Its turn: what an earlier file wrote under the name is overwritten for good,
            // and the file standing there tells a later claim to stage.
            DiscardStagedOutput(name.keptAside);
            shard.names.erase(found);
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
            GiveWay(shard, found);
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
    Shard& shard = ShardOf(path);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    const auto found = shard.names.find(path);
    if (found != shard.names.end() && found->second.inPlace == index) GiveWay(shard, found);
}

void OutputNames::GiveWay(Shard& shard, std::map<std::string, Name>::iterator found) {
    const std::string& path = found->first;
    StagedOutput& keptAside = found->second.keptAside;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    RestoreStagedOutput(keptAside, path);
    shard.names.erase(found);
}

}  // namespace mivo
