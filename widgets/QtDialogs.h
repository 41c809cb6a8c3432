// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Dialogs.h"
#include "QtPath.h"
#include "SpareDescriptor.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace rastelo {

// Turns "Binary files (*.bin;*.a26)|*.bin;*.a26|..." into Qt's name filters.
QStringList QtNameFilters(const std::string& filter);

// The name a file dialog returned, as the file routines take it. A name that
// comes back as it was offered keeps the offered bytes, also where they are
// no valid text (Qt shows such bytes as U+FFFD and cannot give them back).
std::string ChosenPath(const QString& chosen, const std::string& offered);

// The boxes as Qt widgets, owned by `owner` (the main window, or none).
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner) : owner_(owner) {}

    void ShowError(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text) override;
    Answer AskYesNo(const std::string& caption, const std::string& text) override;
    int Choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) override;
    void ShowInvalid(const std::string& text) override;
    std::optional<std::string> OpenFileName(const std::string& filter, const std::string& name,
                                            const std::string& folder, const std::string& title = {}) override;
    std::optional<std::string> SaveFileName(const std::string& filter, const std::string& name) override;
    std::optional<std::pair<std::string, int>> ExportFileName(const std::string& filter, const std::string& name,
                                                              int form) override;
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& value) override;
    void Exec(QDialog& dialog) override;

private:
    QWidget* owner_;
    SpareDescriptor spare_;
};

} // namespace rastelo
