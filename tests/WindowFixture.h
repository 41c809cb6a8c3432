// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GridWidget.h"
#include "Geometry.h"
#include "PaintedGrid.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace rastelo::test {

// A real main window with scripted boxes, shown on the offscreen platform.
class WindowTest : public ::testing::Test {
protected:
    // Each test starts from empty settings, also when one process runs them
    // all.
    WindowTest() { QSettings().clear(); }

    ScriptedDialogs Dialogs;
    TempDir Dir;
    std::unique_ptr<TForm1> Form;
    std::string Path;

    void Start(const std::vector<std::string>& arguments = {"rastelo"})
    {
        Form = std::make_unique<TForm1>(&Dialogs);
        Form->FormCreate(arguments);
        // A big file is read beside the window; the tests start once it is in.
        Form->Session.Work.Wait();
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    // Starts on a file of these bytes with a client area `clientHeight` high.
    void StartWith(const std::vector<uint8_t>& bytes, int clientHeight = 310, const std::string& name = "rom.bin")
    {
        Path = Dir.Write(name, bytes);
        Start({"rastelo", Path});
        SetClientHeight(clientHeight);
    }

    void SetClientHeight(int height)
    {
        // The window's height less its client height is what surrounds the client area, and that
        // part is kept: a window of 400 with a client of 340, asked for 310, is resized to 370.
        Form->resize(Form->width(), Form->height() - Form->ClientHeight() + height);
        ASSERT_EQ(Form->ClientHeight(), height);
    }

    Picture Shown() const { return {Form->Client->Pixels(), GeometryOf(Form->View, Form->Doc.MarginWidth)}; }
    int ShownByte(int s, int r) const { return Shown().Byte(s, r, Form->Colours().WindowText); }

    // With a margin of 30 and cells 12 wide in rows of 12, cell 0 of row 0 spans x 31 to 43 and y
    // 1 to 12, which gives the point (37, 6).
    QPoint CellCentre(int s, int j, int r) const
    {
        const Rect cell = GeometryOf(Form->View, Form->Doc.MarginWidth).Cell(s, j, r);
        return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    }

    // A file dropped on the window, as a file manager drops it.
    void Drop(const std::string& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(Form->Client, &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(Form->Client, &drop);
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Form->Client, static_cast<Qt::Key>(key), modifiers);
    }

    // The turn goes in as an angle delta with an empty pixel delta. sendEvent delivers before it
    // returns and takes no ownership, so the event can live on the stack and its effect can be
    // checked at once.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(60, 60);
        QWheelEvent event(at, Form->Client->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form->Client, &event);
    }

    std::vector<uint8_t> Bytes() const
    {
        const auto bytes = Form->Doc.Bytes();
        return {bytes.begin(), bytes.end()};
    }

    int32_t Position() const { return Form->ScrollBar1Model.Position(); }
    int32_t Offset(int column) const { return Form->View.ColumnOffsets[static_cast<size_t>(column)]; }
};

} // namespace rastelo::test
