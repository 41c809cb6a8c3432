// SPDX-License-Identifier: GPL-3.0-or-later
// Files on Windows, with the same guarantees as on POSIX systems: a load is
// whole or nothing, and a save never destroys the file it replaces.
#include "FileError.h"
#include "FileIo.h"

#include <algorithm>
#include <new>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace rastelo {

namespace {

std::wstring wide(const std::string& utf8)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. The byte count is passed explicitly, so the
    // length includes no terminator.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), length);
    return result;
}

// Closes a handle on every path out of a scope.
class Handle {
public:
    // Takes ownership of the handle; copying is deleted because two owners would close it twice.
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null, so both count as no
    // handle.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Closes now, reporting the error that closing itself may bring.
    bool close()
    {
        const bool ok = ::CloseHandle(handle_) != 0;
        // Marked invalid even when closing failed, so that the destructor does not close the
        // handle a second time.
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

// Call this straight after the failed call, since another Windows call may replace the last error.
// The text is built before unwinding closes any handle.
[[noreturn]] void fail() { throw FileError(TextForWindowsError(::GetLastError())); }

void writeAll(HANDLE file, std::span<const uint8_t> bytes, WorkControl* control = nullptr)
{
    size_t done = 0;
    while (done < bytes.size()) {
        CheckWork(control);
        // With a control the steps are short, so that progress moves and a stop is noticed between
        // them. Without one a step may reach 1 GiB, which still fits a DWORD.
        const DWORD chunk =
            static_cast<DWORD>(std::min<size_t>(bytes.size() - done, control ? WorkStepBytes : size_t{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            fail();
        // A write that succeeds with no bytes would repeat this loop forever, so it is reported as
        // a full disk.
        if (written == 0)
            throw FileError(FileErrorText::DiskFull);
        done += written;
        if (control)
            control->Advance(written);
    }
}

// The file a path finally names, through links, when it exists.
std::wstring finalPath(const std::wstring& path)
{
    // An access of 0 asks for no reading or writing, only for the file's identity.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened too, which CheckSaveTarget relies
    // on to recognise one behind a link.
    Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    wchar_t buffer[32768];
    const DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer, 32768, FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the length it needs and no usable path, so a
    // large result falls back to the path as given, just as a failure does.
    if (length == 0 || length >= 32768)
        return path;
    return std::wstring(buffer, length);
}

std::wstring folderOf(const std::wstring& path)
{
    // Unlike FolderOf, this drops the separator and gives "." for a bare name, as GetTempFileNameW
    // needs a folder: "D:\work\a.bin" gives "D:\work".
    const auto cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? L"." : path.substr(0, cut);
}

void writeInPlace(const std::wstring& path, std::span<const uint8_t> bytes)
{
    // No truncation first: the old bytes are overwritten, the tail cut after.
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        fail();
    // No control is passed, so a stop cannot interrupt the overwrite halfway.
    writeAll(file.get(), bytes);
    // SetEndOfFile cuts at the file pointer, which now stands just after the new bytes: 60 bytes
    // written over a file of 100 drop the last 40.
    if (!::SetEndOfFile(file.get()) || !::FlushFileBuffers(file.get()))
        fail();
    if (!file.close())
        fail();
}

} // namespace

std::string TextForWindowsError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return FileErrorText::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return FileErrorText::InvalidName;
    case ERROR_TOO_MANY_OPEN_FILES: return FileErrorText::TooManyOpen;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return FileErrorText::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileErrorText::DiskFull;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return FileErrorText::OutOfMemory;
    default: return "I/O error " + std::to_string(code);
    }
}

namespace {

// Windows keeps times in 100-nanosecond steps.
int64_t nanoseconds(const FILETIME& time)
{
    return static_cast<int64_t>((uint64_t { time.dwHighDateTime } << 32) | time.dwLowDateTime) * 100;
}

FileStamp stampFrom(const FILETIME& modified, DWORD sizeHigh, DWORD sizeLow)
{
    // Device, Inode and Changed stay 0 here, so OtherContent can tell files apart only by
    // existence, size and modification time.
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Size = static_cast<int64_t>((uint64_t { sizeHigh } << 32) | sizeLow);
    stamp.Modified = nanoseconds(modified);
    return stamp;
}

} // namespace

FileStamp StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};
    // Asked about a link, this call would describe the link itself, so the path is resolved first.
    // A failure gives a stamp with Exists false.
    if (!::GetFileAttributesExW(finalPath(wide(path)).c_str(), GetFileExInfoStandard, &data))
        return {};
    return stampFrom(data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileBytes ReadWholeFile(const std::string& path, WorkControl* control)
{
    Handle file(::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        fail();
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        fail();
    // The largest size let through is 2147483647, which fits the signed 32-bit Size.
    if (size.QuadPart >= MaxFileSize)
        throw FileError(FileErrorText::TooLarge);

    FileBytes result;
    BY_HANDLE_FILE_INFORMATION information {};
    // A failure here leaves the stamp empty but does not fail the load.
    if (::GetFileInformationByHandle(file.get(), &information))
        result.Stamp = stampFrom(information.ftLastWriteTime, information.nFileSizeHigh, information.nFileSizeLow);
    const auto total = static_cast<size_t>(size.QuadPart);
    if (control)
        control->Total = static_cast<int64_t>(total);
    if (total > 0) {
        try {
            // The array is not zeroed: the loop below fills every byte or throws, and a throw
            // frees it.
            result.Data = std::make_unique_for_overwrite<uint8_t[]>(total);
        } catch (const std::bad_alloc&) {
            throw FileError(FileErrorText::OutOfMemory);
        }
        size_t done = 0;
        while (done < total) {
            CheckWork(control);
            DWORD read = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(total - done, WorkStepBytes));
            if (!::ReadFile(file.get(), result.Data.get() + done, chunk, &read, nullptr))
                fail();
            // A read that succeeds with no bytes means the end of the file, which became shorter
            // after its size was taken.
            if (read == 0)
                throw FileError(FileErrorText::ReadPastEnd);
            done += read;
            if (control)
                control->Advance(read);
        }
        result.Size = static_cast<int32_t>(total);
    }
    if (!file.close())
        fail();
    return result;
}

void CheckSaveTarget(const std::string& path)
{
    // A folder is no file to save into.
    const DWORD attributes = ::GetFileAttributesW(finalPath(wide(path)).c_str());
    // A name that does not exist yet passes, since a save may create it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileError(FileErrorText::AccessDenied);
}

FileStamp WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WorkControl* control)
{
    // Resolved first so that a link stays a link and the file it points to is the one replaced.
    const std::wstring target = finalPath(wide(path));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (control)
        control->Total = static_cast<int64_t>(bytes.size());

    wchar_t temp[MAX_PATH + 1] = {};
    // The new file is made in the target's own folder so that taking the name is a rename within
    // one volume. A unique number of 0 makes Windows pick an unused name and create the file,
    // which is why it is opened below with TRUNCATE_EXISTING.
    if (!::GetTempFileNameW(folderOf(target).c_str(), L"ras", 0, temp)) {
        const DWORD error = ::GetLastError();
        // The folder takes no new files, but the file itself may still be writable, so it is
        // overwritten directly. Any other error ends the save before the target is touched.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
            writeInPlace(target, bytes);
            return StampOf(path);
        }
        throw FileError(TextForWindowsError(error));
    }

