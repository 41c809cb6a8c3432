// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessExport.h"

#include "Document.h"
#include "ErrorText.h"
#include "FileError.h"
#include "FileIo.h"
#include "Format.h"
#include "MarginFont.h"
#include "Pictures.h"

#include <algorithm>

namespace rastelo {

namespace {

// The most pixels a picture as shown may have: 256 MiB of them.
constexpr int64_t MaxShownBytes = int64_t{256} << 20;

} // namespace

int RunHeadlessExport(const std::string& file, const ExportRequest& request, std::string& error)
{
    try {
        if (!FileExists(file))
            throw FileError(FileErrorText::NotFound);
        Document doc;
        doc.Load(file);
        if (doc.BufferSize == 0) {
            error = file + ": the file is empty; there is nothing to draw";
            return 1;
        }
        ViewSettings view;
        view.ByteWidth = request.Width;
        view.CellWidth = request.Stretch ? 24 : 12;
        for (size_t c = 0; c < request.TopOffsets.size(); ++c) {
            const int32_t top = request.TopOffsets[c];
            if (top >= doc.BufferSize) {
                error = "--offsets: " + FormatAddress(doc.AddressFormat, top) + " lies beyond the end of " + file;
                return 2;
            }
            view.ColumnOffsets[c] = request.Descend ? doc.BufferSize - 1 - top : top;
        }
        const ViewFlags flags{request.Stretch, request.Descend, request.Invert, request.Mirror, request.Playfield, false};
        const int32_t rows = request.Rows.value_or(doc.BufferSize);
        QImage picture;
        if (request.Bits) {
            picture = BitsPicture(doc, view, flags, rows);
        } else {
            const int width = ShownWidth(view, doc.MarginWidth);
            if (int64_t{rows} * view.RowHeight * width * 4 > MaxShownBytes) {
                error = "too many rows to draw as the window shows them; use --bits, or fewer --rows";
                return 2;
            }
            picture = ShownPicture(doc, view, flags, SystemColours{}, MarginFont(), width, rows * view.RowHeight);
        }
        WritePng(picture, request.Output);
        return 0;
    } catch (const FileError& e) {
        error = file + ": " + ErrorBoxText(e.what());
        return 1;
    }
}

} // namespace rastelo
