/*
 * Turns the cause in a file exception into a name, a message line built on that name, and a
 * number. Both switches list the same five causes, so a cause added to one needs its case in the
 * other.
 */
#include "platform/file_error_text.h"

namespace mivo {

const char* FileExceptionCauseName(CFileException::Cause cause) {
    switch (cause) {
    case CFileException::fileNotFound: return "fileNotFound";
    case CFileException::badPath: return "badPath";
    case CFileException::diskFull: return "diskFull";
    case CFileException::hardIO: return "hardIO";
    case CFileException::accessDenied: return "accessDenied";
    // A sharingViolation, for one, has no case and gets this name and code 6.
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

}  // namespace mivo
