#pragma once
// A fixture's bytes in a file of their own, in a temporary folder, opened for reading.

#include <memory>
#include <string>

#include "fixture/rifx_builder.h"
#include "platform/file.h"
#include "support/temp_folder.h"

namespace mivo::testing {

class FixtureFile {
public:
    explicit FixtureFile(const fixture::Bytes& bytes, const std::string& name = "fixture.cst")
        : m_path(m_folder.Path(name)) {
        fixture::WriteFile(m_path, bytes);
    }

    const std::string& path() const { return m_path; }
    // Opened on first use and kept open.
    CFile& file() {
        if (!m_file) m_file = std::make_unique<CFile>(m_path, CFile::modeRead);
        return *m_file;
    }

private:
    TempFolder m_folder;
    std::string m_path;
    std::unique_ptr<CFile> m_file;
};

}  // namespace mivo::testing
