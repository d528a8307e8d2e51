#include "batch/output_files.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/whole_file.h"
#include "platform/work_names.h"

namespace mivo {
namespace {

// The bytes to be written under `path`, or nothing when they are more than
// `maxBytes`; throws when they could not be made.
std::optional<std::span<const std::uint8_t>> Within(const std::string& path, OutputBytes bytes,
                                                    std::uint64_t maxBytes) {
    if (!bytes) throw CFileException(CFileException::generic, 0, path);
    if (bytes->size() > maxBytes) return std::nullopt;
    return bytes;
}

// Whether `name` in `folder` is a work name that a process no longer running made, of
// the kind found there (a work file is a regular file, a staging folder a folder).
bool IsDeadWork(const std::string& folder, const char* name, bool& isFolder) {
    const std::optional<WorkName> work = ParseWorkName(name);
    if (!work || work->m_nOwner == ::getpid()) return false;
    // A process that is there but not ours still owns its work.
    if (::kill(static_cast<pid_t>(work->m_nOwner), 0) == 0 || errno != ESRCH) return false;
    struct stat there {};
    if (::lstat((folder + name).c_str(), &there) != 0) return false;
    isFolder = S_ISDIR(there.st_mode);
    return work->m_bFile ? S_ISREG(there.st_mode) : isFolder;
}

// Calls `found` with each entry name of `folder` (with its trailing separator).
template <typename Found>
void ForEachEntry(const std::string& folder, Found found) {
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!entries) return;
    while (const dirent* entry = ::readdir(entries)) found(entry->d_name);
    ::closedir(entries);
}

}  // namespace

std::optional<std::uint64_t> WriteOutputFile(const std::string& path, OutputBytes bytes, std::uint64_t maxBytes) {
    const std::optional<std::span<const std::uint8_t>> within = Within(path, bytes, maxBytes);
    if (!within) return std::nullopt;
    WriteWholeFile(path, within->data(), within->size());
    return within->size();
}

StagedOutput StageOutputFile(const std::string& path, bool inPlace, const std::string& staging, OutputBytes bytes,
                             std::uint64_t maxBytes) {
    try {
        const std::optional<std::span<const std::uint8_t>> within = Within(path, bytes, maxBytes);
        if (!within) return {};
        if (inPlace) {
            try {
                WriteWholeFile(path, within->data(), within->size(), NameTaken::kRefuse);
                return {path, std::nullopt, within->size(), true};
            } catch (const CFileException& error) {
                // Only a name that is there is staged; any other failure is the output's.
                if (error.m_lOsError != EEXIST) throw;
            }
        }
        const std::string hidden = NewWorkName(staging, kWorkFileSuffix);
        WriteNewFile(hidden, within->data(), within->size());
        return {hidden, std::nullopt, within->size()};
    } catch (const CFileException& error) {
        return {std::string(), error, 0};
    }
}

void CommitStagedOutput(const StagedOutput& staged, const std::string& path) {
    // A write that failed left the name as it was, as on one thread.
    if (staged.m_Failure) throw *staged.m_Failure;
    try {
        // A name that is there is refused as WriteOutputFile refuses it, and never
        // written through: the staged file takes its place.
        struct stat there {};
        std::optional<CFile> held;
        if (::lstat(path.c_str(), &there) == 0) held.emplace(path, CFile::modeWrite);
        if (::rename(staged.m_strPath.c_str(), path.c_str()) != 0) {
            const int error = errno;
            throw CFileException(CFileException::CauseFromErrno(error, path), error, path);
        }
    } catch (const CFileException&) {
        DiscardStagedOutput(staged);
        throw;
    }
}

void DiscardStagedOutput(const StagedOutput& staged) {
    if (staged.m_strPath.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(staged.m_strPath, ignored);
}

void RestoreStagedOutput(const StagedOutput& staged, const std::string& path) {
    if (!staged.m_strPath.empty() && std::rename(staged.m_strPath.c_str(), path.c_str()) != 0) {
        DiscardStagedOutput(staged);
    }
}

std::vector<std::string> MakeStagingFolders(const std::string& folder, int count) {
    std::vector<std::string> staging;
    for (int i = 0; i < count; ++i) {
        std::string hidden = NewWorkName(folder, "/");
        if (::mkdir(hidden.c_str(), 0700) != 0) hidden = folder;
        staging.push_back(hidden);
    }
    return staging;
}

void RemoveStagingFolders(const std::string& folder, const std::vector<std::string>& staging) {
    for (const std::string& hidden : staging) {
        if (hidden != folder) ::rmdir(hidden.c_str());
    }
}

void RemoveDeadRunsWork(const std::string& folder) {
    ForEachEntry(folder, [&](const char* name) {
        bool isFolder = false;
        if (!IsDeadWork(folder, name, isFolder)) return;
        const std::string path = folder + name;
        if (!isFolder) {
            ::unlink(path.c_str());
            return;
        }
        // A staging folder holds the work files of its own run only.
        const std::string inside = path + kPathSeparator;
        ForEachEntry(inside, [&](const char* staged) {
            bool stagedFolder = false;
            if (IsDeadWork(inside, staged, stagedFolder) && !stagedFolder) ::unlink((inside + staged).c_str());
        });
        ::rmdir(path.c_str());
    });
}

}  // namespace mivo
