// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read into the rows: the inverse of every picture the export
// writes, for every combination of the view's options, in black and white
// and in colour; and the pictures refused, with nothing changed.
#include "DocumentHelpers.h"
#include "Geometry.h"
#include "MarginFont.h"
#include "MonoPng.h"
#include "Palette.h"
#include "PictureFile.h"
#include "PictureImport.h"
#include "Pictures.h"
#include "Zoom.h"
#include "ZoomSetting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include <string>
#include <vector>
#include <zlib.h>

namespace rastelo::test {
namespace {

constexpr int32_t FileSize = 80;
constexpr int32_t Rows = 9;

// The picture through a PNG and back, as a file or the clipboard brings it.
QImage ThroughPng(const QImage& picture)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture);
    return QImage::fromData(encoded, "png");
}

QImage BitsOnlyPng(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows)
{
    QByteArray encoded;
    EncodeBitsPng(doc, view, flags, rows, [&](std::span<const uint8_t> bytes) {
        encoded.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    });
    return QImage::fromData(encoded, "png");
}

// Every pixel `times` times as wide and high, as a paint program scales.
QImage Scaled(const QImage& picture, int times)
{
    return picture.scaled(picture.width() * times, picture.height() * times, Qt::IgnoreAspectRatio,
                          Qt::FastTransformation);
}

// A file of FileSize bytes, loaded, and its twin of zeros the picture is
// read into.
struct Files {
    TempDir Dir;
    Document Source, Target;

    explicit Files(const std::vector<uint8_t>& bytes)
    {
        Source.Load(Dir.Write("source.bin", bytes));
        Target.Load(Dir.Write("target.bin", std::vector<uint8_t>(bytes.size(), 0)));
    }
    // The target after the picture's changes.
    std::vector<uint8_t> After(const PictureRead& read)
    {
        std::vector<uint8_t> bytes(Target.Bytes().begin(), Target.Bytes().end());
        ApplyChanges(bytes, read.Changes, false);
        return bytes;
    }
    // The source's bytes where the view shows them, zero elsewhere.
    std::vector<uint8_t> Shown(const ViewSettings& view, bool descend, const std::vector<int32_t>& columns)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(Source.BufferSize), 0);
        for (const int32_t c : columns)
            for (int32_t r = 0; r < Rows; ++r) {
                const auto offset = static_cast<size_t>(ByteOffsetAt(view, descend, Source.BufferSize, c, r));
                bytes[offset] = Source.Buffer[offset];
            }
        return bytes;
    }
};

std::vector<uint8_t> Pattern()
{
    std::vector<uint8_t> bytes(FileSize);
    uint32_t x = 12345;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    bytes[3] = 0x00; // a row of nothing but clear bits, and one of set bits
    bytes[4] = 0xFF;
    return bytes;
}

ViewSettings ViewOf(int32_t width, const ViewFlags& flags, int32_t zoom)
{
    ViewSettings view;
    view.ByteWidth = width;
    ApplyZoom(view, zoom, flags.Stretch);
    // Columns apart from each other; the selected one not the lead, so
    // that its frame is in the picture.
    for (int32_t c = 0; c < MaxColumns; ++c)
        view.ColumnOffsets[static_cast<size_t>(c)] = c * 12 + 1;
    view.SelectedColumn = width - 1;
    return view;
}

std::string FlagsText(const ViewFlags& f)
{
    return std::string(f.Stretch ? " stretch" : "") + (f.Descend ? " descend" : "") + (f.Invert ? " invert" : "")
        + (f.Mirror ? " mirror" : "") + (f.Playfield ? " playfield" : "");
}

enum class Form { ShownZoom1, ShownZoom3, BitsOnly, BitsOnlyScaled };

