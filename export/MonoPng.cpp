// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonoPng.h"

#include "FileError.h"
#include "FileIo.h"
#include "Geometry.h"

#include <QSaveFile>
#include <QFile>

#include <array>
#include <cerrno>
#include <zlib.h>

namespace rastelo {

namespace {

// Turns a document's bits into a two-colour PNG without holding the whole picture in memory.
// EncodeBitsPng gathers one byte per drawn column for each pixel row and passes the row to
// MonoPngEncoder, which deflates it into a fixed buffer and sends each full buffer to the sink as
// an IDAT chunk. WriteBitsPng supplies a sink that writes into a QSaveFile, committed at the end.
// The encoder needs its calls in order: construction sends the signature, IHDR and PLTE, then
// comes Row once for each row of the declared height, then Finish once.
constexpr size_t PieceSize = size_t{256} << 10; // the data of one IDAT chunk at most


void bigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

struct MonoPngEncoder::Stream {
    // Zeroed because deflateInit reads zalloc, zfree and opaque: null makes zlib use its own
    // allocator.
    z_stream z{};
};

MonoPngEncoder::MonoPngEncoder(int32_t width, int32_t height, uint32_t colour0, uint32_t colour1, PngSink sink)
    : sink_(std::move(sink)), stream_(new Stream), row_(static_cast<size_t>((width + 7) / 8) + 1, 0), out_(PieceSize)
{
    if (deflateInit(&stream_->z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        // The destructor does not run when the constructor throws, so the stream is freed here.
        delete stream_;
        throw FileError(FileErrorText::OutOfMemory);
    }
    // deflateInto works out its write position from avail_out, so the buffer must count as empty
    // before the first row.
    stream_->z.avail_out = static_cast<uInt>(PieceSize);
    static constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    sink_(signature);
    std::vector<uint8_t> header;
    bigEndian(header, static_cast<uint32_t>(width));
    bigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {1, 3, 0, 0, 0}); // 1 bit a pixel, palette, no interlace
    chunk("IHDR", header);
    std::vector<uint8_t> palette;
    for (const uint32_t colour : {colour0, colour1})
        palette.insert(palette.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                       static_cast<uint8_t>(colour)});
    chunk("PLTE", palette);
}

MonoPngEncoder::~MonoPngEncoder()
{
    deflateEnd(&stream_->z);
    delete stream_;
}

// The length field counts the data alone; the CRC covers the type and the data, but not the
// length.
void MonoPngEncoder::chunk(const char* type, std::span<const uint8_t> data)
{
    std::vector<uint8_t> head;
    bigEndian(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    sink_(head);
    if (!data.empty())
        sink_(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (!data.empty()) // zlib takes no data as a request for the initial value
        crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<uint8_t> tail;
    bigEndian(tail, static_cast<uint32_t>(crc));
    sink_(tail);
}

// Without finish this returns once the buffer has room left, which means deflate has taken all its
// input; with finish it goes on until Z_STREAM_END.
void MonoPngEncoder::deflateInto(bool finish)
{
    z_stream& z = stream_->z;
    for (;;) {
        // With 262044 of the 262144 bytes free, output continues at offset 100.
        z.next_out = out_.data() + (PieceSize - z.avail_out);
        const int result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR)
            throw FileError(FileErrorText::OutOfMemory);
        // A full piece is one IDAT chunk.
        if (z.avail_out == 0) {
            chunk("IDAT", out_);
            // deflate may still hold output when the buffer fills, so it runs again even with no
            // input left. A Z_BUF_ERROR from that call only means there was nothing to do.
            z.avail_out = static_cast<uInt>(PieceSize);
            continue;
        }
        if (!finish || result == Z_STREAM_END)
            return;
    }
}

void MonoPngEncoder::Row(std::span<const uint8_t> pixels)
{
    z_stream& z = stream_->z;
    row_[0] = 0; // filter type: none
    // Takes exactly row_.size() - 1 bytes, so the span must hold at least that many: 2 for a width
    // of 9.
    std::copy(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(row_.size() - 1), row_.begin() + 1);
    z.next_in = row_.data();
    z.avail_in = static_cast<uInt>(row_.size());
    while (z.avail_in > 0)
        deflateInto(false);
}

void MonoPngEncoder::Finish()
{
    z_stream& z = stream_->z;
    z.next_in = nullptr;
    z.avail_in = 0;
    deflateInto(true);
    // Zero when the stream ended just as a piece filled up; no empty IDAT is sent then.
    const size_t left = PieceSize - z.avail_out;
    if (left > 0)
        chunk("IDAT", std::span<const uint8_t>(out_.data(), left));
    chunk("IEND", {});
}

void EncodeBitsPng(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows,
                   const PngSink& sink, WorkControl* control)
{
    // Rows between two looks at the control.
    constexpr int32_t RowsAStep = 1 << 16;
    if (control)
        control->Total = std::max(rows, 1);
    // Invert swaps the palette and leaves the bits alone. The height is at least 1, as PNG allows
    // no zero height; an empty document gives one row of zero bits.
    const uint32_t white = 0xFFFFFF, black = 0x000000;
    MonoPngEncoder png(PixelFormat::CellsWide(view.ByteWidth), std::max(rows, 1), flags.Invert ? black : white,
                       flags.Invert ? white : black, sink);
    // Each drawn column walks the file from its top row, round its ends.
    struct Walk {
        int64_t Offset;
        int32_t Column;
    };
    const PixelFormat format = PixelFormatOf(flags);
    std::vector<Walk> walks;
    for (int32_t s = 0; s < view.ByteWidth; ++s) {
        // s is the place on screen, c the data column drawn there; they may differ under Mirror.
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        walks.push_back({doc.BufferSize ? ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0) : 0, c});
    }
    const int64_t step = flags.Descend ? -1 : 1;
    std::vector<uint8_t> row(static_cast<size_t>(view.ByteWidth), 0);
    for (int32_t y = 0; y < std::max(rows, 1); ++y) {
        if (control && y % RowsAStep == 0) {
            control->Check();
            // Rows are counted a step late: y = 65536 adds the 65536 rows before it, and y = 0
            // adds none.
            control->Advance(y == 0 ? 0 : RowsAStep);
        }
        for (size_t s = 0; s < walks.size() && doc.BufferSize != 0; ++s) {
            Walk& walk = walks[s];
            const uint8_t byte = doc.Buffer[static_cast<size_t>(walk.Offset)];
            row[s] = format.LeftmostFirst(byte, walk.Column);
            // In a document of 10 bytes, offset 9 is followed by 0 going up, and 0 by 9 in
            // Descend.
            walk.Offset += step;
            if (walk.Offset == doc.BufferSize)
                walk.Offset = 0;
            else if (walk.Offset < 0)
                walk.Offset = doc.BufferSize - 1;
        }
        png.Row(row);
    }
    png.Finish();
}

void WriteBitsPng(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows,
                  const std::string& path, WorkControl* control)
{
    // A new file beside the old one, renamed over it once whole.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    auto failed = [&] {
        // Read first, since cancelWriting() may change errno.
        const int err = errno;
        file.cancelWriting();
#ifdef _WIN32
        (void)err;
        return FileError(FileErrorText::AccessDenied);
#else
        return FileError(err == ENOSPC || err == EDQUOT ? FileErrorText::DiskFull : TextForErrno(err, path));
#endif
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    EncodeBitsPng(doc, view, flags, rows, [&](std::span<const uint8_t> bytes) {
        // A short write throws out through EncodeBitsPng, so encoding stops at the first failure
        // and commit() is not reached.
        if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
            != static_cast<qint64>(bytes.size()))
            throw failed();
    }, control);
    // The last moment a stop leaves no picture; QSaveFile drops its new
    // file when it goes uncommitted.
    CheckWork(control);
    // A failed flush inside commit() has been seen to put an empty file in
    // place: the bytes are flushed and checked first.
    if (!file.flush() || !file.commit())
        throw failed();
}

} // namespace rastelo
