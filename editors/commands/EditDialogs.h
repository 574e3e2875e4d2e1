#pragma once
// The font and colour dialogs of the formatting commands, behind a seam so
// that tests can choose instead of the user.
#include "settings/SettingsData.h"

#include <QColor>

#include <optional>

class QWidget;

namespace qlr {

class EditDialogSeam {
public:
    virtual ~EditDialogSeam() = default;
    // Nothing when the user cancelled.
    virtual std::optional<FontSetting> chooseFont(QWidget* parent, const FontSetting& initial) = 0;
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
};

std::optional<FontSetting> ChooseEditorFont(QWidget* parent, const FontSetting& initial);
std::optional<QColor> ChooseEditorColour(QWidget* parent, const QColor& initial);

// Installs a seam for the whole process; nullptr restores the dialogs.
void SetEditDialogSeam(EditDialogSeam* seam);

}  // namespace qlr
