/*
 * Lets the threads of one group hold the same file under a single flock. The first Hold takes the
 * lock and keeps a duplicate descriptor; later ones only add their thread to the holders, and the
 * Release that empties the list closes the duplicate. A thread-local pointer, set by
 * ReadSharingScope, names the group of the running thread.
 */
#include "platform/read_sharing.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>

namespace mivo {
namespace {

thread_local ReadSharingGroup* t_group = nullptr;

}  // namespace

ReadSharingGroup::Shard& ReadSharingGroup::ShardOf(const Key& key) {
    return m_shards[(key.first * 31 + key.second) % kShards];
}

int ReadSharingGroup::Hold(int fd, std::uint64_t device, std::uint64_t inode) {
    const auto key = std::make_pair(device, inode);
    Shard& shard = ShardOf(key);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    const std::thread::id self = std::this_thread::get_id();
    auto found = shard.held.find(key);
    if (found != shard.held.end() && std::find(found->second.holders.begin(), found->second.holders.end(), self) ==
                                     found->second.holders.end()) {
        found->second.holders.push_back(self);
        return 0;
    }
    // Not held by the group, or held by this very thread: an ordinary lock, which
    // fails against the group's own as against any other opener.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno;
    // The duplicate shares the open file description and with it the flock, so the lock stays when
    // the first holder closes its own fd while others still read.
    const int lockFd = ::dup(fd);
    if (lockFd < 0) return errno;
    shard.held.emplace(key, Held{lockFd, {self}});
    return 0;
}

void ReadSharingGroup::Release(std::uint64_t device, std::uint64_t inode) {
    const auto key = std::make_pair(device, inode);
    Shard& shard = ShardOf(key);
    const std::lock_guard<std::mutex> lock(shard.mutex);
    auto found = shard.held.find(key);
    if (found == shard.held.end()) return;
    std::vector<std::thread::id>& holders = found->second.holders;
    const auto self = std::find(holders.begin(), holders.end(), std::this_thread::get_id());
    if (self != holders.end()) holders.erase(self);
    if (holders.empty()) {
        ::close(found->second.lockFd);
        shard.held.erase(found);
    }
}

// Scopes may nest: each keeps the pointer it found and puts it back, so they must end in reverse
// order on the thread that made them.
ReadSharingScope::ReadSharingScope(ReadSharingGroup& group) : m_previous(t_group) { t_group = &group; }

ReadSharingScope::~ReadSharingScope() { t_group = m_previous; }

ReadSharingGroup* CurrentReadSharingGroup() { return t_group; }

}  // namespace mivo
