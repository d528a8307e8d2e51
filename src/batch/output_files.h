#pragma once
// How a run's outputs reach the disk: every output of a run (an image, the cast's
// metadata, any other file made from a member) is bytes written through here, whatever
// made them. A run on one thread writes each under its name at once; a run on many
// threads has its workers write ahead, in place when the name is new, else into a
// hidden staging folder of their own, and puts the staged files under their names in
// file order (output_names.h).

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"

namespace mivo {

// An output's bytes; nothing when they could not be made (an image the encoder
// refused), which fails as a generic file error at the output's turn.
using OutputBytes = std::optional<std::span<const std::uint8_t>>;

// Writes `bytes` as the file `path` in one write; a file left part-written (disk full)
// is removed. Returns the number of bytes written; nothing, and no file touched, when
// they are more than `maxBytes`. Throws CFileException.
std::optional<std::uint64_t> WriteOutputFile(const std::string& path, OutputBytes bytes,
                                             std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// An output written ahead of its turn: under its own name when that name was new (the
// file is then the run's own), otherwise under a hidden name in a staging folder, to
// be put under its name later.
struct StagedOutput {
    std::string m_strPath;                     // where the bytes are; empty when nothing was written
    std::optional<CFileException> m_Failure;   // why, when writing failed
    std::uint64_t m_nSize = 0;
    bool m_bInPlace = false;                   // m_strPath is the file's own name

    // Longer than the most it was allowed: nothing was written.
    bool BeyondLimit() const { return m_strPath.empty() && !m_Failure; }
};

// The output to be written under `path`: nothing when it is longer than `maxBytes`;
// created under `path` itself when `inPlace` is asked and no file has that name, else
// staged in the folder `staging`. Failures are kept in the result, not thrown.
StagedOutput StageOutputFile(const std::string& path, bool inPlace, const std::string& staging, OutputBytes bytes,
                             std::uint64_t maxBytes);
// Puts the staged output under `path`, or throws what WriteOutputFile(path) would have
// thrown there; the staged file is gone either way.
void CommitStagedOutput(const StagedOutput& staged, const std::string& path);
// Removes a staged file that is not to be committed.
void DiscardStagedOutput(const StagedOutput& staged);
// Moves a staged file back under `path`, where a file of the run stood; one that
// cannot be moved is removed.
void RestoreStagedOutput(const StagedOutput& staged, const std::string& path);

// One hidden staging folder in `folder` for each of `count` workers: files created in
// one folder all wait for each other, and so would the run committing them. A worker
// whose folder cannot be made stages in `folder` itself.
std::vector<std::string> MakeStagingFolders(const std::string& folder, int count);
// Removes the staging folders that MakeStagingFolders made, once empty.
void RemoveStagingFolders(const std::string& folder, const std::vector<std::string>& staging);

// Removes what a run that died (a crash, kill -9) left in `folder`: its staging
// folders and the work files in and beside them. Only names Mivo makes, and only those
// whose owner process no longer exists; a folder that holds anything else is kept.
void RemoveDeadRunsWork(const std::string& folder);

}  // namespace mivo