// Export, then import into a file of zeros: the bytes shown come back, and
// nothing else is written.
TEST(ImportRoundTrip, EveryViewAndFormGivesBackTheBytesShown)
{
    Files files(Pattern());
    int cases = 0;
    for (int options = 0; options < 32; ++options) {
        const ViewFlags flags{(options & 1) != 0, (options & 2) != 0, (options & 4) != 0, (options & 8) != 0,
                              (options & 16) != 0, false};
        for (const int32_t width : {1, 2, 5, 6})
            for (const Form form : {Form::ShownZoom1, Form::ShownZoom3, Form::BitsOnly, Form::BitsOnlyScaled}) {
                const int32_t zoom = form == Form::ShownZoom3 ? 3 : 1;
                const ViewSettings view = ViewOf(width, flags, zoom);
                SCOPED_TRACE("width " + std::to_string(width) + FlagsText(flags) + " form "
                             + std::to_string(static_cast<int>(form)));
                QImage picture;
                if (form == Form::ShownZoom1 || form == Form::ShownZoom3)
                    picture = ThroughPng(ShownPicture(files.Source, view, flags, SystemColours{},
                                                      ZoomedFont(MarginFont(), zoom),
                                                      ShownWidth(view, files.Source.MarginWidth),
                                                      Rows * view.RowHeight));
                else
                    picture = BitsOnlyPng(files.Source, view, flags, Rows);
                if (form == Form::BitsOnlyScaled)
                    picture = Scaled(picture, 3);
                ASSERT_FALSE(picture.isNull());
                // The picture is read against the view at zoom 1: a picture
                // at another zoom is told by its width.
                const ViewSettings actual = ViewOf(width, flags, 1);
                const PictureRead read = ReadPicture(picture, {files.Target, actual, flags, SystemColours{}});
                ASSERT_EQ(read.Refusal, "");
                EXPECT_EQ(read.Layout.Rows, Rows);
                EXPECT_EQ(read.Layout.Shown, form == Form::ShownZoom1 || form == Form::ShownZoom3);
                std::vector<int32_t> columns;
                for (int32_t c = 0; c < width; ++c)
                    columns.push_back(c);
                EXPECT_EQ(files.After(read), files.Shown(actual, flags.Descend, columns));
                ++cases;
            }
    }
    EXPECT_EQ(cases, 32 * 4 * 4);
}

// The palette's colours, each under its lowest value.
std::vector<uint8_t> Canonical(Palette palette)
{
    std::vector<uint8_t> values;
    for (int v = 0; v < 256; v += 2) {
        bool seen = false;
        for (const uint8_t w : values)
            seen = seen || ConsoleColour(palette, w) == ConsoleColour(palette, static_cast<uint8_t>(v));
        if (!seen)
            values.push_back(static_cast<uint8_t>(v));
    }
    return values;
}

int32_t Luma(Colour c)
{
    return (299 * int32_t(c >> 16) + 587 * int32_t((c >> 8) & 0xFF) + 114 * int32_t(c & 0xFF)) / 1000;
}

struct ColourCase {
    const char* Name;
    const char* Columns; // as the command line and the settings write them
    int32_t Width;
    std::vector<int32_t> Written; // the data columns the picture writes
};

