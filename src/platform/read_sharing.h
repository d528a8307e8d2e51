#pragma once
// An open file is locked against every other opener. The worker threads of one batch
// run may still read the same file at once (two casts in one folder use the same
// palette file): each worker joins the run's sharing group for its lifetime, and a
// file that one member of the group holds open for reading opens for the others too.
// A thread that opens a file it already holds is refused as before, so a run on many
// threads meets exactly the refusals of a run on one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace mivo {

class ReadSharingGroup {
public:
    ReadSharingGroup() = default;
    ReadSharingGroup(const ReadSharingGroup&) = delete;
    ReadSharingGroup& operator=(const ReadSharingGroup&) = delete;

    // The file (`device`, `inode`) opened for reading as `fd`, not yet locked. Returns
    // 0 when it is held now, whether by a lock on `fd` or through another member of
    // the group; otherwise the error of the failed lock.
    int Hold(int fd, std::uint64_t device, std::uint64_t inode);
    // Undoes one successful Hold of the calling thread.
    void Release(std::uint64_t device, std::uint64_t inode);

private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct Held {
        int lockFd;  // keeps the lock while any member reads the file
        std::vector<std::thread::id> holders;
    };
    // The files held, spread by their key over shards with a lock each: the lock of a
    // file is taken and released under its shard's mutex (so that no member is refused
    // while another is between the two), and workers opening different files seldom
    // wait for each other.
    struct Shard {
        std::mutex mutex;
        std::map<Key, Held> held;
    };
    static constexpr std::size_t kShards = 64;
    Shard& ShardOf(const Key& key);
    std::array<Shard, kShards> m_shards;
};

// The calling thread's group for the lifetime of the scope.
class ReadSharingScope {
public:
    explicit ReadSharingScope(ReadSharingGroup& group);
    ~ReadSharingScope();
    ReadSharingScope(const ReadSharingScope&) = delete;
    ReadSharingScope& operator=(const ReadSharingScope&) = delete;

private:
    ReadSharingGroup* m_previous;
};

// The calling thread's group, or nullptr.
ReadSharingGroup* CurrentReadSharingGroup();

}  // namespace mivo
