#include "platform/file_error_text.h"

#include <cstring>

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

std::string FileExceptionExplanation(const CFileException& error) {
    if (!error.m_strDetail.empty()) return error.m_strDetail;
    // The only lock that is refused is the one another opener holds: a run shares its
    // own reads among its threads.
    if (error.m_cause == CFileException::sharingViolation) {
        return error.m_strFileName + ": another program has the file open";
    }
    return error.m_strFileName + ": " + std::strerror(error.m_lOsError);
}

}  // namespace mivo