// Export in colour, then import into a file of zeros: the bits and the
// colour bytes come back. The colours are chosen so that the picture says
// them: a colour byte of the palette's lowest value for its colour, set
// bits darker than clear ones where both colours are read, and none of them
// black or white where the other is.
TEST(ImportRoundTrip, ColoursComeBackIntoTheirColumns)
{
    const ColourCase cases[] = {
        {"set bits from an undrawn column", "bits=1:4", 1, {0, 3}},
        {"clear bits from a drawn column", "bits=1:-:2", 2, {0, 1}},
        {"both from columns, one fixed", "colours=3;bits=1:5:6,2:$1E:4", 3, {0, 1, 2, 3, 4, 5}},
        {"a column as colours", "colours=1,2", 2, {0, 1}},
    };
    for (const Palette palette : {Palette::Ntsc, Palette::Pal, Palette::Secam}) {
        const std::vector<uint8_t> values = Canonical(palette);
        for (const ColourCase& c : cases)
            for (int options = 0; options < 16; ++options) {
                const ViewFlags flags{(options & 1) != 0, (options & 2) != 0, (options & 4) != 0, (options & 8) != 0,
                                      false, false};
                SCOPED_TRACE(std::string(c.Name) + " palette " + PaletteName(palette) + FlagsText(flags));
                Colouring colouring;
                colouring.Standard = palette;
                std::string why;
                ASSERT_TRUE(ReadColumnColours(c.Columns, colouring.Columns, why)) << why;
                const ViewSettings view = ViewOf(c.Width, flags, 1);
                // Bits with a set and a clear cell in every row; colours by row.
                std::vector<uint8_t> bytes = Pattern();
                for (int32_t r = 0; r < Rows; ++r) {
                    auto at = [&](int32_t column) {
                        return static_cast<size_t>(ByteOffsetAt(view, flags.Descend, FileSize, column, r));
                    };
                    std::vector<uint8_t> dark, light;
                    for (const uint8_t v : values) {
                        const Colour colour = ConsoleColour(palette, v);
                        // None near black, white or the fixed $1E, which the picture holds too.
                        bool near = false;
                        for (const Colour other : {Colour{0}, Colour{0xFFFFFF}, ConsoleColour(palette, 0x1E)}) {
                            const int32_t dr = int32_t(colour >> 16) - int32_t(other >> 16);
                            const int32_t dg = int32_t((colour >> 8) & 0xFF) - int32_t((other >> 8) & 0xFF);
                            const int32_t db = int32_t(colour & 0xFF) - int32_t(other & 0xFF);
                            near = near || dr * dr + dg * dg + db * db <= 3 * MaxColourDistance * MaxColourDistance;
                        }
                        if (!near)
                            (Luma(colour) < 100 ? dark : light).push_back(v);
                    }
                    ASSERT_FALSE(dark.empty());
                    ASSERT_FALSE(light.empty());
                    for (int32_t column = 0; column < c.Width; ++column)
                        bytes[at(column)] = colouring.Columns[static_cast<size_t>(column)].AsColours
                                              ? values[static_cast<size_t>(r * 5 + column) % values.size()]
                                              : static_cast<uint8_t>((bytes[at(column)] | 0x81) & 0xBD);
                    for (int32_t column = 0; column < c.Width; ++column) {
                        const ColumnColours& cc = colouring.Columns[static_cast<size_t>(column)];
                        if (cc.AsColours)
                            continue;
                        if (cc.Set.From == ColourSource::Kind::Column)
                            bytes[at(cc.Set.Column)] = dark[static_cast<size_t>(r + column) % dark.size()];
                        if (cc.Clear.From == ColourSource::Kind::Column)
                            bytes[at(cc.Clear.Column)] = light[static_cast<size_t>(r * 3 + column) % light.size()];
                    }
                }
                Files files(bytes);
                const QImage picture =
                    ThroughPng(ShownPicture(files.Source, view, flags, SystemColours{}, MarginFont(),
                                            ShownWidth(view, files.Source.MarginWidth), Rows * view.RowHeight,
                                            &colouring));
                const PictureRead read = ReadPicture(picture, {files.Target, view, flags, SystemColours{}, &colouring});
                ASSERT_EQ(read.Refusal, "");
                EXPECT_EQ(files.After(read), files.Shown(view, flags.Descend, c.Written));
                EXPECT_GT(read.ColouredRows, 0);
            }
    }
}

// A picture of a paint program: RGB, one pixel a cell, greys either side
// of half, and a transparent background that reads as clear bits.
TEST(ImportPicture, DarkerThanHalfIsASetBitAndTransparentIsClear)
{
    Files files(std::vector<uint8_t>(16, 0));
    QImage picture(8, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, qRgb(0x7F, 0x7F, 0x7F)); // darker than half
    picture.setPixel(1, 0, qRgb(0x80, 0x80, 0x80)); // not
    picture.setPixel(7, 1, qRgb(0x10, 0x20, 0x30));
    picture.setPixel(6, 1, qRgba(0, 0, 0, 0x20)); // nearly transparent black
    ViewSettings view;
    for (const bool invert : {false, true}) {
        const ViewFlags flags{false, false, invert, false, false, false};
        const PictureRead read = ReadPicture(picture, {files.Target, view, flags, SystemColours{}});
        ASSERT_EQ(read.Refusal, "");
        const std::vector<uint8_t> after = files.After(read);
        EXPECT_EQ(after[0], invert ? 0x7F : 0x80);
        EXPECT_EQ(after[1], invert ? 0xFE : 0x01);
        EXPECT_EQ(after[2], 0x00);
    }
}

