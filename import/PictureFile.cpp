// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFile.h"

#include "FileIo.h"

#include <QBuffer>
#include <QImageReader>

#include <array>
#include <cstring>
#include <optional>
#include <vector>
#include <zlib.h>

namespace rastelo {

namespace {

// The most a picture of one bit a pixel may take: the bits of a 128 MiB file.
constexpr uint64_t MaxPictureBytes = uint64_t{512} << 20;

constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Needs four readable bytes at `p`. The first three are widened before the shift, since a top byte
// of 0x80 or more would not fit a shifted int.
uint32_t bigEndian(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// One row of (width + 7) / 8 bytes unfiltered against the row above; a
// pixel of one bit is one byte apart from its neighbour for the filters.
void unfilter(uint8_t type, std::span<uint8_t> row, std::span<const uint8_t> above)
{
    // Works in place from left to right, so row[i - 1] is already the finished byte when it is
    // used: type 1 turns 5, 3 into 5, 8. `above` must be the unfiltered row before and at least as
    // long as `row`.
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i > 0 ? row[i - 1] : 0, b = above[i], c = i > 0 ? above[i - 1] : 0;
        int add = 0;
        switch (type) {
        case 1:
            add = a;
            break;
        case 2:
            add = b;
            break;
        case 3:
            add = (a + b) / 2;
            break;
        case 4: {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Takes whichever of left, above and upper left lies nearest to a + b - c; a tie goes
            // to left, then above. For a = 10, b = 20, c = 15 the guess is 15, so c is added.
            add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
        }
        default:
            break;
        }
        // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
        row[i] = static_cast<uint8_t>(row[i] + add);
    }
}

// A PNG of one bit a pixel, grey or with a palette and not interlaced, read
// a row at a time; nothing for any other kind.
std::optional<QImage> decodeOneBit(std::span<const uint8_t> bytes, const std::string& name)
{
    const auto broken = [&] { return FileError(name + " is a damaged PNG picture"); };
    size_t at = sizeof Signature;
    QImage picture;
    std::vector<uint8_t> row, above;
    // How much of `row` is inflated so far. It outlives a single IDAT piece because a row may
    // begin in one and end in the next.
    size_t filled = 0;
    int32_t y = 0, height = 0;
    std::array<QRgb, 2> colours{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    bool grey = false, ended = false;
    z_stream z{};
    // Ends the zlib stream however the function is left, by return or by throw. Open stays false
    // until inflateInit has succeeded, as inflateEnd needs a stream that was set up.
    struct Inflating {
        z_stream& Z;
        bool Open = false;
        ~Inflating()
        {
            if (Open)
                inflateEnd(&Z);
        }
    } inflating{z};
    // A chunk is its length, type, data and checksum: 12 bytes beside the data, which must be
    // there before the length is read.
    while (at + 12 <= bytes.size() && !ended) {
        const uint32_t length = bigEndian(&bytes[at]);
        // Subtracting from the size avoids a sum that could wrap, and the loop's condition keeps
        // the subtraction from going below zero.
        if (length > bytes.size() - at - 12)
            throw broken();
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = &bytes[at + 8];
        // Moved on before the chunk is handled, so that an unknown chunk is skipped by matching no
        // branch.
        at += 12 + length;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length < 13)
                throw broken();
            const uint32_t width = bigEndian(data), rows = bigEndian(data + 4);
            // Bit depth, colour type and interlacing are looked at before the size, so that a
            // picture of another kind goes on to Qt's reader and is not refused by the limits
            // below.
            if (data[8] != 1 || (data[9] != 0 && data[9] != 3) || data[12] != 0)
                return std::nullopt;
            // The bounds keep the rounding of the width from overflowing and let both numbers go
            // into a signed int. A picture 8 pixels wide takes 4 bytes a line, so the limit that
            // follows allows it 134217728 rows.
            if (width == 0 || rows == 0 || width > (1u << 24) || rows > uint32_t{INT32_MAX})
                throw broken();
            // Rows a byte of the biggest file, in lines of 32-bit words.
            if (uint64_t{(width + 31) / 32 * 4} * rows > MaxPictureBytes)
                throw FileError(name + " is too big a picture: over " + std::to_string(MaxPictureBytes >> 20)
                                + " MiB of pixels");
            grey = data[9] == 0;
            height = static_cast<int32_t>(rows);
            picture = QImage(static_cast<int>(width), height, QImage::Format_Mono);
            if (picture.isNull())
                throw FileError(FileErrorText::OutOfMemory);
            // One byte more than the pixels, for the filter type that leads each row: a width of
            // 10 gives 3 bytes. `above` starts as zeros because the first row is filtered against
            // a row of zeros.
            row.assign((width + 7) / 8 + 1, 0);
            above.assign(row.size() - 1, 0);
            if (inflateInit(&z) != Z_OK)
                throw FileError(FileErrorText::OutOfMemory);
            inflating.Open = true;
        } else if (picture.isNull()) {
            throw broken(); // IHDR comes first
        } else if (std::memcmp(type, "PLTE", 4) == 0 && !grey) {
            // Only two entries can be used by one-bit pixels. The bound keeps a short palette from
            // being read past its end; an entry it lacks keeps its black or white.
            for (uint32_t i = 0; i < 2 && 3 * i + 2 < length; ++i)
                colours[i] = qRgb(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // A transparent pixel value: one grey level, or each palette entry's alpha.
            for (uint32_t i = 0; i < 2; ++i)
                if (grey ? length >= 2 && (data[1] & 1) == i : i < length && data[i] < 128)
                    colours[i] &= 0x00FFFFFF;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            z.next_in = const_cast<Bytef*>(data);
            z.avail_in = length;
            // Inflate is given room for the rest of one row only, so it stops at the row's end and
            // the row can be unfiltered before the next overwrites it.
            while (y < height) {
                z.next_out = row.data() + filled;
                z.avail_out = static_cast<uInt>(row.size() - filled);
                const uInt inBefore = z.avail_in;
                const int result = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible without more input or room,
                // so it is no damage.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    throw broken();
                const bool moved = z.avail_in != inBefore || row.size() - z.avail_out != filled;
                filled = row.size() - z.avail_out;
                if (filled == row.size()) {
                    const std::span<uint8_t> pixels(row.data() + 1, row.size() - 1);
                    unfilter(row[0], pixels, above);
                    // QImage's Format_Mono, like PNG, keeps the leftmost pixel in the top bit, so
                    // the bytes go over unchanged. Only the pixels' bytes are copied, not the
                    // line's padding.
                    std::memcpy(picture.scanLine(y), pixels.data(), pixels.size());
                    std::copy(pixels.begin(), pixels.end(), above.begin());
                    ++y;
                    filled = 0;
                    continue; // inflate may hold more of this piece's output
                }
                // The rest comes with the next piece.
                if (result == Z_STREAM_END || z.avail_in == 0 || !moved)
                    break;
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
    }
    // A file that ends without IEND still passes if every row was filled; too few rows is damage.
    if (picture.isNull() || y < height)
        throw broken();
    picture.setColorTable({colours[0], colours[1]});
    return picture;
}

} // namespace

QImage DecodePng(std::span<const uint8_t> bytes, const std::string& name)
{
    if (bytes.size() < sizeof Signature || std::memcmp(bytes.data(), Signature, sizeof Signature) != 0)
        throw NotAPicture(name + " is not a PNG picture");
    if (std::optional<QImage> picture = decodeOneBit(bytes, name))
        return *picture;
    // The array refers to the caller's bytes without copying them, so they must stay until the
    // reader is done, which is within this call.
    const QByteArray encoded =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage picture = reader.read();
    if (picture.isNull())
        throw FileError(name + ": " + reader.errorString().toStdString());
    return picture;
}

QImage ReadPngFile(const std::string& path)
{
    // Holds the file's bytes while DecodePng reads them through a span.
    const FileBytes bytes = ReadWholeFile(path);
    return DecodePng({bytes.Data.get(), static_cast<size_t>(bytes.Size)}, ExtractFileName(path));
}

} // namespace rastelo
