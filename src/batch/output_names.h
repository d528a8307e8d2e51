#pragma once
// The output names of a run on many threads. A worker writes an image straight under
// its name when no other file of the run is writing that name in place and no file
// has it; every other output is staged and put under its name in file order. So a file written in
// place may stand before an earlier file's output of the same name has had its turn:
// that earlier output is then kept aside, to be dropped when the later file's turn
// comes, or put back when the run ends before it.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "batch/output_files.h"

namespace mivo {

class OutputNames {
public:
    OutputNames() = default;
    // Removes what is still kept aside.
    ~OutputNames();
    OutputNames(const OutputNames&) = delete;
    OutputNames& operator=(const OutputNames&) = delete;

    // Worker side. True when no other file's claim of `path` stands: file `index` may
    // write it in place, and then says with Settle whether it did. Only the names
    // written in place and not yet committed are kept, so the list stays as short as
    // the run's lead over the files it commits.
    bool Claim(const std::string& path, std::size_t index);
    void Settle(const std::string& path, bool inPlace);

    // Run side, in file order. Puts the output of file `index` under `path`, or throws
    // what writing it there on one thread would have thrown.
    void Commit(std::size_t index, const std::string& path, const StagedOutput& file);
    // Undoes an output of file `index` that is not to be committed: a staged file is
    // removed; a file written in place is removed and what it stood over put back.
    void Discard(std::size_t index, const std::string& path, const StagedOutput& file);

private:
    // A name written in place whose turn has not come, or being claimed.
    struct Name {
        std::size_t inPlace;           // the file that writes it in place
        bool settling = true;          // that file is writing it
        StagedOutput keptAside;     // an earlier file's output, waiting for it
    };
    // The names, spread by their hash over shards with a lock each: every worker claims
    // and settles each of its outputs, and the run commits each, so one lock for all
    // would have them wait for each other at every output.
    struct Shard {
        std::mutex mutex;
        std::condition_variable settled;
        std::map<std::string, Name> names;
    };
    static constexpr std::size_t kShards = 64;
    Shard& ShardOf(const std::string& path);
    // The file standing under the name is removed, what was kept aside put back, and
    // the name forgotten.
    static void GiveWay(Shard& shard, std::map<std::string, Name>::iterator found);

    std::array<Shard, kShards> m_shards;
};

}  // namespace mivo
