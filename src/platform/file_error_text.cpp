/*
 * Turns a file exception into a short name, a message, a result code and an explanatory line. The
 * name and code switches list the same five causes and must stay in step.
 */
#include "platform/file_error_text.h"

#include <system_error>

namespace mivo {

const char* FileExceptionCauseName(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::fileNotFound: return "fileNotFound";
    case CFileException::badPath: return "badPath";
    case CFileException::diskFull: return "diskFull";
    case CFileException::hardIO: return "hardIO";
    case CFileException::accessDenied: return "accessDenied";
    default: return "otherFileError";
    }
}

std::string FileExceptionText(CFileException::Cause cause) {
    return std::string("FileExeption = ") + FileExceptionCauseName(cause);
}

// A sharingViolation falls to 6 like the other unlisted causes; only FileErrorExplanation tells it
// apart.
int FileExceptionCode(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::fileNotFound: return 1;
    case CFileException::badPath: return 2;
    case CFileException::diskFull: return 3;
    case CFileException::hardIO: return 4;
    case CFileException::accessDenied: return 5;
    default: return 6;
    }
}

std::string FileErrorExplanation(const CFileException& error) {
    // The exception's constructor has already put the path before the detail, so adding the file
    // name here would show it twice.
    if (!error.m_strDetail.empty()) return error.m_strDetail;
    std::string cause;
    // Tested before the errno, since a lock failure also carries one (EWOULDBLOCK) whose system
    // wording would otherwise win.
    if (error.m_cause == CFileException::sharingViolation || error.m_cause == CFileException::lockViolation)
        cause = "another program has the file open";
    else if (error.m_lOsError != 0)
        cause = std::generic_category().message(error.m_lOsError);
    else
        cause = FileExceptionCauseName(error.m_cause);
    return error.m_strFileName + ": " + cause;
}

}  // namespace mivo
