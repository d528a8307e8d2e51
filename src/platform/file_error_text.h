#pragma once
// How a file exception is shown to the user and which result code it becomes.

#include <string>

#include "platform/file.h"

namespace mivo {

// "fileNotFound", "badPath", "diskFull", "hardIO", "accessDenied" or "otherFileError".
const char* FileExceptionCauseName(CFileException::Cause cause);
// "FileExeption = " followed by the cause's name (the spelling is the program's own).
std::string FileExceptionText(CFileException::Cause cause);
// 1 to 6 in the order of the names above.
int FileExceptionCode(CFileException::Cause cause);
// The line under a file exception's message: the file and what went wrong with it, in
// words. A lock held by another opener is "PATH: another program has the file open";
// a name that is no regular file "PATH is a FIFO"; anything else the system's reason
// ("PATH: Permission denied").
std::string FileErrorExplanation(const CFileException& error);

}  // namespace mivo
