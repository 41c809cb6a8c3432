// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Document.h"
#include "ViewSettings.h"
#include "WorkControl.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace rastelo {

// Where PNG bytes go as they are made.
using PngSink = std::function<void(std::span<const uint8_t>)>;

// A 1-bit PNG with a two-colour palette, made a row at a time: rows are
// compressed as they arrive and handed to the sink in pieces, so memory
// stays a few hundred KiB whatever the height. Throws FileError.
class MonoPngEncoder {
public:
    // `colours` are 0xRRGGBB for pixel values 0 and 1.
    MonoPngEncoder(int32_t width, int32_t height, uint32_t colour0, uint32_t colour1, PngSink sink);
    ~MonoPngEncoder();
    MonoPngEncoder(const MonoPngEncoder&) = delete;
    MonoPngEncoder& operator=(const MonoPngEncoder&) = delete;

    // One row of (width + 7) / 8 bytes, the leftmost pixel in the top bit.
    void Row(std::span<const uint8_t> pixels);
    // After the last row: the rest of the data and the end.
    void Finish();

private:
    void chunk(const char* type, std::span<const uint8_t> data);
    void deflateInto(bool finish);

    PngSink sink_;
    struct Stream;
    Stream* stream_;
    std::vector<uint8_t> row_, out_;
};

// The bits-only picture (one pixel a bit, the drawn columns side by side, a
// byte a pixel row) as a PNG, a row at a time. With a control, the rows
// made are counted in it, and a stop throws WorkCancelled.
void EncodeBitsPng(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows,
                   const PngSink& sink, WorkControl* control = nullptr);

// The same written to `path` as it is made; nothing partial is left there,
// also where it is stopped. Throws FileError.
void WriteBitsPng(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int32_t rows,
                  const std::string& path, WorkControl* control = nullptr);

} // namespace rastelo
