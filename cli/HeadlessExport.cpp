// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessExport.h"

#include "Document.h"
#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "Format.h"
#include "MarginFont.h"
#include "MonoPng.h"
#include "Pictures.h"
#include "TilePicture.h"
#include "TileRows.h"

#include <algorithm>
#include <sys/stat.h>

namespace rastelo {

namespace {

// The most pixels a picture as shown may have: 256 MiB of them.
constexpr int64_t MaxShownBytes = int64_t{256} << 20;

// False for a path that does not exist as well as for a plain file, so true is the only answer
// that tells the caller something certain.
bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What is wrong with the picture's path, after writing it failed with `text`.
std::string whyNotWritten(const std::string& output, const std::string& text)
{
    // Asked first, because the folder that holds it exists too, and the checks below would pass
    // and leave only the general text.
    if (isFolder(output))
        return "is a folder; give the name of the picture to write";
    // A bare name such as "a.png" has no folder part and means the current folder; stat could not
    // look up an empty path.
    std::string folder = FolderOf(output).empty() ? std::string(".") : FolderOf(output);
    // With its last slash kept, a plain file used as a folder would fail stat on POSIX systems and
    // be called missing instead of a file. The length test keeps the root "/" whole.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return "the folder " + folder + " does not exist";
    if (!S_ISDIR(st.st_mode))
        return folder + " is a file, not a folder";
    return ErrorBoxText(text);
}

} // namespace

std::string WhyNotOpened(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
#ifdef _WIN32
        return ErrorBoxText(FileErrorText::NotFound);
#else
        // errno still holds stat's own failure here, as no other call has come between.
        return ErrorBoxText(TextForErrno(errno, file));
#endif
    }
    // An empty answer means only that something other than a folder is there; whether it can be
    // read shows when it is loaded.
    return S_ISDIR(st.st_mode) ? "is a folder, not a file" : "";
}

std::string HeadlessView(const Document& doc, const ViewRequest& asked, const std::string& file, ViewSettings& view,
                         ViewFlags& flags)
{
    // On a refusal `view` and `flags` are left untouched, so a caller must not use them unless the
    // returned text is empty.
    const BuiltView built = BuildView(asked, doc.BufferSize);
    if (built.BeyondEnd)
        return "--offsets: " + FormatAddress(doc.AddressFormat, *built.BeyondEnd) + " lies beyond the end of " + file;
    view = built.View.Settings();
    flags = built.View.Flags();
    return {};
}

int ReadHeadless(const std::string& file, const ViewRequest& asked, const std::string& emptyWhy, Document& doc,
                 ViewSettings& view, ViewFlags& flags, std::string& error)
{
    try {
        // Asked ahead of Load so that a folder is named as one. A file that passes can still fail
        // to load, which the catch below reports with the same exit code.
        if (const std::string why = WhyNotOpened(file); !why.empty()) {
            error = file + ": " + why;
            return 1;
        }
        doc.Load(file);
    } catch (const FileError& e) {
        error = file + ": " + ErrorBoxText(e.what());
        return 1;
    }
    // Refused before the view is built, so that the view and the drawing after it have at least
    // one byte to work on.
    if (doc.BufferSize == 0) {
        error = file + ": the file is empty; " + emptyWhy;
        return 1;
    }
    if (std::string why = HeadlessView(doc, asked, file, view, flags); !why.empty()) {
        error = std::move(why);
        return 2;
    }
    return 0;
}

int RunHeadlessExport(const std::string& file, const ExportRequest& request, std::string& error)
{
    try {
        Document doc;
        ViewSettings view;
        ViewFlags flags;
        if (const int failed = ReadHeadless(file, request.View, "there is nothing to draw", doc, view, flags, error))
            return failed;
        // The whole file: a row a byte, or every row of pixels of its tiles.
        const int32_t rows = request.Rows.value_or(ScrollUnits(view, doc.BufferSize));
        // There are three ways to draw: tiles as bare pixels, the grid as the window shows it, and
        // plain bits, for which `picture` stays null and is not used.
        const bool tilePixels = request.Bits && !ShowsBits(view);
        QImage picture;
        if (tilePixels) {
            // Each pixel counts as one byte, multiplied in 64 bits. With tiles 8 wide and 4
            // across, a row is 32 pixels, so 8,388,608 rows still pass and one more is refused.
            if (int64_t{rows} * view.Form.Width * view.ByteWidth > MaxShownBytes) {
                error = "too many rows of pixels for one picture; use fewer --rows";
                return 2;
            }
            picture = TilePixelsPicture(doc, view, flags, rows);
        } else if (!request.Bits) {
            const int width = ShownWidth(view, doc.MarginWidth);
            // Four bytes a pixel: at a width of 640 and a row height of 16, a row takes 40,960
            // bytes, so 6,553 rows pass and 6,554 do not. Passing also keeps the height computed
            // below, rows times row height, small enough for an int.
            if (int64_t{rows} * view.RowHeight * width * 4 > MaxShownBytes) {
                error = "too many rows to draw as the window shows them; use --bits, or fewer --rows";
                return 2;
            }
            picture = ShownPicture(doc, view, flags, SystemColours{}, MarginFont(), width, rows * view.RowHeight,
                                   &request.Colours);
        }
        // A try of its own, so that a failed write is reported against the picture's path; the
        // outer catch names the input file.
        try {
            // The bits are written as they are made, a row at a time, so
            // that a picture of any height takes no more memory than a row.
            if (request.Bits && !tilePixels)
                WriteBitsPng(doc, view, flags, rows, request.Output);
            else
                WritePng(picture, request.Output);
        } catch (const FileError& e) {
            error = request.Output + ": " + whyNotWritten(request.Output, e.what());
            return 1;
        }
        return 0;
    } catch (const FileError& e) {
        error = file + ": " + ErrorBoxText(e.what());
        return 1;
    }
}

} // namespace rastelo
