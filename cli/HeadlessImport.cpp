// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessImport.h"

#include "ErrorText.h"
#include "FileError.h"
#include "HeadlessExport.h"
#include "PictureFile.h"
#include "PictureImport.h"

namespace rastelo {

// Puts a PNG's contents into a file's bytes, in steps that each stop with an exit code and a line
// in `error`. The file and its view come first, since ReadPicture needs both to turn the picture
// into a list of changes. The changes are made to the loaded copy, and only the save at the end
// writes to the disk.
int RunHeadlessImport(const std::string& file, const std::string& picture, const ExportRequest& request,
                      std::string& error)
{
    Document doc;
    ViewSettings view;
    ViewFlags flags;
    if (const int failed = ReadHeadless(file, request.View, "there is nothing to read the picture into", doc, view, flags,
                                        error))
        return failed;
    QImage image;
    try {
        if (const std::string why = WhyNotOpened(picture); !why.empty()) {
            error = picture + ": " + why;
            return 1;
        }
        image = ReadPngFile(picture);
    } catch (const NotAPicture&) {
        error = picture + ": is not a PNG picture";
        return 1;
    } catch (const FileError& e) {
        error = picture + ": " + ErrorBoxText(e.what());
        return 1;
    }
    const PictureRead read = ReadPicture(image, {doc, view, flags, SystemColours{}, &request.Colours});
    // Tested before the changes, because a refusal that came with an empty list would otherwise
    // count as success.
    if (!read.Refusal.empty()) {
        error = picture + ": " + read.Refusal;
        return 1;
    }
    if (read.Changes.empty())
        return 0;
    ApplyChanges(doc.Bytes(), read.Changes, false);
    try {
        doc.Save(file);
    } catch (const FileError& e) {
        error = file + ": " + ErrorBoxText(e.what());
        return 1;
    }
    return 0;
}

} // namespace rastelo
