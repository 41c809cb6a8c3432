// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and source text out of the window: the PNG forms of the export
// dialog, the clipboard's picture and text, and the remembered source form.
#include "AddressLabels.h"
#include "ByteText.h"
#include "HeadlessExport.h"
#include "MarginFont.h"
#include "PictureCommands.h"
#include "Pictures.h"
#include "QtDialogs.h"
#include "MonoPicture.h"
#include "WindowFixture.h"
#include "WindowStart.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace rastelo::test {
namespace {

// Checks what leaves the window as a picture or as source text against what the window shows or
// the document holds. Exported answers the export dialog, presses its key and reads the written
// file back, while FromThePainter builds the expected picture from the cells on screen. Scripted
// answers in Dialogs have to be set before the key that asks for them. The source text is also
// read back by the paste reader and, where installed, by a real compiler and assembler. The last
// large test encodes a picture without a window and takes the PNG apart by hand.
class Export : public WindowTest {
protected:
    // Form 0 is the grid as shown, 1 the visible bits only, 2 the whole file. When nothing could
    // be written at that path the image returned is null.
    QImage Exported(int form, const std::string& name = "out.png")
    {
        const std::string path = Dir.File(name);
        Dialogs.ExportChoices = {std::make_pair(path, form)};
        Key(Qt::Key_E, Qt::ControlModifier);
        return QImage(QString::fromStdString(path));
    }
    // The cells the window shows, as the bits-only picture should have them:
    // black where the painter drew a set bit.
    QImage FromThePainter(int rows) const
    {
        QImage picture(8 * Form->View.ByteWidth, rows, QImage::Format_RGB32);
        // Invert makes the painter draw set bits in the Window colour, so the colour that means
        // "set" has to be chosen before the cells are read.
        const Colour set = Form->Flags().Invert ? Form->Colours().Window : Form->Colours().WindowText;
        for (int r = 0; r < rows; ++r)
            for (int s = 0; s < Form->View.ByteWidth; ++s)
                for (int j = 0; j < 8; ++j) {
                    const bool isSet = Shown().Cell(s, j, r) == set;
                    // The picture's colours swap under Invert as well: a set bit is black normally
                    // and white with Invert.
                    const bool black = Form->Flags().Invert ? !isSet : isSet;
                    // One pixel a bit, eight to a column: cell 3 of column 2 lands at x = 19.
                    picture.setPixel(8 * s + j, r, black ? 0xFF000000u : 0xFFFFFFFFu);
                }
        return picture;
    }
};

// The command line's export draws the view that the window starts with for
// the same options, to the margin's addresses: those of the selected column,
// which under Mirror is the first one shown.
TEST_F(Export, TheCommandLinesPictureIsTheViewTheWindowStartsWith)
{
    // Between them the requests cover widths 1 to 3 and each option in at least one case. The last
    // one gives no offsets, so its starting place does not come from the request.
    const ViewRequest cases[] = {
        {.Width = 2, .Mirror = true, .TopOffsets = {0x10, 0x20}},
        {.Width = 3, .Stretch = true, .Descend = true, .TopOffsets = {5, 0x30}},
        {.Width = 1, .Invert = true, .Playfield = true, .TopOffsets = {}},
    };
    for (const ViewRequest& request : cases) {
        StartWith(CountingBytes(0x100));
        ASSERT_EQ(ApplyStartView(*Form, request), "");
        ExportRequest exported{.Output = Dir.File("cli.png"), .Bits = false, .View = request, .Rows = 4, .Colours = {}};
        std::string error;
        ASSERT_EQ(RunHeadlessExport(Path, exported, error), 0) << error;
        // Drawn with a default SystemColours and the request's own Colours instead of the
        // window's, and four row heights tall to match Rows, so that only the view itself can make
        // the two pictures differ.
        const QImage window = ShownPicture(Form->Doc, Form->View, Form->Flags(), SystemColours{}, MarginFont(),
                                           ShownWidth(Form->View, Form->Doc.MarginWidth), 4 * Form->View.RowHeight,
                                           &exported.Colours);
        const QImage cli(QString::fromStdString(exported.Output));
        ASSERT_FALSE(cli.isNull());
        // QImage compares formats as well as pixels, and the PNG may load in another format than
        // the one drawn, so both are converted first.
        EXPECT_EQ(cli.convertToFormat(QImage::Format_RGB32), window.convertToFormat(QImage::Format_RGB32))
            << "width " << request.Width << (request.Mirror ? " mirrored" : "");
        Form.reset();
    }
}

// The real dialog: its title, and the form picked in its file-type list by
// keys is the form given back.
TEST_F(Export, TheDialogGivesBackTheFormChosenInItsFileTypeList)
{
    QtDialogs dialogs(nullptr);
    for (const int form : {1, 2, 0}) {
        QString title;
        // ExportFileName blocks until the dialog closes, so the keys must be scheduled before the
        // call. The timer then fires inside the dialog's own event loop, and `title` is still in
        // scope.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                // Home goes to the first entry whatever was selected, so `form` presses of Down
                // end on the entry with that index.
                QTest::keyClick(types, Qt::Key_Home);
                for (int i = 0; i < form; ++i)
                    QTest::keyClick(types, Qt::Key_Down);
            }
            // QFileDialog::accept is protected; calling it by name through the meta-object gets
            // round that.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        // The last argument is 2 in each round, so a result of 1 or 0 must come from the list.
        const auto chosen = dialogs.ExportFileName(ExportFilter, Dir.File("sprite.png"), 2);
        ASSERT_TRUE(chosen.has_value()) << form;
        EXPECT_EQ(chosen->second, form);
        EXPECT_EQ(title, QStringLiteral("Export picture"));
    }
}

