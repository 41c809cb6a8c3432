// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureImport.h"

#include "Format.h"
#include "Geometry.h"
#include "Palette.h"
#include "Pictures.h"
#include "ReversedBits.h"
#include "Zoom.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace rastelo {

namespace {

std::string plural(int64_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The mask keeps the number to six digits, so the hash sign, the digits and the closing zero just
// fill the 8 characters.
std::string colourText(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

// The weights add up to 1000, so the result runs from 0 to 255. Red is not masked, so the colour
// must come without alpha bits. Pure red gives 76 and counts as dark; pure green gives 149 and
// does not.
int32_t luma(Colour c)
{
    return (299 * int32_t(c >> 16) + 587 * int32_t((c >> 8) & 0xFF) + 114 * int32_t(c & 0xFF)) / 1000;
}

bool dark(Colour c) { return luma(c) < 128; }

// The squared distance, which spares a root; limits compared with it must be squared too. The
// largest is 3 * 255 * 255 = 195075, well inside an int32_t.
int32_t distance2(Colour a, Colour b)
{
    const int32_t dr = int32_t(a >> 16) - int32_t(b >> 16), dg = int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF),
                  db = int32_t(a & 0xFF) - int32_t(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The picture's pixels as colours, a row at a time, whatever its format;
// a transparent pixel is the background.
class PixelReader {
public:
    // Keeps a pointer to the picture, which must outlive the reader. For a converted picture the
    // pointer leads to this object's own `converted_`, so a copy of the reader would still read
    // the first one's image.
    PixelReader(const QImage& picture, Colour background) : image_(&picture)
    {
        switch (picture.format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8: {
            kind_ = picture.format() == QImage::Format_Mono      ? Kind::Mono
                  : picture.format() == QImage::Format_MonoLSB ? Kind::MonoLsb
                                                               : Kind::Indexed;
            const QList<QRgb> colours = picture.colorTable();
            // A colour table may be shorter than the indices in the pixels; the entries it lacks
            // read as black.
            table_.fill(0);
            for (qsizetype i = 0; i < colours.size() && i < 256; ++i)
                table_[static_cast<size_t>(i)] = qAlpha(colours[i]) < 128 ? background : colours[i] & 0xFFFFFF;
            break;
        }
        case QImage::Format_RGB32:
            kind_ = Kind::Rgb;
            break;
        case QImage::Format_ARGB32:
            kind_ = Kind::Argb;
            break;
        // Any other format is converted once here, so that At has only five layouts to know.
        default:
            converted_ = picture.convertToFormat(QImage::Format_ARGB32);
            image_ = &converted_;
            kind_ = Kind::Argb;
            break;
        }
        background_ = background;
    }

    // True only for the format with the leftmost pixel in the top bit; the reading of whole bytes
    // in ReadPicture relies on that order.
    bool Mono() const { return kind_ == Kind::Mono; }
    Colour TableColour(int index) const { return table_[static_cast<size_t>(index)]; }
    // Must be called before Line and At, which read the line chosen here.
    void Row(int32_t y) { line_ = image_->constScanLine(y); }
    const uchar* Line() const { return line_; }
    Colour At(int32_t x) const
    {
        switch (kind_) {
        case Kind::Mono:
            // For x = 10 this is byte 1, shifted by 7 - 2 = 5.
            return table_[(line_[x >> 3] >> (7 - (x & 7))) & 1];
        case Kind::MonoLsb:
            return table_[(line_[x >> 3] >> (x & 7)) & 1];
        case Kind::Indexed:
            return table_[line_[x]];
        case Kind::Rgb:
            return reinterpret_cast<const QRgb*>(line_)[x] & 0xFFFFFF;
        case Kind::Argb:
            break;
        }
        const QRgb pixel = reinterpret_cast<const QRgb*>(line_)[x];
        return qAlpha(pixel) < 128 ? background_ : pixel & 0xFFFFFF;
    }

private:
    enum class Kind { Mono, MonoLsb, Indexed, Rgb, Argb } kind_ = Kind::Argb;
    const QImage* image_;
    QImage converted_;
    std::array<Colour, 256> table_{};
    Colour background_ = 0xFFFFFF;
    const uchar* line_ = nullptr;
};

// The palette's colours, each once under its lowest value.
class PaletteMatch {
public:
    explicit PaletteMatch(Palette palette) : palette_(palette)
    {
        // Only even values are tried, in rising order, and a colour already held is passed over.
        // Colours must be compared by Col, since several values may show the same one.
        for (int value = 0; value < 256; value += 2) {
            const Colour colour = ConsoleColour(palette, static_cast<uint8_t>(value));
            if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Col == colour; }))
                entries_.push_back({static_cast<uint8_t>(value), colour});
        }
    }
    struct Entry {
        uint8_t Value;
        Colour Col;
    };
    // The nearest colour, or nothing where every one is too far.
    std::optional<Entry> Nearest(Colour colour)
    {
        // Remembers the last colour asked for, so a run of equal samples costs one search. A
        // colour with no match is remembered as well, and `cached_` is needed because 0 is a real
        // colour.
        if (cached_ && cachedFor_ == colour)
            return cachedEntry_;
        std::optional<Entry> best;
        // Starts one above the squared limit, so a colour at exactly MaxColourDistance still
        // matches. An equal distance later in the list does not replace the entry found, so the
        // lower value wins a tie.
        int32_t bestDistance = MaxColourDistance * MaxColourDistance + 1;
        for (const Entry& entry : entries_)
            if (const int32_t d = distance2(colour, entry.Col); d < bestDistance) {
                bestDistance = d;
                best = entry;
            }
        cached_ = true;
        cachedFor_ = colour;
        cachedEntry_ = best;
        return best;
    }
    Palette Standard() const { return palette_; }

private:
    Palette palette_;
    std::vector<Entry> entries_;
    bool cached_ = false;
    Colour cachedFor_ = 0;
    std::optional<Entry> cachedEntry_;
};

// Where each cell's centre lies in the picture.
struct CellCentres {
    // X is indexed by the cell's place on screen from the left. Row r of the picture is sampled at
    // line Top + r * Pitch.
    std::array<int32_t, PixelFormat::CellsWide(MaxColumns)> X{};
    int32_t Top = 0, Pitch = 1;
    PictureLayout Layout;
};

// Decides by the width alone how the picture was drawn: first as the window shows the grid at one
// of the zoom steps, then as bare cells of a whole number of pixels. Gives nothing, with `refusal`
// set, when neither fits or not even one row is there.
std::optional<CellCentres> centresFor(const QImage& picture, const ImportView& in, std::string& refusal)
{
    const ViewSettings& view = in.View;
    const int32_t cells = PixelFormat::CellsWide(view.ByteWidth);
    CellCentres centres;
    // The window's client area (Copy picture) may be wider than its grid:
    // the rest is the background, top to bottom.
    auto background = [&](int32_t x) {
        for (int32_t y = 0; y < picture.height(); ++y)
            if ((picture.pixel(x, y) & 0xFFFFFF) != in.Colours.BtnFace)
                return false;
        return true;
    };
    // An exact fit needs equal widths. A wider picture must show the background in the first pixel
    // column past the grid and in its last one, each checked from top to bottom.
    auto fits = [&](int32_t width, bool wider) {
        if (!wider)
            return width == picture.width();
        return width < picture.width() && background(width) && background(picture.width() - 1);
    };
    std::optional<int32_t> found;
    // Exact widths are tried at all zoom steps before any wider fit, so a picture that matches one
    // zoom exactly is never taken for a smaller grid with background beside it.
    for (const bool wider : {false, true})
        for (auto zoom = ZoomSteps.rbegin(); zoom != ZoomSteps.rend() && !found; ++zoom) {
            ViewSettings zoomed = view;
            ApplyZoom(zoomed, *zoom, in.Flags.Stretch);
            if (fits(ShownWidth(zoomed, in.Doc.MarginWidth), wider))
                found = *zoom;
        }
    for (const int32_t zoom : ZoomSteps) {
        ViewSettings zoomed = view;
        ApplyZoom(zoomed, zoom, in.Flags.Stretch);
        // An empty `found` equals no zoom, so without a fit this loop passes over every step and
        // Layout.Shown stays false.
        if (zoom != found)
            continue;
        const Geometry geometry = GeometryOf(zoomed, in.Doc.MarginWidth);
        for (int32_t cell = 0; cell < cells; ++cell) {
            const PixelFormat::Place place = PixelFormat::PlaceOfCell(cell);
            const Rect rect = geometry.Cell(place.ScreenPosition, place.Cell, 0);
            // Right and Bottom are taken as exclusive: a cell from 10 to 14 is sampled at 11. All
            // cells are measured in row 0, so Top comes out as that row's centre.
            centres.X[static_cast<size_t>(cell)] = (rect.Left + rect.Right - 1) / 2;
            centres.Top = (rect.Top + rect.Bottom - 1) / 2;
        }
        centres.Pitch = zoomed.RowHeight;
        // The division drops an incomplete row at the bottom.
        centres.Layout = {true, zoom, picture.height() / zoomed.RowHeight};
        break;
    }
    if (!centres.Layout.Shown) {
        // A width of 0 would pass the remainder test and then give a cell size of 0, by which the
        // height is divided below.
        if (picture.width() == 0 || picture.width() % cells != 0) {
            ViewSettings actual = view;
            ApplyZoom(actual, 1, in.Flags.Stretch);
            refusal = "The picture is " + plural(picture.width(), "pixel", "pixels") + " wide; a picture of "
                + plural(view.ByteWidth, "column", "columns") + " is " + std::to_string(cells)
                + " (one pixel a cell, or a whole number of times that) or "
                + std::to_string(ShownWidth(actual, in.Doc.MarginWidth)) + " (as the window shows it at zoom 1).";
            return std::nullopt;
        }
        // Cells without the window's grid are square, so the size found from the width is the row
        // pitch as well. With 16 cells and 48 pixels it is 3, and cell 1 is sampled at 1 * 3 + 1 =
        // 4.
        const int32_t size = picture.width() / cells;
        for (int32_t cell = 0; cell < cells; ++cell)
            centres.X[static_cast<size_t>(cell)] = cell * size + size / 2;
        centres.Top = size / 2;
        centres.Pitch = size;
        centres.Layout = {false, size, picture.height() / size};
    }
    if (centres.Layout.Rows == 0) {
        refusal = "The picture is " + plural(picture.height(), "pixel", "pixels") + " high, less than one row ("
            + std::to_string(centres.Pitch) + ").";
        return std::nullopt;
    }
    return centres;
}

// What the picture says of one byte: its value, or a colour it must show
// (with the value of the palette's that has it), or both.
struct Slot {
    // Bits of Has, which can both be set. With neither set the picture says nothing of the byte,
    // and it is left as it is.
    static constexpr uint8_t Exact = 1, Coloured = 2;
    uint8_t Has = 0;
    uint8_t Byte = 0;
    uint8_t Value = 0;
    Colour Col = 0;
};

std::string slotText(const Slot& slot)
{
    return (slot.Has & Slot::Exact) ? ColourValueText(slot.Byte) : "colour " + colourText(slot.Col);
}

// Adds what `more` says to `slot`; false where the two disagree.
bool merge(Slot& slot, const Slot& more, Palette palette)
{
    // Every comparison is made before the first write, so a slot that is refused still holds what
    // it had for the message. An exact byte agrees with a colour when the palette shows that byte
    // in that colour.
    if (more.Has & Slot::Exact) {
        if ((slot.Has & Slot::Exact) && slot.Byte != more.Byte)
            return false;
        if ((slot.Has & Slot::Coloured) && ConsoleColour(palette, more.Byte) != slot.Col)
            return false;
    }
    if (more.Has & Slot::Coloured) {
        if ((slot.Has & Slot::Exact) && ConsoleColour(palette, slot.Byte) != more.Col)
            return false;
        if ((slot.Has & Slot::Coloured) && slot.Col != more.Col)
            return false;
    }
    if (more.Has & Slot::Exact) {
        slot.Byte = more.Byte;
    }
    if (more.Has & Slot::Coloured) {
        slot.Col = more.Col;
        slot.Value = more.Value;
    }
    slot.Has |= more.Has;
    return true;
}

// An exact value wins. Where only the colour is known, a byte that already shows it is kept, so
// reading a picture of the present rows does not swap one value for another of the same colour.
uint8_t finalByte(const Slot& slot, uint8_t current, Palette palette)
{
    if (slot.Has & Slot::Exact)
        return slot.Byte;
    return ConsoleColour(palette, current) == slot.Col ? current : slot.Value;
}

// One column's rows in the file: from `Top`, `Rows` of them the way the rows run.
struct ColumnRun {
    // Row 0 is at Top and the offsets rise from there, or fall with Descend: with Top 100, row 3
    // is at 103 or at 97. Low and High are both inclusive and count the slots, so they hold only
    // once Slots has its size.
    int32_t Column = 0;
    int32_t Top = 0;
    std::vector<Slot> Slots;

