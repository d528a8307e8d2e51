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
// What happened, naming the file: "PATH is a FIFO", "PATH: another program has the
// file open" for a lock another opener holds, else "PATH: " and the system's reason.
std::string FileExceptionExplanation(const CFileException& error);

}  // namespace mivo