TEST_F(Export, TheFormChosenIsOfferedFirstNextTime)
{
    StartWith(CountingBytes(1000));
    Exported(2);
    Dialogs.ExportChoices = {std::nullopt};
    Key(Qt::Key_E, Qt::ControlModifier);
    // One entry for each time the dialog was asked for: form 0 at first, then 2 because it was
    // chosen. The second request is cancelled and still records what it was offered.
    EXPECT_EQ(Dialogs.ExportForms, (std::vector<int>{0, 2}));
}

TEST_F(Export, AsShownIsTheGridPixelForPixelInWholeRows)
{
    StartWith(CountingBytes(1000));
    Form->N3->trigger();
    Key(Qt::Key_Tab);
    Form->Invert1->trigger();
    const QImage picture = Exported(0);
    ASSERT_FALSE(picture.isNull());
    // Whole rows and the grid: the scroll bar's strip and a cut row left out.
    const int width = ShownWidth(Form->View, Form->Doc.MarginWidth);
    const int height = Form->VisibleRows() * Form->View.RowHeight;
    // Makes sure that there is a strip to the right of the grid; without one, the size check could
    // not tell whether it was left out.
    ASSERT_LT(width, Form->Client->width());
    EXPECT_EQ(picture.size(), QSize(width, height));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), Form->Client->Pixels().copy(0, 0, width, height));
    // The name offered keeps the document's own extension and adds .png after it.
    EXPECT_EQ(Dialogs.ExportDefaults, std::vector<std::string>{Path + ".png"});
}