// A colour byte that shows the colour read already keeps its value; one
// that does not takes the palette's lowest value of that colour, and the
// rows that took one are counted.
TEST(ImportPicture, AColourByteThatShowsTheColourKeepsItsValue)
{
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0x81;   // column 1, row 1: set bits
    bytes[1] = 0x81;
    bytes[8] = 0x47;   // column 2's byte at row 1: $46's colour, bit 0 unwired
    bytes[9] = 0x46;   // and row 2
    Files files(bytes);
    Colouring colouring;
    std::string why;
    ASSERT_TRUE(ReadColumnColours("bits=1:2", colouring.Columns, why)) << why;
    ViewSettings view;
    view.ColumnOffsets = {0, 8};
    const ViewFlags flags{};
    const QImage picture = ShownPicture(files.Source, view, flags, SystemColours{}, MarginFont(),
                                        ShownWidth(view, files.Source.MarginWidth), 2 * view.RowHeight, &colouring);
    // Into the file itself: nothing changes.
    const PictureRead same = ReadPicture(picture, {files.Source, view, flags, SystemColours{}, &colouring});
    ASSERT_EQ(same.Refusal, "");
    EXPECT_TRUE(same.Changes.empty());
    EXPECT_EQ(same.ColouredRows, 0);
    // Into zeros: the lowest values, two rows coloured.
    const PictureRead read = ReadPicture(picture, {files.Target, view, flags, SystemColours{}, &colouring});
    ASSERT_EQ(read.Refusal, "");
    const std::vector<uint8_t> after = files.After(read);
    EXPECT_EQ(after[8], 0x46);
    EXPECT_EQ(after[9], 0x46);
    EXPECT_EQ(read.ColouredRows, 2);
    EXPECT_EQ(PictureReadText(read, true), "Picture read: 2 rows, 4 bytes changed, 2 rows took a new colour");
}

// Each refusal names what is wrong with the numbers, and changes nothing.
TEST(ImportPicture, RefusalsSayWhyAndChangeNothing)
{
    std::vector<uint8_t> bytes(64, 0);
    Files files(bytes);
    auto bitsPicture = [](int width, int height, QRgb colour = qRgb(0, 0, 0)) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    };
    struct Case {
        const char* Name;
        QImage Picture;
        int32_t Width;
        std::array<int32_t, MaxColumns> Offsets;
        ViewFlags Flags;
        const char* Columns;
        std::string Refusal;
    };
    // A row of red in a column coloured from column 2, and a row of two
    // colours there.
    QImage red = bitsPicture(8, 1, qRgb(0xFF, 0xFF, 0xFF));
    red.setPixel(2, 0, ConsoleColour(Palette::Ntsc, 0x44) | 0xFF000000u);
    QImage twoColours = red.copy();
    twoColours.setPixel(3, 0, ConsoleColour(Palette::Ntsc, 0x86) | 0xFF000000u);
    QImage notConsole = red.copy();
    notConsole.setPixel(3, 0, qRgb(0x00, 0xFF, 0x00));
    // Column 1 all set, column 2 all clear.
    QImage halves = bitsPicture(16, 8, qRgb(0xFF, 0xFF, 0xFF));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    const ViewFlags none{};
    const ViewFlags descend{false, true, false, false, false, false};
    const Case cases[] = {
        {"a width no view of 2 columns has", bitsPicture(17, 4), 2, {}, none, "",
         "The picture is 17 pixels wide; a picture of 2 columns is 16 (one pixel a cell, or a whole number of times "
         "that) or 239 (as the window shows it at zoom 1)."},
        {"less than a row", bitsPicture(8, 1).scaled(16, 1), 1, {}, none, "",
         "The picture is 1 pixel high, less than one row (2)."},
        {"past the file's end", bitsPicture(8, 10), 1, {60}, none, "",
         "The picture has 10 rows; 4 fit from 003C to the end of the file in column 1."},
        {"past its start in Descend", bitsPicture(16, 10), 2, {0, 60}, descend, "",
         "The picture has 10 rows; 4 fit from 0003 to the start of the file in column 2."},
        {"more than the file holds", bitsPicture(48, 11), 6, {}, none, "",
         "The picture's 11 rows of 6 columns take 66 bytes; the file holds 64."},
        {"two columns over the same bytes", halves, 2, {0, 4}, none, "",
         "Row 1 of the picture gives the byte at 0004 two values: $FF and $00."},
        {"two colours in a row's set bits", twoColours, 1, {0, 8}, none, "bits=1:2",
         "Row 1 of the picture: the set bits of column 1 show 2 colours, #B12827 and #373DC1."},
        {"a colour no palette colour is near", notConsole, 1, {0, 8}, none, "bits=1:2",
         "Row 1 of the picture: #00FF00 in column 1 lies farther than 40 from every NTSC colour."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ViewSettings view;
        view.ByteWidth = c.Width;
        view.ColumnOffsets = c.Offsets;
        Colouring colouring;
        std::string why;
        ASSERT_TRUE(ReadColumnColours(c.Columns, colouring.Columns, why)) << why;
        const PictureRead read = ReadPicture(c.Picture, {files.Target, view, c.Flags, SystemColours{}, &colouring});
        EXPECT_EQ(read.Refusal, c.Refusal);
        EXPECT_TRUE(read.Changes.empty());
    }
}

