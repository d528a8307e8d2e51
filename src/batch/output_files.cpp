#include "batch/output_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/whole_file.h"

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

// Hidden, and unique to this process: "FOLDER.mivo-PID-N" and a suffix.
std::string HiddenName(const std::string& folder, unsigned number, const char* suffix) {
    return folder + ".mivo-" + std::to_string(::getpid()) + "-" + std::to_string(number) + suffix;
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
    static std::atomic<unsigned> s_staged{0};
    try {
        const std::optional<std::span<const std::uint8_t>> within = Within(path, bytes, maxBytes);
        if (!within) return {};
        if (inPlace) {
            try {
                WriteWholeFile(path, within->data(), within->size(), CFile::modeCreateNew);
                return {path, std::nullopt, within->size(), true};
            } catch (const CFileException& error) {
                // Only a name that is there is staged; any other failure is the output's.
                if (error.m_lOsError != EEXIST) throw;
            }
        }
        const std::string hidden = HiddenName(staging, s_staged++, ".part");
        WriteWholeFile(hidden, within->data(), within->size());
        return {hidden, std::nullopt, within->size()};
    } catch (const CFileException& error) {
        return {std::string(), error, 0};
    }
}

void CommitStagedOutput(const StagedOutput& staged, const std::string& path) {
    // A name that is there, or a write that failed, is opened as WriteOutputFile opens
    // it: refused for the same reasons (a folder, a link, no permission, another
    // opener), and left created or emptied as it would be.
    struct stat there {};
    if (staged.m_Failure || ::lstat(path.c_str(), &there) == 0) {
        try {
            CFile(path, CFile::modeCreate | CFile::modeWrite);
        } catch (const CFileException&) {
            DiscardStagedOutput(staged);
            throw;
        }
    }
    if (staged.m_Failure) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);  // as a part-written file is removed
        throw *staged.m_Failure;
    }
    if (::rename(staged.m_strPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        DiscardStagedOutput(staged);
        throw CFileException(CFileException::CauseFromErrno(error, path), error, path);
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
        std::string hidden = HiddenName(folder, static_cast<unsigned>(i), "/");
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

}  // namespace mivo
