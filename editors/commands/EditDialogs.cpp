#include "editors/commands/EditDialogs.h"

#include "settings/Choosers.h"

namespace qlr {
namespace {

// The same dialogs the options use for the default fonts, so a font looks
// and is chosen alike everywhere.
class ProgramDialogs final : public EditDialogSeam {
public:
    std::optional<FontSetting> chooseFont(QWidget* parent, const FontSetting& initial) override
    {
        return ChooseFont(parent, initial);
    }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override
    {
        return ChooseColour(parent, initial);
    }
};

ProgramDialogs g_dialogs;
EditDialogSeam* g_seam = nullptr;

EditDialogSeam& seam()
{
    return g_seam ? *g_seam : static_cast<EditDialogSeam&>(g_dialogs);
}

}  // namespace

std::optional<FontSetting> ChooseEditorFont(QWidget* parent, const FontSetting& initial)
{
    return seam().chooseFont(parent, initial);
}

std::optional<QColor> ChooseEditorColour(QWidget* parent, const QColor& initial)
{
    return seam().chooseColour(parent, initial);
}

void SetEditDialogSeam(EditDialogSeam* seam)
{
    g_seam = seam;
}

}  // namespace qlr