// A 1-bit PNG made by hand: each row with its own filter, the data in IDAT
// pieces of `piece` bytes, grey or with a palette, with a transparent value.
QByteArray OneBitPng(int width, const std::vector<std::vector<uint8_t>>& rows, bool palette, int transparent,
                     size_t piece)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const auto length = static_cast<uint32_t>(data.size());
        QByteArray body(type, 4);
        body.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()));
        auto bigEndian = [&](uint32_t v) {
            for (const int shift : {24, 16, 8, 0})
                png.append(static_cast<char>(v >> shift));
        };
        bigEndian(length);
        png.append(body);
        bigEndian(static_cast<uint32_t>(crc));
    };
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(rows.size());
    chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                   uint8_t(h >> 8), uint8_t(h), 1, uint8_t(palette ? 3 : 0), 0, 0, 0});
    if (palette)
        chunk("PLTE", {0x20, 0x40, 0xA0, 0xF0, 0xE0, 0x10});
    if (transparent >= 0)
        chunk("tRNS", palette ? std::vector<uint8_t>{uint8_t(transparent == 0 ? 0 : 255),
                                                     uint8_t(transparent == 1 ? 0 : 255)}
                              : std::vector<uint8_t>{0, uint8_t(transparent)});
    // Each row filtered by the next of the five filters, as the format defines them.
    std::vector<uint8_t> raw, above((static_cast<size_t>(width) + 7) / 8, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const uint8_t filter = static_cast<uint8_t>(r % 5);
        raw.push_back(filter);
        const std::vector<uint8_t>& x = rows[r];
        for (size_t i = 0; i < x.size(); ++i) {
            const int a = i > 0 ? x[i - 1] : 0, b = above[i], c = i > 0 ? above[i - 1] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int predicted[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            raw.push_back(static_cast<uint8_t>(x[i] - predicted[filter]));
        }
        above = x;
    }
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    for (size_t at = 0; at < size; at += piece) {
        const auto end = static_cast<ptrdiff_t>(std::min<size_t>(at + piece, size));
        chunk("IDAT", std::vector<uint8_t>(packed.begin() + static_cast<ptrdiff_t>(at), packed.begin() + end));
    }
    chunk("IEND", {});
    return png;
}

std::span<const uint8_t> BytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

