// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OverviewModel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rastelo {

class FileSession;

// The overview window: the whole file as bits beside the main window, the
// rows the main window shows outlined, and a click or drag that takes the
// main window there.
class Overview : public QWidget {
    Q_OBJECT
public:
    explicit Overview(QWidget* owner);

    void Build(std::span<const uint8_t> bytes);
    void ByteChanged(std::span<const uint8_t> bytes, int32_t offset);
    // Draws the session's bytes anew as they change, while shown: the bytes
    // changed, or all of them after a reload or a change of many.
    void Follow(const FileSession& session);
    // The byte ranges the main window shows, one a drawn column: first byte
    // and count, running backwards when `backwards`.
    void SetShown(std::vector<std::pair<int32_t, int32_t>> ranges, bool backwards, int32_t bufferSize);

    // Marks beside the strips at the pixel rows of these bytes (the hits of
    // a search), in order; none clears them.
    void SetMarks(std::vector<int32_t> offsets);
    // Marks right of the strips where labels start: the first start at or
    // after an offset, asked once a pixel row at most.
    using NextStart = std::function<std::optional<int32_t>(int32_t from)>;
    void SetLabelMarks(NextStart next);

    const OverviewModel& Model() const { return model_; }
    const QImage& Picture() const { return picture_; }
    // Runs with the byte under a click or drag.
    std::function<void(int32_t offset)> Jump;
    std::function<void(bool visible)> VisibilityChanged;

    static constexpr int Margin = 4;
    // What a window manager's frame may add to the width.
    static constexpr int FrameAllowance = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void jumpTo(QPoint point);
    void refreshPicture();

    OverviewModel model_;
    QImage picture_;
    std::vector<std::pair<int32_t, int32_t>> shown_;
    std::vector<int32_t> marks_;
    NextStart labelMarks_;
    bool backwards_ = false;
    int32_t size_ = 0;
};

} // namespace rastelo
