#pragma once
// A file of bytes handed to another reader by name (a media player opens files, not
// memory): made under a name no one can guess, readable by this user only, in the
// user's temporary folder, and removed when the object goes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mivo {

class PrivateTempFile {
public:
    PrivateTempFile() = default;
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    // Writes `bytes` into a new file whose name starts with `prefix`, removing the one
    // held before. False, with nothing left behind, when it cannot be written.
    bool Write(std::string_view prefix, std::span<const std::uint8_t> bytes);
    // Removes the file held, if any.
    void Remove();
    // The file's path; empty while none is held.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace mivo
