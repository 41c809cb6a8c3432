// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every benchmark, prints each against its baseline from the same run,
// then compares start-up and memory with a bare Qt window.
#include "RatioReporter.h"
#include "StartupBench.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

// Takes one of two paths, chosen by the first argument: a start-up child that returns at once, or
// the full benchmark run. In the full run, the arguments are scanned, Qt is brought up, and the
// benchmark library reports through a RatioReporter, which keeps each time under its function's
// name. The ratios are looked up in those times, so they can only be printed once the run is over.
// The start-up comparison comes last and depends on the flags noted before the library parsed the
// arguments.
int main(int argc, char** argv)
{
    // Tested before anything else, so a child creates neither the QApplication nor the benchmarks'
    // set-up here. Asking for three arguments also keeps argv[1] from being read when it is
    // absent.
    if (argc >= 3 && std::strcmp(argv[1], "--startup-child") == 0)
        return rastelo::bench::StartupChild(argc, argv);

    // A filtered run measures only what it names; a filter naming Startup
    // runs the start-up comparison too.
    bool filtered = false, startup = false;
    // This scan has to precede benchmark::Initialize, which takes the flags it recognises out of
    // argv.
    for (int i = 1; i < argc; ++i) {
        // 18 is the length of "--benchmark_filter", so the flag matches whatever value follows it.
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
        // Case matters: "--benchmark_filter=Startup" sets both flags, while
        // "--benchmark_filter=BM_Repaint" sets only the first and so skips the comparison.
        startup = startup || std::strstr(argv[i], "Startup") != nullptr;
    }

    // The final 0 leaves a platform already set in the environment in force. Qt picks its platform
    // while QApplication is constructed, so this must come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // the margin text needs Qt's fonts
    benchmark::Initialize(&argc, argv);
    // Each pair is subject, then baseline, spelt as the benchmark functions are. A pair with
    // either time absent prints no row, so a filter must match both names to give a ratio. A
    // subject may appear twice with different baselines; 3 ms against 2 ms prints 1.500.
    rastelo::bench::RatioReporter reporter({
        {"BM_RepaintSixStretchedColumns", "BM_FillClientArea"},
        {"BM_EditBitThenRepaint", "BM_RepaintSixStretchedColumns"},
        {"BM_RepaintSixColumnsOfNesTiles", "BM_FillClientArea"},
        {"BM_RepaintSixColumnsOfSnes4Tiles", "BM_FillClientArea"},
        {"BM_PaintSnes4PixelThenRepaint", "BM_RepaintSixColumnsOfSnes4Tiles"},
        {"BM_RepaintSixStretchedColumnsZoom1", "BM_FillClientArea"},
        {"BM_RepaintSixStretchedColumnsWithBankLines", "BM_FillClientArea"},
        {"BM_RepaintSixStretchedColumnsInColour", "BM_FillClientArea"},
        {"BM_RepaintSixStretchedColumnsZoom4", "BM_FillClientArea"},
        {"BM_RepaintSixStretchedColumnsZoom8", "BM_FillClientArea"},
        {"BM_LoadFile256MiB", "BM_PlainRead256MiB"},
        {"BM_Reload256MiB", "BM_PlainRead256MiB"},
        {"BM_UndoTenThousandBitsThenRepaint", "BM_RepaintSixStretchedColumns"},
        {"BM_WindowClickOneBitThenRepaint", "BM_WindowRepaint"},
        {"BM_WindowUndoTenThousandBitsThenRepaint", "BM_WindowRepaint"},
        {"BM_ExportBits1MiB", "BM_ImageMagickMono1MiB"},
        {"BM_PointerMovesStatusBarOn", "BM_PointerMovesStatusBarOff"},
        {"BM_PointerMovesWithLabels", "BM_PointerMovesStatusBarOn"},
        {"BM_ReadSymbolFile", "BM_GetlineSymbolFile"},
        {"BM_ReadF4Listing", "BM_GetlineF4Listing"},
        {"BM_ReadSourceMap", "BM_GetlineCartridgeListing"},
        {"BM_WriteIntoSource4096Bytes", "BM_WriteSourceFilesWhole"},
        {"BM_Overview256MiB", "BM_PlainRead256MiB"},
        {"BM_OverviewAfterOneEdit", "BM_RepaintSixStretchedColumns"},
        {"BM_PasteOneMiBOfSourceText", "BM_FromCharsPasteText"},
        {"BM_UndoPasteThenRepaint", "BM_RepaintSixStretchedColumns"},
        {"BM_FindAbsent256MiB", "BM_MemmemAbsent256MiB"},
        {"BM_FindAbsentDontCare256MiB", "BM_MemmemAbsent256MiB"},
        {"BM_FindAbsentAllVariants256MiB", "BM_MemmemAbsent256MiB"},
        {"BM_FindCountMillion256MiB", "BM_MemmemCountMillion256MiB"},
        {"BM_FindPreviousAbsent256MiB", "BM_FindAbsent256MiB"},
        {"BM_FindNextGapPattern256MiB", "BM_MemmemAbsent3Bytes256MiB"},
        {"BM_CancelCount2GiB", "BM_RepaintSixStretchedColumns"},
        {"BM_FindLongPattern8MiB", "BM_MemmemLongPattern8MiB"},
        {"BM_FindLongLoosePatternAllVariants8MiB", "BM_MemmemLongPattern8MiB"},
        {"BM_CancelSearch2GiB", "BM_RepaintSixStretchedColumns"},
        {"BM_OpenWithLabelsInBanks", "BM_OpenWithLabels"},
        {"BM_OpenBesideA60MBListing", "BM_OpenWithoutLabelFiles"},
        {"BM_DecodeScreenOfNesTiles", "BM_CopyScreenOfNesBytes"},
        {"BM_DecodeScreenOfSnes4Tiles", "BM_CopyScreenOfSnes4Bytes"},
        {"BM_DecodeScreenOfNesTiles", "BM_FillScreenOfValues"},
        {"BM_DecodeScreenOfSnes4Tiles", "BM_FillScreenOfValues"},
        {"BM_PaintSnes4PixelThenDecodeScreen", "BM_DecodeScreenOfSnes4Tiles"},
        {"BM_ImportBitsPng1M", "BM_DecodeBitsPngQt1M"},
        {"BM_ImportBitsPng1MiB", "BM_DecodeBitsPngQt1M"},
        {"BM_ImportShownSixStretchedColumns", "BM_RepaintSixStretchedColumns"},
        {"BM_ImportShownPngSixStretchedColumns", "BM_RepaintSixStretchedColumns"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (!filtered || startup)
        rastelo::bench::RunStartupComparison(argv[0], {{RASTELO_SAMPLE, 0.0}, {rastelo::bench::BigFile(), 256.0}});
    benchmark::Shutdown();
    return 0;
}
