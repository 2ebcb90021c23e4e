// GameUtility: the file operations and the guarded family.
#include "core/util/game_utility.h"
#include "core/util/game_utility_io.h"

#include <cerrno>
#include <chrono>
#include <unistd.h>

#include "core/log/logger.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

namespace {

// Exists as far as the read operations care: a file or a folder (a dangling link is missing).
bool PathExists(const std::string& path) { return file_io::IsFile(path) || file_io::IsDirectory(path); }

// Takes the string by value and edits that copy, so the caller's path stays as it was.
std::string Replace(std::string s, char from, char to) {
    for (char& c : s) {
        if (c == from) c = to;
    }
    return s;
}

}  // namespace

// The replacement gets the object under construction; without one there is nothing to set up.
GameUtility::GameUtility() {
    if (patches.ctor) patches.ctor(this);
}

std::string GameUtility::FormatToVornePath(const std::string& path) {
    // The replacement's result is final: the built-in code below does not run. The other
    // operations here start with the same test, so it must stay ahead of argument checks and side
    // effects for a patch to see every call.
    if (patches.FormatToVornePath) return patches.FormatToVornePath(path);
    return Replace(path, '\\', '/');
}

std::string GameUtility::FormatToSysFilePath(const std::string& path) {
    if (patches.FormatToSysFilePath) return patches.FormatToSysFilePath(path);
    // The reverse of FormatToVornePath, done on any platform: "a/b" becomes "a\b". A path that
    // mixed both separators does not get its original form back from a round trip.
    return Replace(path, '/', '\\');
}

