// SPDX-License-Identifier: GPL-3.0-or-later
// Random command sequences over the window's Qt-free logic: scrolling, the
// selection, Mirror, the byte width, Ascend/Descend, Sync, clicks anywhere
// and window heights, on files of 1 byte to 200 KiB. After every command the
// scroll bar and the selection must be in range; every byte the painter or
// the editor touches must lie inside the buffer (AddressSanitizer watches the
// exact-size buffer); and a click must change exactly the bit that the
// painter shows under the pointer.
#include "BitEditor.h"
#include "Geometry.h"
#include "Navigation.h"
#include "Painter.h"
#include "ScrollBarModel.h"
#include "Scrolling.h"
#include "WrapAndBankLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace rastelo {
namespace {

constexpr int32_t MaxFile = 200 * 1024;

// Reads the fuzzer's bytes as a stream of small numbers; zeros once used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Word() { return Byte() | (Byte() << 8); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A client area that keeps only the colour painted last at one point, and
// discards everything else: enough to read one cell of the picture.
class PointCanvas final : public Canvas {
public:
    PointCanvas(int32_t x, int32_t y, int32_t height) : x_(x), y_(y), height_(height) {}
    void SetBrush(Colour colour) override { brush_ = colour; }
    void FillRect(const Rect& rect) override
    {
        if (x_ >= rect.Left && x_ < rect.Right && y_ >= rect.Top && y_ < rect.Bottom)
            colour_ = brush_;
    }
    void FrameRect(const Rect& rect) override
    {
        FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1});
        FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
        FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
        FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
    }
    void TextRect(const Rect& rect, int32_t, int32_t, std::string_view) override { FillRect(rect); }
    int32_t ClientHeight() const override { return height_; }
    Colour Seen() const { return colour_; }

private:
    int32_t x_, y_, height_;
    Colour brush_ = 0;
    Colour colour_ = 0x123456; // no paint reached the point
};

// The window's state and its commands, as the main window runs them.
struct Session {
    Document Doc;
    ViewSettings View;
    ViewFlags Flags;
    ScrollBarModel ScrollBar;
    DragState Drag;
    int32_t ClientHeight = 310;
    SystemColours Colours;

    Session()
    {
        ScrollBar.OnChange = [this] { ApplyScrollDelta(View, Flags.Mirror, ScrollBar.Position(), ScrollBar.Max()); };
    }

    int32_t Rows() const { return VisibleRows(ClientHeight, View.RowHeight); }

    void Resize()
    {
        const ScrollRange range = FittedScrollRange(Doc.BufferSize, Rows());
        SetScrollMax(ScrollBar, range.Max);
        ScrollBar.SetPageSize(range.PageSize);
        ScrollBar.SetLargeChange(range.LargeChange);
    }
    void Select(int32_t column)
    {
        View.SelectedColumn = column;
        ScrollBar.SetPosition(View.ColumnOffsets[static_cast<size_t>(column)]);
    }
    void Mirror()
    {
        View.SelectedColumn = View.ByteWidth - 1 - View.SelectedColumn;
        Flags.Mirror = !Flags.Mirror;
        ScrollBar.SetPosition(View.ColumnOffsets[static_cast<size_t>(View.SelectedColumn)]);
        ApplyScrollDelta(View, Flags.Mirror, ScrollBar.Position(), ScrollBar.Max());
    }
    void Direction(bool descend)
    {
        if (Flags.Descend == descend)
            return;
        Flags.Descend = descend;
        ScrollBar.SetPosition(FlippedPosition(Doc.BufferSize, ScrollBar.Position(), Rows()));
    }

    // Clicks at (x, y) and checks the edit against the picture.
    void Click(bool left, int32_t x, int32_t y)
    {
        if (x < Doc.MarginWidth) {
            Select(NextColumn(View.SelectedColumn, View.ByteWidth, Flags.Mirror));
            return;
        }
        // The cell under the point: a gap pixel counts as the cell to its
        // right or below, so the cell's own top-left pixel is what shows it.
        const auto hit = HitTest(GeometryOf(View, Doc.MarginWidth), View.ByteWidth, ClientHeight, x, y);
        const Rect cell = hit ? GeometryOf(View, Doc.MarginWidth).Cell(hit->ScreenPosition, hit->BitCell, hit->Row)
                              : Rect{-1, -1, -1, -1};
        auto shownAtCell = [&] {
            PointCanvas canvas(cell.Left, cell.Top, ClientHeight);
            const WrapAndBankLines lines;
            const GridLayer* const layers[] = {&lines};
            PaintGrid(canvas, {Doc, View, Flags, Colours, layers});
            return canvas.Seen();
        };
        const Colour was = shownAtCell();
        const std::vector<uint8_t> old(Doc.Buffer.get(), Doc.Buffer.get() + Doc.BufferSize);

        StartDrag(Drag, left);
        const auto edit = EditBitAt(Drag, Doc, View, Flags, ClientHeight, x, y);
        const bool edited = edit.has_value();
        if (edit)
            ApplyEdits(Doc, {&*edit, 1});

        int changedBits = 0;
        if (std::memcmp(old.data(), Doc.Buffer.get(), old.size()) != 0)
            for (int32_t i = 0; i < Doc.BufferSize; ++i)
                changedBits += __builtin_popcount(old[static_cast<size_t>(i)] ^ Doc.Buffer[i]);
        if (changedBits > 1 || (!edited && changedBits != 0) || (edited && !hit))
            std::abort();
        if (!edited || cell.Top >= ClientHeight)
            return;
        const Colour now = shownAtCell();
        const Colour set = Flags.Invert ? Colours.Window : Colours.WindowText;
        const Colour clear = Flags.Invert ? Colours.WindowText : Colours.Window;
        if (now != (Drag.DrawSets ? set : clear))
            std::abort(); // the cell under the pointer does not show the edit
        if ((changedBits == 1) != (was != now))
            std::abort(); // a bit changed that the pointer's cell does not show
    }

