#pragma once
// FileHelper: file and folder operations of the shell's own components (not exposed to the
// scripts), and the MD5 list: one "name:digest" entry per line.
//
// Reads answer no value for missing files; writes and copies create the missing folders first
// and replace their target through a temporary file. Other input/output failures throw
// engine::IoError, except in DeleteFile, which logs them. Messages go to the engine log.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorne {

enum class FolderScope { TopOnly = 0, WithSubfolders = 1 };

class FileHelper {
public:
    // The encoding of every text write: UTF-8 without a byte order mark.
    struct TextEncoding {
        std::string_view name;
        bool byteOrderMark;
    };
    static constexpr TextEncoding UTF8Encode{"utf-8", false};

    static bool IsFileExist(const std::string& path);
    static bool IsDirectoryExist(const std::string& path);
    static std::string CurrentDirectory();
    static std::int64_t GetFileSize(const std::string& path);
    static float GetFileSizeKB(const std::string& path);
    static std::vector<std::string> GetAllChildFiles(const std::string& path, const std::string& suffix,
                                                     FolderScope option);
    static std::string FormatPath(std::string path);
    // Missing lists (null) or an empty path: logged as an error, nothing listed.
    static void Recursive(const std::string& path, std::vector<std::string>* files,
                          std::vector<std::string>* folders);
    static void DeleteFile(const std::string& path);
    static void RidOfUnNecessaryFile(const std::string& srcPath, const std::string& checkPath);
    static void RmDir(const std::string& path);
    static void Mkdir(const std::string& path, bool isOverride);
    static void CopyDir(const std::string& srcPath, const std::string& destPath);
    static void ClearDir(const std::string& path);
    static void CopyFile(const std::string& orginPath, const std::string& destPath, bool isOverwrite);
    static void EnsureParentDirExist(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& filePath);
    static std::optional<std::string> ReadString(const std::string& filePath);
    static void WriteBytes(const std::string& filePath, std::span<const std::uint8_t> content);
    static void WriteString(const std::string& filePath, std::string_view content);
    static std::optional<std::string> GetMD5Hash(const std::string& filePath);
    static std::string GetMD5Hash(std::span<const std::uint8_t> bytes);
    static std::map<std::string, std::string> ReadMD5Info(const std::string& path);
    // A name listed twice throws engine::ArgumentError.
    static std::map<std::string, std::string> ReadMD5FromText(std::string_view text);
};

}  // namespace vorne
