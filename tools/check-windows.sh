#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the Qt-free half (document, view, grid, the platform rules, the
# shell's readers, the labels' and blocks' plain logic, the byte-text reader,
# the zoom's steps, the console's colours, the tile forms and the source
# map's readers) for Windows with MinGW, so that a POSIX-only call
# cannot slip into it unseen. Qt itself is not cross-compiled here.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh g++-mingw-w64-x86-64-posix
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for source in document/Document.cpp document/FileIo.cpp document/FileIoWindows.cpp view/AddressMap.cpp view/Geometry.cpp \
    view/Scrolling.cpp view/TileRows.cpp view/ViewRequest.cpp view/ViewState.cpp grid/BitEditor.cpp grid/Painter.cpp \
    grid/TilePainter.cpp \
    grid/WrapAndBankLines.cpp colour/ColoursOnGrid.cpp labels/LabelsOnGrid.cpp blocks/SelectedRowsTint.cpp find/FoundFrame.cpp \
    platform/AccessKeys.cpp platform/ErrorText.cpp platform/Format.cpp platform/ScrollBarModel.cpp \
    shell/GotoOffset.cpp shell/Navigation.cpp labels/Labels.cpp labels/DasmLine.cpp labels/Listing.cpp blocks/Blocks.cpp bytes/*.cpp zoom/Zoom.cpp \
    colour/Palette.cpp colour/Colouring.cpp formats/TileForm.cpp formats/TileStream.cpp formats/TilePalette.cpp source/ByteLine.cpp source/SourceMap.cpp; do
    x86_64-w64-mingw32-g++-posix -std=c++20 -Wall -Wextra -Wpedantic -Werror \
        -Idocument -Iview -Igrid -Iplatform -Ilabels -Iblocks -Ibytes -Ihistory -Izoom -Icolour -Iformats -Isource -Ifind -c "$source" -o "$out/$(basename "$source").o"
done
echo "Windows: the Qt-free sources compile."