    void CheckInvariants() const
    {
        if (ScrollBar.Position() < 0 || ScrollBar.Position() > ScrollBar.Max() || ScrollBar.PageSize() > ScrollBar.Max()
            || ScrollBar.Max() < 0)
            std::abort();
        if (View.SelectedColumn < 0 || View.SelectedColumn >= View.ByteWidth || View.ByteWidth < 1
            || View.ByteWidth > MaxColumns)
            std::abort();
    }
};

} // namespace
} // namespace rastelo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace rastelo;
    Input in(data, size);
    Session s;
    const int32_t fileSize = static_cast<int32_t>(1 + (in.Word() | (in.Byte() << 16)) % MaxFile);
    s.Doc.Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(fileSize));
    s.Doc.BufferSize = fileSize;
    for (int32_t i = 0; i < fileSize; ++i)
        s.Doc.Buffer[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    const AddressLayout layout = AddressLayoutFor(fileSize);
    s.Doc.MarginWidth = layout.MarginWidth;
    s.ClientHeight = static_cast<int32_t>(in.Word() % 700);
    SetScrollMax(s.ScrollBar, fileSize - 1);
    s.ScrollBar.SetPosition(0);
    s.Resize();
    s.CheckInvariants();

    for (int steps = 0; in.More() && steps < 100; ++steps) {
        const uint32_t command = in.Byte() % 14;
        switch (command) {
        case 0:
            s.ClientHeight = static_cast<int32_t>(in.Word() % 700);
            s.Resize();
            break;
        case 1:
            s.ScrollBar.SetPosition(PositionForKey(static_cast<NavigationKey>(in.Byte() % 6), s.ScrollBar.Position(),
                                                   s.Rows(), s.ScrollBar.Max()));
            break;
        case 2: {
            const uint32_t how = in.Byte();
            const int32_t rows = WheelRows(how & 1);
            s.ScrollBar.SetPosition(s.ScrollBar.Position() + ((how & 2) ? rows : -rows));
            break;
        }
        case 3: s.Select(NextColumn(s.View.SelectedColumn, s.View.ByteWidth, s.Flags.Mirror)); break;
        case 4: s.Select(PreviousColumn(s.View.SelectedColumn, s.View.ByteWidth, s.Flags.Mirror)); break;
        case 5: s.Mirror(); break;
        case 6: s.Direction(in.Byte() & 1); break;
        case 7: SyncOffsets(s.View); break;
        case 8:
            SetByteWidth(s.View, static_cast<int32_t>(1 + in.Byte() % 6));
            s.Resize();
            break;
        case 9:
            CycleByteWidth(s.View);
            s.Resize();
            break;
        case 10:
            s.View.CellWidth = s.View.CellWidth == 12 ? 24 : 12;
            s.Flags.Stretch = s.View.CellWidth == 24;
            s.Resize();
            break;
        case 11: {
            const uint32_t flag = in.Byte() % 3;
            if (flag == 0)
                s.Flags.Invert = !s.Flags.Invert;
            else if (flag == 1)
                s.Flags.Playfield = !s.Flags.Playfield;
            else
                s.Flags.ToggleBit = !s.Flags.ToggleBit;
            break;
        }
        case 12: {
            const bool left = in.Byte() & 1;
            const int32_t x = static_cast<int32_t>(in.Word() % 1400) - 20;
            const int32_t y = static_cast<int32_t>(in.Word() % 740) - 20;
            s.Click(left, x, y);
            break;
        }
        case 13: s.ScrollBar.SetPosition(static_cast<int32_t>(in.Word() | (in.Byte() << 16))); break;
        }
        s.CheckInvariants();
    }
    // Whatever the sequence, a paint reads only bytes inside the buffer.
    PointCanvas canvas(0, 0, s.ClientHeight);
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&lines};
    PaintGrid(canvas, {s.Doc, s.View, s.Flags, s.Colours, layers});
    return 0;
}
