// SPDX-License-Identifier: GPL-3.0-or-later
// C64 sprites as cc65's sprite converter, sp65, makes them from a picture,
// read back through the tile forms: every pixel of the picture where the
// sprite keeps it.
#include "TempDir.h"
#include "TileForm.h"
#include "TileStream.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rastelo {
namespace {

constexpr const char* Sp65 = "/usr/bin/sp65";

// A PCX picture of one byte a pixel (the colour's index), run-length coded,
// its 256 colours after the pixels, as sp65 reads them.
std::vector<uint8_t> Pcx(int32_t width, int32_t height, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> file(128, 0);
    const auto word = [&file](size_t at, int32_t value) {
        file[at] = static_cast<uint8_t>(value);
        file[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    file[0] = 10; // PCX
    file[1] = 5;  // version 3.0, with a palette
    file[2] = 1;  // run-length coded
    file[3] = 8;  // bits a pixel in a plane
    word(8, width - 1);
    word(10, height - 1);
    word(12, 72);
    word(14, 72);
    file[65] = 1; // planes
    const int32_t bytesALine = width + (width & 1);
    word(66, bytesALine);
    word(68, 1); // a palette of colours
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < bytesALine; ++x) {
            const uint8_t value = x < width ? pixels[static_cast<size_t>(y * width + x)] : 0;
            if (value >= 0xC0)
                file.push_back(0xC1); // a run of one, as a value this high must be
            file.push_back(value);
        }
    file.push_back(12);
    const uint8_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    for (int32_t i = 0; i < 256; ++i)
        for (int32_t c = 0; c < 3; ++c)
            file.push_back(i < 4 ? colours[i][c] : static_cast<uint8_t>(i));
    return file;
}

int RunTool(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SpriteCase {
    std::string Mode;    // sp65's conversion
    int32_t BitsAPixel;  // 1 for its high resolution, 2 for multicolour
    int32_t Width;       // the sprite's pixels a row: 24, or 12 twice as wide
    std::string Named;   // the named form that reads a sprite's bytes, a byte a row
};

TEST(FormatTools, Sp65SpritesReadBackPixelForPixel)
{
    if (::access(Sp65, X_OK) != 0)
        GTEST_SKIP() << "sp65 (Debian's cc65) is not installed: tools/deps.sh installs it";
    const std::vector<SpriteCase> cases = {
        {"vic2-sprite", 1, 24, "2600"},
        {"vic2-sprite,mode=multicolor", 2, 12, "c64mc"},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        constexpr int32_t Height = 21;
        std::vector<uint8_t> pixels(static_cast<size_t>(c.Width * Height));
        uint32_t seed = 12345;
        for (uint8_t& pixel : pixels) {
            seed = seed * 1103515245u + 12345u;
            pixel = static_cast<uint8_t>(seed >> 16 & ((1u << c.BitsAPixel) - 1));
        }
        const test::TempDir dir;
        const std::string picture = dir.Write("sprite.pcx", Pcx(c.Width, Height, pixels));
        const std::string sprite = dir.File("sprite.bin");
        ASSERT_EQ(RunTool({Sp65, "-r", picture, "-c", c.Mode, "-w", sprite}), 0);
        const std::vector<uint8_t> bytes = test::ReadBytes(sprite);
        ASSERT_EQ(bytes.size(), 63u);
        const auto pixel = [&](int32_t y, int32_t x) { return pixels[static_cast<size_t>(y * c.Width + x)]; };

        // The sprite as one tile of its own size: 21 rows of three bytes.
        const auto whole = MakeTileForm({c.BitsAPixel, c.BitsAPixel > 1, false, 0, c.Width, Height, 63});
        ASSERT_TRUE(whole.Form) << whole.Reason;
        const TileStream tile(*whole.Form);
        std::vector<uint8_t> row(static_cast<size_t>(c.Width));
        for (int32_t y = 0; y < Height; ++y) {
            tile.DecodeRow(bytes, y, row);
            for (int32_t x = 0; x < c.Width; ++x)
                ASSERT_EQ(row[static_cast<size_t>(x)], pixel(y, x)) << "row " << y << " x " << x;
        }

        // The machine's form, a byte a row: byte i holds part i % 3 of the
        // sprite's row i / 3.
        const TileStream stream(*TileFormNamed(c.Named));
        const int32_t pixelsAByte = stream.Form().Width;
        for (int32_t i = 0; i < 63; ++i)
            for (int32_t x = 0; x < pixelsAByte; ++x)
                ASSERT_EQ(stream.Value(bytes, i, x), pixel(i / 3, i % 3 * pixelsAByte + x)) << "byte " << i;
    }
}

} // namespace
} // namespace rastelo