// Pictures of one bit a pixel read as Qt's own reader reads them: every
// filter, IDAT in pieces, grey and palette, a transparent value.
TEST(PngReading, OneBitPicturesReadAsQtReadsThem)
{
    struct Case {
        const char* Name;
        int Width;
        bool Palette;
        int Transparent;
        size_t Piece;
    };
    const Case cases[] = {
        {"grey, one piece", 37, false, -1, 1 << 16}, {"grey in pieces of 3 bytes", 37, false, -1, 3},
        {"palette, 1 wide", 1, true, -1, 5},        {"palette, a transparent entry", 64, true, 1, 7},
        {"grey, a transparent value", 19, false, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::vector<uint8_t>> rows(23);
        for (size_t r = 0; r < rows.size(); ++r)
            for (int i = 0; i < (c.Width + 7) / 8; ++i)
                rows[r].push_back(static_cast<uint8_t>(r * 73 + static_cast<size_t>(i) * 29 + (r * r) % 7));
        const QByteArray png = OneBitPng(c.Width, rows, c.Palette, c.Transparent, c.Piece);
        const QImage theirs = QImage::fromData(png, "png");
        ASSERT_FALSE(theirs.isNull());
        const QImage ours = DecodePng(BytesOf(png), "hand.png");
        ASSERT_EQ(ours.size(), theirs.size());
        EXPECT_EQ(ours.convertToFormat(QImage::Format_ARGB32), theirs.convertToFormat(QImage::Format_ARGB32));
    }
}

// The bits-only picture of a 1 MiB file has more rows than Qt reads; it is
// read all the same, and gives back the file.
TEST(PngReading, APictureOfAMillionRowsAndMoreIsRead)
{
    constexpr int32_t Size = 1 << 20;
    std::vector<uint8_t> bytes(Size);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    Files files(bytes);
    ViewSettings view;
    QByteArray png;
    EncodeBitsPng(files.Source, view, {}, Size, [&](std::span<const uint8_t> piece) {
        png.append(reinterpret_cast<const char*>(piece.data()), static_cast<qsizetype>(piece.size()));
    });
    const QImage picture = DecodePng(BytesOf(png), "all.png");
    ASSERT_EQ(picture.height(), Size);
    const PictureRead read = ReadPicture(picture, {files.Target, view, {}, SystemColours{}});
    ASSERT_EQ(read.Refusal, "");
    EXPECT_EQ(files.After(read), bytes);
}

// What is no PNG or a damaged one is refused, naming the file.
TEST(PngReading, NoPictureAndADamagedOneAreRefused)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int r = 0; r < 200; ++r)
        rows.push_back({static_cast<uint8_t>(r * 97), static_cast<uint8_t>(r * 31 + 5)});
    const QByteArray png = OneBitPng(16, rows, false, -1, 16);
    auto refusal = [](const QByteArray& bytes) -> std::string {
        try {
            DecodePng(BytesOf(bytes), "sprite.png");
        } catch (const NotAPicture& e) {
            return std::string("not: ") + e.what();
        } catch (const FileError& e) {
            return e.what();
        }
        return "read";
    };
    EXPECT_EQ(refusal(png), "read");
    EXPECT_EQ(refusal("GIF89a"), "not: sprite.png is not a PNG picture");
    EXPECT_EQ(refusal(png.left(png.size() / 2)), "sprite.png is a damaged PNG picture");
    // Cut anywhere, it is refused or (all its rows there) read whole; with
    // any one byte spoilt it is read or refused, never read past its end
    // (the sanitizers' build says so).
    const QByteArray small = OneBitPng(12, std::vector<std::vector<uint8_t>>(6, {0x3C, 0xA0}), true, 1, 9);
    const QImage whole = DecodePng(BytesOf(small), "small.png");
    for (qsizetype cut = 0; cut < small.size(); ++cut) {
        if (refusal(small.left(cut)) == "read") {
            EXPECT_EQ(DecodePng(BytesOf(small.left(cut)), "small.png"), whole) << cut;
        }
    }
    for (qsizetype at = 8; at < small.size(); ++at)
        for (const char spoilt : {'\x00', '\xFF', '\x7F'}) {
            QByteArray changed = small;
            changed[at] = spoilt;
            refusal(changed);
        }
}

} // namespace
} // namespace rastelo::test