    try {
        Handle file(::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            fail();
        // Only the new file is written here: a stop leaves the old one whole.
        writeAll(file.get(), bytes, control);
        // Flushed before the rename, so that the name does not pass to bytes that are still only
        // in the cache.
        if (!::FlushFileBuffers(file.get()))
            fail();
        // Must come before the replacement: the handle shares nothing, so while it is open the new
        // file could not be renamed.
        if (!file.close())
            fail();
        // ReplaceFile keeps the old file's attributes and permissions.
        const bool replaced = exists
            ? ::ReplaceFileW(target.c_str(), temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            : ::MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        // ReplaceFileW needs an existing target, so a new name goes through MoveFileExW; failure
        // of either ends up here.
        if (!replaced)
            fail();
    } catch (...) {
        ::DeleteFileW(temp);
        // Unwinding has already closed the handle, so the new file could be deleted. Both
        // FileError and WorkCancelled pass on to the caller.
        throw;
    }
    // ReplaceFile may keep the old file's identity and times, so the stamp
    // is the name's once the new bytes have it.
    return StampOf(path);
}

// Links are left unresolved here; WriteWholeFile and CheckSaveTarget follow them themselves
// through finalPath.
std::string LinkTarget(const std::string& path) { return path; }

bool WritableOnlyByPrivilege(const std::string&) { return false; }

// Saves here keep no copy of the old bytes, so none is ever left behind.
std::vector<LeftoverCopy> LeftoverCopiesOf(const std::string&) { return {}; }
void RestoreLeftoverCopy(const std::string&, const std::string&) {}
void DeleteLeftoverCopy(const std::string&) {}

} // namespace rastelo