TEST_F(Export, BitsOnlyMatchTheCellsAtEveryWidthAndBitOrder)
{
    std::vector<uint8_t> bytes(700);
    // Scatters the values so that a shifted or swapped byte is noticed: the product is shifted
    // down 13 bits and cut to eight, which gives 0 for i = 0 and 0xBB for i = 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    StartWith(bytes);
    for (int width = 1; width <= 6; ++width) {
        Form->findChild<MenuItem*>(QStringLiteral("N%1").arg(width))->trigger();
        // Bit 0 is Mirror, bit 1 Playfield, bit 2 descending, so 5 means mirrored and descending.
        // Mirror and Playfield toggle and are triggered only when they differ from what is wanted.
        for (int options = 0; options < 8; ++options) {
            if (Form->Mirror1->Checked() != bool(options & 1))
                Form->Mirror1->trigger();
            if (Form->Playfield1->Checked() != bool(options & 2))
                Form->Playfield1->trigger();
            (options & 4 ? Form->Desend1 : Form->Ascend1)->trigger();
            // The offsets follow no order, so each column has to be taken from its own, and 699 is
            // the last byte of the 700. They bypass the window's commands, hence the explicit
            // repaint before the picture is compared with the screen.
            Form->View.ColumnOffsets = {3, 100, 250, 4, 600, 699};
            Form->RepaintDirect();
            const QImage picture = Exported(1).convertToFormat(QImage::Format_RGB32);
            // Eight pixels a column and one line a row, with 25 rows on screen: 48 by 25 at width
            // 6.
            ASSERT_EQ(picture.size(), QSize(8 * width, 25));
            EXPECT_EQ(picture, FromThePainter(25)) << "width " << width << ", options " << options;
        }
    }
}

TEST_F(Export, TheWholeFileIsOneRowAByteAndInvertSwapsTheColours)
{
    StartWith({0x80, 0x01, 0xFF});
    Form->Invert1->trigger();
    const QImage picture = Exported(2).convertToFormat(QImage::Format_RGB32);
    // Three bytes make three rows of eight pixels, whatever number of rows the window has room
    // for.
    ASSERT_EQ(picture.size(), QSize(8, 3));
    EXPECT_EQ(picture.pixel(0, 0), 0xFFFFFFFFu) << "a set bit is white with Invert";
    EXPECT_EQ(picture.pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(picture.pixel(7, 1), 0xFFFFFFFFu);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(picture.pixel(x, 2), 0xFFFFFFFFu);
}

TEST_F(Export, AFailedWriteSaysSoAndLeavesNothing)
{
    StartWith(CountingBytes(100));
    // The folder does not exist, so the file cannot be created; the export must not make the
    // folder either.
    Exported(0, "no-folder/out.png");
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Invalid filename."});
    EXPECT_FALSE(std::filesystem::exists(Dir.File("no-folder")));
    Dialogs.ExportChoices = {std::nullopt};
    Key(Qt::Key_E, Qt::ControlModifier);
    // The list still holds the one error from the failed write, so the cancelled export added
    // none.
    EXPECT_EQ(Dialogs.Errors.size(), 1u) << "cancelling writes and says nothing";
}

TEST_F(Export, CopyPictureAndCopyAsSource)
{
    std::vector<uint8_t> bytes(0x700, 0);
    bytes[0x620] = 0x18;
    bytes[0x621] = 0x3C;
    StartWith(bytes, 36); // three rows on screen
    // The address typed is read as hexadecimal: 620 puts offset 0x620 in the top row.
    Dialogs.InputTexts = {"620"};
    Key(Qt::Key_G, Qt::ControlModifier);

    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), Form->Client->Pixels());

    Form->SourceAsm1->trigger();
    Key(Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
    // One line for each row on screen, with the bits in the order of the cells: 0x18 is 00011000
    // and 0x3C is 00111100.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "    .byte %00011000 ; $0620\n"
                                                                  "    .byte %00111100 ; $0621\n"
                                                                  "    .byte %00000000 ; $0622\n");
    Form->SourceC1->trigger();
    Form->Desend1->trigger();
    // Descending, the top row is the highest address, so going to 622 shows the same three bytes
    // from 0x622 down to 0x620.
    Dialogs.InputTexts = {"622"};
    Key(Qt::Key_G, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "    0x00, /* 0622 */\n"
                                                                  "    0x3C, /* 0621 */\n"
                                                                  "    0x18, /* 0620 */\n")
        << "descending, the bytes run backwards as shown";
}

