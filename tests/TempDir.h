// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rastelo::test {

// A fresh folder for one test, removed afterwards.
class TempDir {
public:
    // mkdtemp writes the folder's unique name over the six X's, so it needs a buffer it may
    // change; path_ then takes a copy.
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rastelo-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // Owner rights come back first, because a test may have taken them from the folder and its
    // entries could then not be removed. The error_code overloads keep the destructor from
    // throwing.
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

    // The unnamed stream closes at the end of its statement, so the file is complete before its
    // path is returned. No bytes make an empty file.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes 0, 1, 2, ... wrapping at 256.
inline std::vector<uint8_t> CountingBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

} // namespace rastelo::test
