#pragma once
#include "settings/SettingsData.h"

#include <QColor>

#include <optional>

class QWidget;

namespace qlr {

// The colour and font dialogs go through this seam so that tests can choose.
class ChooserSeam {
public:
    virtual ~ChooserSeam() = default;
    // Nothing when the user cancelled.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<FontSetting> chooseFont(QWidget* parent, const FontSetting& initial) = 0;
};

std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial);
// Face, size, styles and colour of a default editor font.
std::optional<FontSetting> ChooseFont(QWidget* parent, const FontSetting& initial);

// Installs a seam for the whole process; nullptr restores the dialogs.
void SetChooserSeam(ChooserSeam* seam);

}  // namespace qlr
