#include "viewer/folder_scan.h"

#include <system_error>
#include <utility>

#include "director/folder_files.h"
#include "platform/paths.h"

namespace mivo {
namespace {

// Files handed over at a time: few enough to show soon, enough that a large folder is
// not one event a file.
constexpr std::size_t kBatchSize = 128;

}  // namespace

FolderScan::FolderScan(std::string folder, Found found, std::function<void()> finished)
    : m_found(std::move(found)), m_finished(std::move(finished)) {
    m_thread = std::thread([this, folder = std::move(folder)] { Run(folder); });
}

FolderScan::~FolderScan() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
}

void FolderScan::Run(const std::string& folder) {
    std::vector<std::string> batch;
    Walk(folder, batch);
    if (m_bStop) return;
    Flush(batch);
    m_finished();
}

void FolderScan::Walk(const std::string& folder, std::vector<std::string>& batch) {
    std::vector<std::string> files, subFolders;
    std::error_code error;
    // A folder that cannot be read lists nothing; the others still do.
    if (!ListFolder(folder, FolderChoice::kCastsAndMovies, files, &subFolders, error)) return;
    const std::string prefix = WithTrailingSeparator(folder);
    for (const std::string& name : files) {
        if (m_bStop) return;
        batch.push_back(prefix + name);
        if (batch.size() >= kBatchSize) Flush(batch);
    }
    for (const std::string& name : subFolders) {
        if (m_bStop) return;
        Walk(prefix + name, batch);
    }
}

void FolderScan::Flush(std::vector<std::string>& batch) {
    if (batch.empty()) return;
    m_found(std::exchange(batch, {}));
}

}  // namespace mivo