    int32_t OffsetOf(int32_t row, bool descend) const { return descend ? Top - row : Top + row; }
    int32_t RowOf(int32_t offset, bool descend) const { return descend ? Top - offset : offset - Top; }
    int32_t Low(bool descend) const { return descend ? Top - static_cast<int32_t>(Slots.size()) + 1 : Top; }
    int32_t High(bool descend) const { return descend ? Top : Top + static_cast<int32_t>(Slots.size()) - 1; }
};

// A row's colour that is not the palette's.
std::string farText(int32_t row, Colour colour, int32_t column, Palette palette)
{
    // Indexed by the palette's number, so the order here must follow that of the enum.
    static const char* names[] = {"NTSC", "PAL", "SECAM"};
    return "Row " + std::to_string(row + 1) + " of the picture: " + colourText(colour) + " in column "
        + std::to_string(column + 1) + " lies farther than " + std::to_string(MaxColourDistance) + " from every "
        + names[static_cast<int>(palette)] + " colour.";
}

} // namespace

// Collects what the picture says in one slot for each column and row, settles the slots that stand
// for the same byte, and only then compares them with the buffer. The document is not written.
// Each refusal returns before the first change is added, so Refusal and Changes are never both
// filled.
PictureRead ReadPicture(const QImage& picture, const ImportView& in)
{
    PictureRead read;
    const Document& doc = in.Doc;
    const ViewSettings& view = in.View;
    const ViewFlags& flags = in.Flags;
    if (doc.BufferSize <= 0 || picture.isNull()) {
        read.Refusal = doc.BufferSize <= 0 ? "No file is loaded." : "The picture holds no pixels.";
        return read;
    }
    const std::optional<CellCentres> centres = centresFor(picture, in, read.Refusal);
    if (!centres)
        return read;
    read.Layout = centres->Layout;
    const int32_t rows = centres->Layout.Rows;
    // Multiplied in 64 bits, as the rows of a tall picture times the columns may pass the range of
    // an int32_t.
    const int64_t bytes = int64_t{rows} * view.ByteWidth;
    if (bytes > doc.BufferSize) {
        read.Refusal = "The picture's " + plural(rows, "row", "rows") + " of "
            + plural(view.ByteWidth, "column", "columns") + " take " + plural(bytes, "byte", "bytes")
            + "; the file holds " + std::to_string(doc.BufferSize) + ".";
        return read;
    }

    const bool descend = flags.Descend;
    // Null when no column is in colour, which turns off the whole colour path below. No slot is
    // Coloured then, so the palette picked in its place does not affect the result.
    const Colouring* colouring = in.InColour && in.InColour->Any() ? in.InColour : nullptr;
    const Palette palette = colouring ? colouring->Standard : Palette::Ntsc;
    // The columns the picture writes: the drawn ones, and those whose bytes
    // colour them.
    std::array<int32_t, MaxColumns> runOf{};
    // Maps a column to its place in `runs`, -1 while it has none, so that a column used twice gets
    // one run. The places hold only until `runs` is sorted near the end; `put` must not be called
    // after that.
    runOf.fill(-1);
    std::vector<ColumnRun> runs;
    auto use = [&](int32_t column) {
        if (runOf[static_cast<size_t>(column)] < 0) {
            runOf[static_cast<size_t>(column)] = static_cast<int32_t>(runs.size());
            runs.push_back({column, ByteOffsetAt(view, descend, doc.BufferSize, column, in.RowsDown), {}});
        }
    };
    for (int32_t s = 0; s < view.ByteWidth; ++s) {
        // `s` counts columns as they stand on screen and `c` is the column of the data there,
        // which differs with Mirror. The picture is read by `s`, the bytes are stored by `c`.
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        use(c);
        if (colouring) {
            const ColumnColours& cc = colouring->Columns[static_cast<size_t>(c)];
            // A column shown as colours takes its colour from its own byte, so its sources are not
            // followed.
            for (const ColourSource* source : {&cc.Set, &cc.Clear})
                if (!cc.AsColours && source->From == ColourSource::Kind::Column)
                    use(source->Column);
        }
    }
    for (ColumnRun& run : runs) {
        // The check of the total size is not enough, since a column may start far into the file.
        // Going down from offset 99 there is room for 100 rows. Passing this keeps each row's
        // offset inside the buffer.
        const int64_t room = descend ? int64_t{run.Top} + 1 : int64_t{doc.BufferSize} - run.Top;
        if (rows > room) {
            read.Refusal = "The picture has " + plural(rows, "row", "rows") + "; " + std::to_string(room) + " fit from "
                + FormatAddress(doc.AddressFormat, run.Top) + " to the " + (descend ? "start" : "end")
                + " of the file in column " + std::to_string(run.Column + 1) + ".";
            return read;
        }
        run.Slots.resize(static_cast<size_t>(rows));
    }

    PixelReader pixels(picture, in.Colours.Window);
    PaletteMatch match(palette);
    const PixelFormat format = PixelFormatOf(flags);
    const std::array<int32_t, PixelFormat::CellsWide(MaxColumns)>& xs = centres->X;
    constexpr int32_t cells = PixelFormat::CellsAByte;
    // A bits-only picture of one bit a pixel holds each column's cells as
    // one byte of its row, leftmost in the top bit.
    const bool packed = pixels.Mono() && !centres->Layout.Shown && centres->Layout.Zoom == 1;
    // Each mask says for all eight cells at once whether that table entry counts as dark, so the
    // colour table is judged once and not for each pixel.
    const uint8_t packedDark0 = dark(pixels.TableColour(0)) ? 0xFF : 0x00;
    const uint8_t packedDark1 = dark(pixels.TableColour(1)) ? 0xFF : 0x00;

    auto refuseConflict = [&](int32_t row, int32_t offset, const Slot& had, const Slot& more) {
        read.Refusal = "Row " + std::to_string(row + 1) + " of the picture gives the byte at "
            + FormatAddress(doc.AddressFormat, offset) + " two values: " + slotText(had) + " and " + slotText(more)
            + ".";
    };
    // The column must have been given a run by `use`. On false the refusal is already written and
    // the caller has only to return.
    auto put = [&](int32_t column, int32_t row, const Slot& more) {
        ColumnRun& run = runs[static_cast<size_t>(runOf[static_cast<size_t>(column)])];
        Slot& slot = run.Slots[static_cast<size_t>(row)];
        if (merge(slot, more, palette))
            return true;
        refuseConflict(row, run.OffsetOf(row, descend), slot, more);
        return false;
    };
    auto exact = [](uint8_t byte) { return Slot{Slot::Exact, byte, 0, 0}; };
    auto coloured = [](const PaletteMatch::Entry& e) { return Slot{Slot::Coloured, 0, e.Value, e.Col}; };
    // Nothing means that the colour comes from a byte of another column and has to be read from
    // the picture. A source of kind None draws in the window's colour passed as `otherwise`.
    auto known = [&](const ColourSource& source, Colour otherwise) -> std::optional<Colour> {
        switch (source.From) {
        case ColourSource::Kind::Column:
            return std::nullopt;
        case ColourSource::Kind::Fixed:
            return ConsoleColour(palette, source.Value);
        case ColourSource::Kind::None:
            break;
        }
        return otherwise;
    };

    std::array<Colour, cells> sample{};
    for (int32_t r = 0; r < rows; ++r) {
        pixels.Row(centres->Top + r * centres->Pitch);
        for (int32_t s = 0; s < view.ByteWidth; ++s) {
            const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
            const ColumnColours* cc = colouring ? &colouring->Columns[static_cast<size_t>(c)] : nullptr;
            // A column without colours of its own is read by dark and light, just as when
            // colouring is off.
            if (cc && !cc->Coloured())
                cc = nullptr;
            if (!cc && packed) {
                const uint8_t line = pixels.Line()[s];
                // For a line of 0xF0 this gives 0xF0 when entry 1 is the dark one and 0x0F when
                // entry 0 is. Two dark entries give 0xFF, whatever the line holds.
                const uint8_t darkCells = static_cast<uint8_t>((line & packedDark1) | (~line & packedDark0));
                const uint8_t set = flags.Invert ? static_cast<uint8_t>(~darkCells) : darkCells;
                // The line has its leftmost cell in the top bit, so the byte is turned round for a
                // column whose low bit is drawn at the left.
                if (!put(c, r, exact(format.LowBitLeft(c) ? ReversedBits[set] : set)))
                    return read;
                continue;
            }
            for (int32_t j = 0; j < cells; ++j)
                sample[static_cast<size_t>(j)] = pixels.At(xs[static_cast<size_t>(s * cells + j)]);
            if (!cc) {
                uint8_t byte = 0;
                // A dark cell is a 1, or with Invert a light one; the packed branch above must
                // keep to the same rule.
                for (int32_t j = 0; j < cells; ++j)
                    if (dark(sample[static_cast<size_t>(j)]) != flags.Invert)
                        byte |= format.Mask(c, j);
                if (!put(c, r, exact(byte)))
                    return read;
                continue;
            }
            // The row's distinct palette colours among `which` cells.
            auto colours = [&](uint32_t which, std::vector<PaletteMatch::Entry>& found) {
                for (int32_t j = 0; j < cells; ++j) {
                    if (!(which & (1u << j)))
                        continue;
                    const auto entry = match.Nearest(sample[static_cast<size_t>(j)]);
                    if (!entry) {
                        read.Refusal = farText(r, sample[static_cast<size_t>(j)], c, palette);
                        return false;
                    }
                    if (std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.Col == entry->Col; }))
                        found.push_back(*entry);
                }
                return true;
            };
            auto twoColours = [&](const std::vector<PaletteMatch::Entry>& found, const char* what) {
                std::string list;
                for (size_t i = 0; i < found.size(); ++i)
                    list += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + colourText(found[i].Col);
                read.Refusal = "Row " + std::to_string(r + 1) + " of the picture: " + what + " of column "
                    + std::to_string(c + 1) + " show " + std::to_string(found.size()) + " colours, " + list + ".";
            };
            std::vector<PaletteMatch::Entry> found;
            // The whole byte is shown as one colour, so all its cells must agree. `found` cannot
            // be empty after the check, since every cell was matched or the row refused.
            if (cc->AsColours) {
                if (!colours(0xFF, found))
                    return read;
                if (found.size() > 1) {
                    twoColours(found, "the cells");
                    return read;
                }
                if (!put(c, r, coloured(found.front())))
                    return read;
                continue;
            }
            // The colours of the cells whose bit is 1 and 0: Invert draws the
            // 1s in the clear bits' colour.
            const ColourSource& oneSource = flags.Invert ? cc->Clear : cc->Set;
            const ColourSource& zeroSource = flags.Invert ? cc->Set : cc->Clear;
            // Without a source of its own a 1 is drawn in the text colour and a 0 in the window's,
            // and the other way round with Invert.
            const std::optional<Colour> one =
                known(oneSource, flags.Invert ? in.Colours.Window : in.Colours.WindowText);
            const std::optional<Colour> zero =
                known(zeroSource, flags.Invert ? in.Colours.WindowText : in.Colours.Window);
            // Bit j stands for cell j counted from the left, not for a bit of the file's byte;
            // format.Mask makes that step at the end.
            uint32_t ones = 0;
            // Both colours are known, so each cell goes to the nearer one and no limit on the
            // distance applies. A tie counts as a 0.
            if (one && zero) {
                for (int32_t j = 0; j < cells; ++j) {
                    const Colour p = sample[static_cast<size_t>(j)];
                    // Where both colours are one, the bits cannot be told
                    // apart by it: half dark is the rule again.
                    const bool isOne =
                        *one != *zero ? distance2(p, *one) < distance2(p, *zero) : dark(p) != flags.Invert;
                    ones |= isOne ? 1u << j : 0;
                }
            } else if (one || zero) {
                // The cells of the known colour are its bits; the rest show
                // the colour read.
                const Colour k = one ? *one : *zero;
                uint32_t knownCells = 0;
                for (int32_t j = 0; j < cells; ++j)
                    if (distance2(sample[static_cast<size_t>(j)], k) <= MaxColourDistance * MaxColourDistance)
                        knownCells |= 1u << j;
                // The complement is cut to the eight cells, as it would set the upper bits of the
                // word too. If the known colour is the 0s' and covers cells 0x0F, the ones are
                // 0xF0.
                ones = one ? knownCells : ~knownCells & 0xFF;
                const uint32_t readCells = ~knownCells & 0xFF;
                if (!colours(readCells, found))
                    return read;
                const ColourSource& source = one ? zeroSource : oneSource;
                if (found.size() > 1) {
                    twoColours(found, &source == &cc->Set ? "the set bits" : "the clear bits");
                    return read;
                }
                // When every cell has the known colour the picture does not show the other one,
                // and nothing is said of the byte it comes from. Only a source of kind Column is
                // left unknown, so its Column can be used.
                if (!found.empty() && !put(source.Column, r, coloured(found.front())))
                    return read;
            } else {
                // Both colours are read: the darker is the set bits'.
                if (!colours(0xFF, found))
                    return read;
                if (found.size() > 2) {
                    twoColours(found, "the cells");
                    return read;
                }
                std::sort(found.begin(), found.end(),
                          [](const auto& a, const auto& b) { return luma(a.Col) < luma(b.Col); });
                std::optional<PaletteMatch::Entry> setColour, clearColour;
                // With two colours the darker belongs to the set bits. A single colour is given to
                // the set bits if it is dark and to the clear bits if not, and the byte of the
                // other colour is not touched.
                if (found.size() == 2) {
                    setColour = found[0];
                    clearColour = found[1];
                } else if (dark(found[0].Col)) {
                    setColour = found[0];
                } else {
                    clearColour = found[0];
                }
                // The cells with a 1 are those in this colour. A single dark colour without Invert
                // gives a byte of 0xFF. Where this colour was not seen, all the cells are 0s.
                const std::optional<PaletteMatch::Entry>& oneColour = flags.Invert ? clearColour : setColour;
                // Nearest cannot come back empty here, since `colours` has already matched each of
                // these cells.
                for (int32_t j = 0; j < cells; ++j)
                    if (oneColour && match.Nearest(sample[static_cast<size_t>(j)])->Col == oneColour->Col)
                        ones |= 1u << j;
                if (setColour && !put(cc->Set.Column, r, coloured(*setColour)))
                    return read;
                if (clearColour && !put(cc->Clear.Column, r, coloured(*clearColour)))
                    return read;
            }
            uint8_t byte = 0;
            for (int32_t j = 0; j < cells; ++j)
                if (ones & (1u << j))
                    byte |= format.Mask(c, j);
            if (!put(c, r, exact(byte)))
                return read;
        }
    }

    // Columns that show the same bytes must agree on them.
    for (size_t a = 0; a < runs.size(); ++a)
        for (size_t b = a + 1; b < runs.size(); ++b) {
            ColumnRun& first = runs[a];
            ColumnRun& second = runs[b];
            // The offsets both runs cover, none when low passes high. Rising runs of 100 rows from
            // 0 and from 10 share 10 to 99.
            const int32_t low = std::max(first.Low(descend), second.Low(descend));
            const int32_t high = std::min(first.High(descend), second.High(descend));
            for (int32_t offset = low; offset <= high; ++offset) {
                Slot& x = first.Slots[static_cast<size_t>(first.RowOf(offset, descend))];
                Slot& y = second.Slots[static_cast<size_t>(second.RowOf(offset, descend))];
                if (!merge(x, y, palette)) {
                    refuseConflict(second.RowOf(offset, descend), offset, x, y);
                    return read;
                }
                // The first slot now holds what both said, and copying it back lets later pairs
                // carry it on. All runs over one offset thus end with the same slot and will give
                // the same new byte.
                y = x;
            }
        }

    // The changes, in file order and each once.
    std::sort(runs.begin(), runs.end(),
              [&](const ColumnRun& x, const ColumnRun& y) { return x.Low(descend) < y.Low(descend); });
    // The runs are now sorted by their lowest offset. If each begins after the one before it ends,
    // going through them in turn already gives file order without repeats.
    bool apart = true;
    for (size_t i = 1; i < runs.size(); ++i)
        apart = apart && runs[i].Low(descend) > runs[i - 1].High(descend);
    // One mark for each row, so that a row where several columns change colour is counted once.
    std::vector<bool> colouredRows(static_cast<size_t>(rows), false);
    read.Changes.reserve(static_cast<size_t>(rows) * runs.size());
    for (const ColumnRun& run : runs)
        for (int32_t offset = run.Low(descend); offset <= run.High(descend); ++offset) {
            const int32_t row = run.RowOf(offset, descend);
            const Slot& slot = run.Slots[static_cast<size_t>(row)];
            if (slot.Has == 0)
                continue;
            const uint8_t before = doc.Buffer[static_cast<size_t>(offset)];
            const uint8_t after = finalByte(slot, before, palette);
            // A byte that already has the value is left out, so the changes count only what really
            // differs.
            if (after == before)
                continue;
            read.Changes.push_back({offset, before, after});
            if (slot.Has & Slot::Coloured)
                colouredRows[static_cast<size_t>(row)] = true;
        }
    if (!apart) {
        // Runs that overlap list the same offset more than once. Their slots were made equal
        // above, so the repeats hold the same values and it does not matter which one is kept.
        std::stable_sort(read.Changes.begin(), read.Changes.end(),
                         [](const ByteChange& x, const ByteChange& y) { return x.Offset < y.Offset; });
        read.Changes.erase(std::unique(read.Changes.begin(), read.Changes.end(),
                                       [](const ByteChange& x, const ByteChange& y) { return x.Offset == y.Offset; }),
                           read.Changes.end());
    }
    read.ColouredRows = static_cast<int32_t>(std::count(colouredRows.begin(), colouredRows.end(), true));
    return read;
}

// The count of changes covers bytes of colour columns too, not only those drawn. A picture of 24
// rows that alters one byte reads "Picture read: 24 rows, 1 byte changed", and the colour part
// follows only when `inColour` is set.
std::string PictureReadText(const PictureRead& read, bool inColour)
{
    std::string text = "Picture read: " + plural(read.Layout.Rows, "row", "rows") + ", "
        + plural(static_cast<int64_t>(read.Changes.size()), "byte", "bytes") + " changed";
    if (inColour)
        text += ", " + plural(read.ColouredRows, "row", "rows") + " took a new colour";
    return text;
}

} // namespace rastelo
