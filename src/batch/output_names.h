#pragma once
// The output names of a run on many threads. A worker writes an image straight under
// its name when no file of the run claimed that name before and no file has it; every
// other output is staged and put under its name in file order. So a file written in
// place may stand before an earlier file's output of the same name has had its turn:
// that earlier output is then kept aside, to be dropped when the later file's turn
// comes, or put back when the run ends before it.

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "output/image_writer.h"

namespace mivo {

class OutputNames {
public:
    OutputNames() = default;
    // Removes what is still kept aside.
    ~OutputNames();
    OutputNames(const OutputNames&) = delete;
    OutputNames& operator=(const OutputNames&) = delete;

    // Worker side. True when no file claimed `path` before: file `index` may write it in
    // place, and then says with Settle whether it did.
    bool Claim(const std::string& path, std::size_t index);
    void Settle(const std::string& path, bool inPlace);

    // Run side, in file order. Puts the output of file `index` under `path`, or throws
    // what writing it there on one thread would have thrown.
    void Commit(std::size_t index, const std::string& path, const StagedImageFile& file);
    // Undoes an output of file `index` that is not to be committed: a staged file is
    // removed; a file written in place is removed and what it stood over put back.
    void Discard(std::size_t index, const std::string& path, const StagedImageFile& file);

private:
    struct Name {
        std::optional<std::size_t> inPlace;  // the file that wrote it in place
        bool settling = false;               // that file is writing it
        StagedImageFile keptAside;           // an earlier file's output, waiting for it
    };
    // The file standing under `path` is removed and what was kept aside put back.
    void GiveWay(Name& name, const std::string& path);

    std::mutex m_mutex;
    std::condition_variable m_settled;
    std::map<std::string, Name> m_names;
};

}  // namespace mivo
