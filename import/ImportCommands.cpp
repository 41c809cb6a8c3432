// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommands.h"

#include "Dialogs.h"
#include "Geometry.h"
#include "PictureFile.h"
#include "PictureImport.h"
#include "SessionWindow.h"
#include "StatusLine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rastelo {

void ImportPictureFile(const ImportPlace& place)
{
    FileSession& session = place.Session;
    // Checked before the dialog opens, so that nobody picks a file for rows that cannot be
    // written.
    if (!session.Loaded() || !session.Editable())
        return;
    const std::string& fileName = session.OpenDialog1.FileName;
    const auto chosen = session.Window().Boxes().OpenFileName("PNG picture (*.png)|*.png|Any file (*.*)|*.*",
                                                               ExtractFileName(fileName) + ".png", FolderOf(fileName),
                                                               "Import picture");
    // A cancelled dialog gives no value and ends the command without a message.
    if (!chosen)
        return;
    // A file fault goes to the window's error box.
    ReadPictureIn(place, ReadPngFile(*chosen));
}

void PastePicture(const ImportPlace& place)
{
    FileSession& session = place.Session;
    if (!session.Loaded() || !session.Editable())
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Missing clipboard data, data without an image and an image that does not convert all end as
    // a null QImage, so one test below covers the three.
    const QImage picture = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (picture.isNull()) {
        session.Window().Boxes().ShowError("The clipboard holds no picture.");
        return;
    }
    ReadPictureIn(place, picture);
}

// ReadPicture only works out the changes. The buffer is written through Apply here, after the
// refusal has been ruled out, so a refused picture leaves the bytes and the history alone.
void ReadPictureIn(const ImportPlace& place, const QImage& picture)
{
    FileSession& session = place.Session;
    SessionWindow& window = session.Window();
    const ViewFlags flags = window.Flags();
    const int32_t size = session.Doc.BufferSize;
    // The picture's top row goes to the first selected row: so many rows
    // below the selected column's top row.
    int32_t rowsDown = 0;
    if (place.Selected) {
        // The offset of row 0 on screen in the selected column; the distance from it to the first
        // selected row is the number of rows to go down. With Descend the offsets fall down the
        // screen, so the first selected row is the block's High: top 500 and High 480 give 20. The
        // subtraction is done in 64 bits so that it cannot overflow.
        const int32_t top = ByteOffsetAt(session.View, flags.Descend, size, session.View.SelectedColumn, 0);
        rowsDown = flags.Descend ? ReduceOffset(int64_t{top} - place.Selected->High, size)
                                 : ReduceOffset(int64_t{place.Selected->Low} - top, size);
    }
    const PictureRead read =
        ReadPicture(picture, {session.Doc, session.View, flags, place.Colours, &place.InColour, rowsDown});
    if (!read.Refusal.empty()) {
        window.Boxes().ShowError(read.Refusal);
        return;
    }
    // A picture equal to the bytes already there adds no step, but the note below still tells the
    // rows read and 0 bytes changed.
    if (!read.Changes.empty())
        session.Apply(read.Changes);
    window.StatusBarLine().SetNote(QString::fromStdString(PictureReadText(read, place.InColour.Any())));
    if (window.GridShown())
        window.RepaintDirect();
}

} // namespace rastelo
