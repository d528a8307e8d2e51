#pragma once
// The Director files of a folder and its sub-folders, found on a thread of their own
// so that the window goes on while a large folder is walked. The files come in
// batches as they are found: a folder's own files (chosen as a folder operand of
// mivo-cli chooses them, movies too), then its sub-folders' in name order.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace mivo {

class FolderScan {
public:
    // Called on the scan's thread: `found` with each batch of full paths, then
    // `finished` once, unless the scan was stopped.
    using Found = std::function<void(std::vector<std::string> paths)>;
    FolderScan(std::string folder, Found found, std::function<void()> finished);
    // Stops the scan and waits for its thread.
    ~FolderScan();
    FolderScan(const FolderScan&) = delete;
    FolderScan& operator=(const FolderScan&) = delete;

private:
    void Run(const std::string& folder);
    void Walk(const std::string& folder, std::vector<std::string>& batch);
    void Flush(std::vector<std::string>& batch);

    Found m_found;
    std::function<void()> m_finished;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace mivo