std::string GameUtility::GetTimeStamp() {
    if (patches.GetTimeStamp) return patches.GetTimeStamp();
    // Whole seconds since the Unix epoch as decimal text; the cast drops the fraction.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return engine::ToText(static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

std::string GameUtility::GetFileExtension(const std::string& path) {
    if (patches.GetFileExtension) return patches.GetFileExtension(path);
    std::string ext = file_io::Extension(path);
    for (char& c : ext) {
        // Only A to Z are lowered, so the locale plays no part and the bytes of UTF-8 letters stay
        // intact. The extension filter in GetSpecifyFilesInFolder compares against this lower-case
        // form.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(
    const std::string& path, const std::optional<std::vector<std::string>>& extensions, bool exclude) {
    if (patches.GetSpecifyFilesInFolder) return patches.GetSpecifyFilesInFolder(path, extensions, exclude);
    if (path.empty()) return std::nullopt;
    auto files = file_io::ListFiles(path, "*.*", true);
    // No list means no filter, whatever exclude says. An empty list is different: it matches
    // nothing, so exclude = false keeps no file and exclude = true keeps them all.
    if (!extensions) return files;
    std::vector<std::string> kept;
    for (auto& file : files) {
        // The call goes through the patchable method, so a replaced GetFileExtension changes this
        // filter too. The built-in one returns lower case and the comparison is exact, so entries
        // in extensions must be lower case to match.
        const std::string ext = GetFileExtension(file);
        bool listed = false;
        for (const auto& e : *extensions) {
            if (e == ext) {
                listed = true;
                break;
            }
        }
        // Keeps listed files when exclude is false and unlisted ones when it is true. The move
        // leaves an empty shell in files, which is not read again.
        if (listed != exclude) kept.push_back(std::move(file));
    }
    return kept;
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(const std::string& path,
                                                                            const std::string& pattern) {
    if (patches.GetSpecifyFilesInFolder) return patches.GetSpecifyFilesInFolder(path, pattern);
    if (path.empty()) return std::nullopt;
    // The pattern alone selects the files here; extensions are neither lowered nor compared.
    return file_io::ListFiles(path, pattern, true);
}

std::optional<std::vector<std::string>> GameUtility::GetAllFilesInFolder(const std::string& path) {
    if (patches.GetAllFilesInFolder) return patches.GetAllFilesInFolder(path);
    // Three arguments select the extension form, and the missing list turns its filter off. An
    // empty path therefore gives no value, and a patch on GetSpecifyFilesInFolder also takes
    // effect here.
    return GetSpecifyFilesInFolder(path, std::nullopt, false);
}

std::vector<std::string> GameUtility::GetAllDirsInFolder(const std::string& path) {
    if (patches.GetAllDirsInFolder) return patches.GetAllDirsInFolder(path);
    // The return type has no way to say "no value", so an empty path throws here where the file
    // listings return nullopt.
    if (path.empty()) throw engine::ArgumentError("GetAllDirsInFolder: the path is empty");
    return file_io::ListFolders(path);
}

void GameUtility::CheckFileAndCreateDirWhenNeeded(const std::string& filePath) {
    if (patches.CheckFileAndCreateDirWhenNeeded) return patches.CheckFileAndCreateDirWhenNeeded(filePath);
    if (filePath.empty()) return;
    // Either separator ends the folder part: "a/b/c.txt" makes sure that "a/b" exists and leaves
    // the file itself alone.
    const auto slash = filePath.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0) return;  // the current folder or the root
    const std::string folder = filePath.substr(0, slash);
    if (!file_io::IsDirectory(folder)) file_io::CreateDirectories(folder);
}

void GameUtility::CheckDirAndCreateWhenNeeded(const std::string& folderPath) {
    if (patches.CheckDirAndCreateWhenNeeded) return patches.CheckDirAndCreateWhenNeeded(folderPath);
    if (folderPath.empty()) return;
    // The whole path is taken as a folder: "a/b" creates b as well, where
    // CheckFileAndCreateDirWhenNeeded would stop at a.
    if (!file_io::IsDirectory(folderPath)) file_io::CreateDirectories(folderPath);
}

void GameUtility::DeleteDirectory(const std::string& dirPath) {
    if (patches.DeleteDirectory) return patches.DeleteDirectory(dirPath);
    // A missing folder is an error here. SafeClearDir and SafeDeleteDir test for the folder before
    // calling, so for them its absence is not a failure.
    if (!file_io::IsDirectory(dirPath)) {
        file_io::ThrowIO("could not find a part of the path", dirPath,
                         std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // RemoveTree removes links as links: a folder link given here, or met inside, never leads
    // the delete out of the tree.
    file_io::RemoveTree(dirPath);
}

void GameUtility::Appline(const std::string& file, const std::string& line) {
    if (patches.Appline) return patches.Appline(file, line);
    // The line and its newline are joined first so that they reach the file in a single Append
    // call.
    std::string text;
    text.reserve(line.size() + 1);
    text += line;
    text += '\n';
    file_io::Append(file, text);
}

// --- the guarded family -----------------------------------------------------------------------

bool GameUtility::SafeWriteAllBytes(const std::string& outFile, std::span<const std::uint8_t> outBytes) {
    if (patches.SafeWriteAllBytes) return patches.SafeWriteAllBytes(outFile, outBytes);
    // An empty path is refused without a log entry; errors met inside the try are logged with the
    // path.
    if (outFile.empty()) return false;
    try {
        // The folder has to exist before the file can be written into it. The call sits inside the
        // try because it can throw, and that must end as false here.
        CheckFileAndCreateDirWhenNeeded(outFile);
        file_io::ResetAttributes(outFile);
        file_io::WriteAtomically(outFile, outBytes);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllBytes failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

bool GameUtility::SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines) {
    if (patches.SafeWriteAllLines) return patches.SafeWriteAllLines(outFile, outLines);
    if (outFile.empty()) return false;
    try {
        CheckFileAndCreateDirWhenNeeded(outFile);
        file_io::ResetAttributes(outFile);
        // The whole content is built in memory and handed over in one write. Every line gets a
        // newline, the last one included: "a" and "b" give "a\nb\n", and an empty list gives an
        // empty text.
        std::string text;
        for (const auto& line : outLines) {
            text += line;
            text += '\n';
        }
        file_io::WriteAtomically(outFile, text);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllLines failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

bool GameUtility::SafeWriteAllText(const std::string& outFile, const std::string& text) {
    if (patches.SafeWriteAllText) return patches.SafeWriteAllText(outFile, text);
    if (outFile.empty()) return false;
    try {
        CheckFileAndCreateDirWhenNeeded(outFile);
        file_io::ResetAttributes(outFile);
        // The text goes out as given, with no newline added, unlike SafeWriteAllLines.
        file_io::WriteAtomically(outFile, std::string_view(text));
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeWriteAllText failed! path = {0} with err = {1}", outFile, e.what());
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> GameUtility::SafeReadAllBytes(const std::string& inFile) {
    if (patches.SafeReadAllBytes) return patches.SafeReadAllBytes(inFile);
    // A missing file is an ordinary outcome: no value and no log entry. Only a failure after this
    // test is logged, so a caller that must tell the two apart has to look at the log or test the
    // path itself.
    if (inFile.empty() || !PathExists(inFile)) return std::nullopt;
    try {
        file_io::ResetAttributes(inFile);
        return file_io::ReadAll(inFile);
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllBytes failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> GameUtility::SafeReadAllLines(const std::string& inFile) {
    if (patches.SafeReadAllLines) return patches.SafeReadAllLines(inFile);
    if (inFile.empty() || !PathExists(inFile)) return std::nullopt;
    try {
        file_io::ResetAttributes(inFile);
        // Works from the inside out: raw bytes, decoded text, then lines. Decoding comes before
        // splitting so that line breaks are looked for in the text and not in its encoded bytes.
        return file_io::SplitLines(file_io::DecodeText(file_io::ReadAllString(inFile)));
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllLines failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

std::optional<std::string> GameUtility::SafeReadAllText(const std::string& inFile) {
    if (patches.SafeReadAllText) return patches.SafeReadAllText(inFile);
    if (inFile.empty() || !PathExists(inFile)) return std::nullopt;
    try {
        file_io::ResetAttributes(inFile);
        // The same reading and decoding as SafeReadAllLines, but the text comes back whole with
        // its line breaks.
        return file_io::DecodeText(file_io::ReadAllString(inFile));
    } catch (const std::exception& e) {
        Logger::LogError("SafeReadAllText failed! path = {0} with err = {1}", inFile, e.what());
        return std::nullopt;
    }
}

bool GameUtility::SafeClearDir(const std::string& folderPath) {
    if (patches.SafeClearDir) return patches.SafeClearDir(folderPath);
    // An empty path counts as success with nothing done, the opposite of the write operations,
    // which answer false.
    if (folderPath.empty()) return true;
    try {
        // Clearing means deleting the folder and making a new one, so a missing folder exists
        // afterwards as well. If the creation fails after the delete, the result is false and the
        // old content is already gone.
        if (file_io::IsDirectory(folderPath)) DeleteDirectory(folderPath);
        file_io::CreateDirectories(folderPath);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, e.what());
        return false;
    }
}

bool GameUtility::SafeDeleteDir(const std::string& folderPath) {
    if (patches.SafeDeleteDir) return patches.SafeDeleteDir(folderPath);
    if (folderPath.empty()) return true;
    try {
        // True means that no folder is left at the path, not that one was deleted. A path that
        // names a file also gives true, and the file stays.
        if (file_io::IsDirectory(folderPath)) DeleteDirectory(folderPath);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, e.what());
        return false;
    }
}

bool GameUtility::SafeDeleteFile(const std::string& filePath) {
    if (patches.SafeDeleteFile) return patches.SafeDeleteFile(filePath);
    if (filePath.empty()) return true;
    try {
        // A missing file, or a path that names a folder, is success with nothing removed.
        if (file_io::IsFile(filePath)) {
            file_io::ResetAttributes(filePath);
            // unlink reports failure through its return value and errno, so it is turned into an
            // exception here to share the logging and the false result below.
            if (::unlink(filePath.c_str()) != 0) {
                file_io::ThrowIO("could not delete", filePath, std::error_code(errno, std::generic_category()));
            }
        }
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeDeleteFile failed! path = {0} with err: {1}", filePath, e.what());
        return false;
    }
}

bool GameUtility::SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName) {
    if (patches.SafeRenameFile) return patches.SafeRenameFile(sourceFileName, destFileName);
    // An empty source is refused silently, while a missing source or an empty destination throws
    // inside the try and so leaves a log entry.
    if (sourceFileName.empty()) return false;
    try {
        // Nothing was renamed, so the caller must not be told it was.
        if (!file_io::IsFile(sourceFileName)) {
            file_io::ThrowIO("could not find file", sourceFileName,
                             std::make_error_code(std::errc::no_such_file_or_directory));
        }
        if (destFileName.empty()) throw engine::ArgumentError("the destination path is empty");
        file_io::ResetAttributes(sourceFileName);
        // The move replaces the destination in one step, so a failed move keeps the old one.
        file_io::Move(sourceFileName, destFileName);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeRenameFile failed! path = {0} with err: {1}", sourceFileName, e.what());
        return false;
    }
}

bool GameUtility::SafeCopyFile(const std::string& fromFile, const std::string& toFile) {
    if (patches.SafeCopyFile) return patches.SafeCopyFile(fromFile, toFile);
    // Tested before the folder is created, so a missing source leaves no new folder behind. This
    // case returns false without a log entry, unlike a missing source in SafeRenameFile.
    if (fromFile.empty() || !file_io::IsFile(fromFile)) return false;
    try {
        // The copy is made beside the destination, so the destination's folder must exist first.
        CheckFileAndCreateDirWhenNeeded(toFile);
        // The copy lands beside the destination and replaces it in one step, so a failed copy
        // keeps the old destination.
        file_io::CopyAtomically(fromFile, toFile, true);
        return true;
    } catch (const std::exception& e) {
        Logger::LogError("SafeCopyFile failed! formFile = {0}, toFile = {1}, with err = {2}", fromFile, toFile,
                         e.what());
        return false;
    }
}

}  // namespace vorne
