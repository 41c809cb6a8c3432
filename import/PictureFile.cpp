// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include "FileError.h"
#include "FileIo.h"

#include <QBuffer>
#include <QImageReader>

namespace rastelo {

QImage ReadPngFile(const std::string& path)
{
    const FileBytes bytes = ReadWholeFile(path);
    const QByteArray encoded = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.Data.get()), bytes.Size);
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    // The bytes say what the file is, not its name.
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || reader.format() != "png")
        throw NotAPicture(ExtractFileName(path) + " is not a PNG picture");
    QImage picture = reader.read();
    if (picture.isNull())
        throw FileError(ExtractFileName(path) + ": " + reader.errorString().toStdString());
    return picture;
}

} // namespace rastelo