// Runs a program in `folder` and gives its standard output, or nothing when
// it fails (with what it said on `said`).
std::optional<QByteArray> RunIn(const std::string& folder, const QString& program, const QStringList& arguments,
                                std::string& said)
{
    QProcess process;
    // Lets the callers name files such as rows.c without a path.
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.start(program, arguments);
    // Waits at most a minute. A program that could not be started fails the first test, and the
    // exit code is looked at only after a normal exit, since after a crash it means nothing.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        said = (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).toStdString() + ": "
            + process.readAllStandardError().toStdString() + process.readAllStandardOutput().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// A label file's names are data. Whatever they hold, Copy as source gives
// text that Paste, an assembler and a C compiler all read as the rows'
// bytes, exactly; names the language takes stay names.
TEST_F(Export, LabelNamesNeverChangeTheBytesOfCopyAsSource)
{
    // The two flags say whether the name may stand as a label in the assembler form and in the C
    // form.
    struct Named {
        const char* Name;
        bool AssemblerName, CName;
    };
    // The refused names hold what could alter the text's meaning: comment marks, a backslash that
    // would join lines, and spellings of numbers that could be read as extra bytes. `e?\?/` is the
    // trigraph for a backslash, escaped so that it stays as written here. A leading dot or @ and
    // an inner dot pass in the assembler form only.
    const std::vector<Named> names = {
        {"a*/0xFF|/*", false, false},
        {"b/*", false, false},
        {"*/", false, false},
        {"c//", false, false},
        {"d\\", false, false},
        {"e?\?/", false, false},
        {"<h1>WARNING</h1>", false, false},
        {"1up", false, false},
        {"$FF", false, false},
        {"%11111111", false, false},
        {"0x18", false, false},
        {"18", false, false},
        {"}", false, false},
        {"{0x42}", false, false},
        {"A:B", false, false},
        {"Ship|", false, false},
        {"Sprit\xC3\xA9", false, false},
        {"x'y\"", false, false},
        {"x#7", false, false},
        {"Kernel", true, true},
        {".loop", true, false},
        {"@skip", true, false},
        {"_x1", true, true},
        {"Sprite.a", true, false},
        {":", false, false},
    };
    // rom.sym beside rom.bin, a name at each of the 25 rows on screen.
    std::string symbols = "--- Symbol List (sorted by symbol)\n";
    // Name i gets the value i, so each of the 25 rows carries one label: the first line ends in
    // 0000, the last in 0018.
    for (size_t i = 0; i < names.size(); ++i) {
        char value[16];
        std::snprintf(value, sizeof value, " %04x\n", static_cast<unsigned>(i));
        symbols += names[i].Name + std::string(value);
    }
    // The temporary stream closes at the end of the statement, so the symbol file is complete
    // before StartWith loads the document beside it.
    std::ofstream(Dir.File("rom.sym")) << symbols << "--- End of Symbol List.\n";
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    StartWith(bytes, 300);
    // The rest relies on this: with fewer rows than names, some names would not be copied and so
    // not be tested.
    ASSERT_EQ(Form->VisibleRows(), static_cast<int>(names.size()));
    ASSERT_TRUE(Form->Addresses().Marks()) << "rom.sym beside rom.bin loads by itself";
    ASSERT_EQ(Form->Addresses().Marks()->Count(), names.size());
    ASSERT_FALSE(Form->View.Map) << "the labels' values are the rows' offsets";
    const std::vector<uint8_t> rows(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(names.size()));

    // With neither compiler installed this is "cc", which the later search does not find either,
    // and the compile step is passed over.
    const QString cc = QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty() ? QStringLiteral("cc")
                                                                                       : QStringLiteral("gcc");
    // Record which outside tools really ran, for the decision at the end.
    bool assembled = false, compiled = false;
    for (MenuItem* form : {Form->SourceAsm1, Form->SourceC1}) {
        const bool c = form == Form->SourceC1;
        SCOPED_TRACE(c ? "C" : "assembler");
        form->trigger();
        // Goes back to the top in each round, because the paste check leaves the view at 0x80.
        Dialogs.InputTexts = {"0"};
        Key(Qt::Key_G, Qt::ControlModifier);
        Key(Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        for (const Named& n : names) {
            if (!(c ? n.CName : n.AssemblerName))
                continue;
            EXPECT_NE(text.find(c ? "    /* " + std::string(n.Name) + ": */\n" : std::string(n.Name) + ":\n"),
                      std::string::npos)
                << n.Name << " is a name here and is written as one:\n"
                << text;
        }

        // Paste reads the rows' bytes, no more and no fewer.
        const ByteTextRead read = ReadByteText(text);
        ASSERT_TRUE(read.Bytes) << read.Error << "\n" << text;
        EXPECT_EQ(*read.Bytes, rows) << text;
        // And so it does through the window, pasted at 80.
        Dialogs.InputTexts = {"80"};
        Key(Qt::Key_G, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        const std::vector<uint8_t> after = Bytes();
        // The 25 bytes land at 0x80 to 0x98. The byte at 0x99 must keep its old value, 0x28, which
        // shows that no name was read as a further byte.
        EXPECT_EQ(std::vector<uint8_t>(after.begin() + 0x80, after.begin() + 0x80 + static_cast<std::ptrdiff_t>(rows.size())),
                  rows);
        EXPECT_EQ(after[0x80 + rows.size()], bytes[0x80 + rows.size()]) << "nothing past the rows";
        // Undoes the paste, so that the next form starts from the original bytes.
        Key(Qt::Key_Backspace, Qt::AltModifier);
        ASSERT_EQ(Bytes(), bytes);

        // A real assembler and a real compiler read the same bytes.
        std::string said;
        if (c && !QStandardPaths::findExecutable(cc).isEmpty()) {
            // A program that writes the array to its standard output and exits with 0 only if all
            // of it was written. The copied text is its initializer list as it stands.
            std::ofstream(Dir.File("rows.c")) << "#include <stdio.h>\n"
                                                 "static const unsigned char rows[] = {\n"
                                              << text
                                              << "};\n"
                                                 "int main(void) { return fwrite(rows, 1, sizeof rows, stdout) != sizeof rows; }\n";
            // -std=c11 makes trigraphs count, and -Wall with -Werror turns a comment opened inside
            // a comment into a failed build.
            ASSERT_TRUE(RunIn(Dir.Path().string(), cc, {"-std=c11", "-Wall", "-Wextra", "-Werror", "-o", "rows", "rows.c"},
                              said))
                << said << "\n" << text;
            const auto out = RunIn(Dir.Path().string(), QString::fromStdString(Dir.File("rows")), {}, said);
            ASSERT_TRUE(out) << said;
            // Converting each char to uint8_t keeps the value of bytes from 0x80 up even where
            // char is signed.
            EXPECT_EQ(std::vector<uint8_t>(out->begin(), out->end()), rows) << text;
            compiled = true;
        }
        if (!c && !QStandardPaths::findExecutable(QStringLiteral("dasm")).isEmpty()) {
            std::ofstream(Dir.File("rows.asm")) << "    processor 6502\n    org $F000\n" << text;
            // -f3 makes dasm write the bare bytes without an origin header, so the output can be
            // compared with the rows directly.
            ASSERT_TRUE(RunIn(Dir.Path().string(), QStringLiteral("dasm"), {"rows.asm", "-f3", "-orows.out"}, said))
                << said << "\n" << text;
            EXPECT_EQ(ReadBytes(Dir.File("rows.out")), rows) << text;
            assembled = true;
        }
    }
    // Reached after the paste checks have run for both forms. A missing tool marks the test as
    // skipped, so that it does not pass as if everything had been read back.
    if (!compiled || !assembled)
        GTEST_SKIP() << (compiled ? "" : "no C compiler (gcc or cc) to compile the C form; ")
                     << (assembled ? "" : "dasm is not installed to assemble the assembler form");
}

TEST_F(Export, TheSourceFormIsRememberedBetweenRuns)
{
    StartWith(CountingBytes(100));
    Form->SourceC1->trigger();
    // Starting again stands for the next run. Both forms are tried in turn, so the test cannot
    // pass merely because one of them is the default.
    StartWith(CountingBytes(100));
    EXPECT_TRUE(Form->SourceC1->Checked());
    EXPECT_FALSE(Form->SourceAsm1->Checked());
    Form->SourceAsm1->trigger();
    StartWith(CountingBytes(100));
    EXPECT_TRUE(Form->SourceAsm1->Checked());
}

// Over a million rows, past what Qt's PNG writer takes: the file is read back
// chunk by chunk, each checked, and the rows unpacked.
TEST(MonoPng, APictureOfAMillionRowsAndMoreIsWholeAndExact)
{
    Document doc;
    doc.BufferSize = 1'000'003;
    doc.Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(doc.BufferSize));
    // The multiplication is done in 32-bit unsigned arithmetic because of the u suffix, so it
    // wraps instead of overflowing a signed int. i = 1 gives 0x1B.
    for (int32_t i = 0; i < doc.BufferSize; ++i)
        doc.Buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 2654435761u >> 17);
    ViewSettings view;
    const QByteArray png = EncodeMonoPng(BitsPicture(doc, view, ViewFlags{}, doc.BufferSize));
    ASSERT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // Reads a big-endian 32-bit number. Each char goes through uint8_t first, or a byte from 0x80
    // up would spread its sign over the upper bits; the top byte is widened before the shift to
    // stay clear of int's sign bit.
    auto number = [&](qsizetype at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 | static_cast<uint8_t>(png[at + 1]) << 16
             | static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]);
    };
    QByteArray idat;
    QStringList types;
    // A chunk is four bytes of length, four of type, the data and four of checksum, so the next
    // one begins 12 + length further on.
    for (qsizetype at = 8; at < png.size();) {
        const uint32_t length = number(at);
        // Type and data together, since the checksum covers both but not the length.
        const QByteArray typed = png.mid(at + 4, 4 + length);
        // CRC-32 a bit at a time: it starts from all ones, and the final XOR below inverts the
        // result.
        uint32_t crc = 0xFFFFFFFFu;
        for (const char byte : typed) {
            crc ^= static_cast<uint8_t>(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
        EXPECT_EQ(crc ^ 0xFFFFFFFFu, number(at + 8 + length)) << typed.left(4).toStdString();
        types << QString::fromLatin1(typed.left(4));
        if (typed.startsWith("IHDR")) {
            // The header's data begins eight bytes into the chunk with the width, followed by the
            // height: eight pixels across and one row for each byte of the document.
            EXPECT_EQ(number(at + 8), 8u);
            EXPECT_EQ(number(at + 12), 1'000'003u);
        }
        if (typed.startsWith("IDAT"))
            idat += typed.mid(4);
        at += 12 + length;
    }
    // The first occurrence of each type stays in place, so the comparison still checks the order.
    types.removeDuplicates(); // the data comes in several IDAT chunks
    EXPECT_EQ(types, (QStringList{"IHDR", "PLTE", "IDAT", "IEND"}));
    // Each row is a filter byte and one byte holding its eight pixels, 2,000,006 bytes in all.
    const uint32_t rawSize = 2 * 1'000'003;
    QByteArray sized(4, '\0');
    for (int i = 0; i < 4; ++i)
        sized[i] = static_cast<char>(rawSize >> (24 - 8 * i));
    const QByteArray rows = qUncompress(sized + idat);
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(rawSize));
    for (int32_t y = 0; y < doc.BufferSize; ++y) {
        // Filter 0 leaves the row as it is, which is why the byte after it can be compared with
        // the document's directly.
        ASSERT_EQ(rows[2 * y], 0) << "filter of row " << y;
        ASSERT_EQ(static_cast<uint8_t>(rows[2 * y + 1]), doc.Buffer[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST_F(Export, NothingToExportOrCopyWithoutAFile)
{
    // Opens the window without a document, which StartWith would have supplied.
    Start();
    for (MenuItem* item : {Form->Export1, Form->Copypicture1, Form->Copysource1})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
}

} // namespace
} // namespace rastelo::test
