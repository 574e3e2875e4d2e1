/*
 * Shows the colour and font dialogs behind a replaceable seam. ChooseColour and ChooseFont go to
 * the seam set by SetChooserSeam, or to a built-in DialogChoosers when none is set. The font
 * chooser's swatch calls ChooseColour again, so a set seam also answers that inner colour choice.
 */
#include "settings/Choosers.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlr {
namespace {

// Uses the colour's #rrggbb name as the button's whole background, with a fixed grey border.
void paintSwatch(QPushButton* button, const QColor& c)
{
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060;").arg(c.name()));
}

class DialogChoosers final : public ChooserSeam {
public:
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override
    {
        // getColor returns an invalid colour when cancelled, and that becomes nullopt.
        const QColor c = QColorDialog::getColor(initial, parent);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    // The font dialog with a colour row added, as a font has a colour here.
    std::optional<FontSetting> chooseFont(QWidget* parent, const FontSetting& initial) override
    {
        QDialog dlg(parent);
        dlg.setWindowTitle(QStringLiteral("Font"));
        auto* layout = new QVBoxLayout(&dlg);
        auto* fonts = new QFontDialog(initial.toQFont(), &dlg);
        // NoButtons removes the font dialog's own OK and Cancel, so the outer button box decides.
        // Qt::Widget places the font dialog in the layout instead of a separate window.
        fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        fonts->setWindowFlags(Qt::Widget);
        // The chooser is a dialog of its own and takes Escape for itself,
        // which would hide only it and leave an empty window: it cancels
        // the whole dialog instead.
        QObject::connect(fonts, &QDialog::rejected, &dlg, &QDialog::reject);
        layout->addWidget(fonts);

        // The lambda below captures colour and swatch by reference. Both live until this function
        // returns, which is after exec has ended.
        QColor colour = ToQColor(initial.colour);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Color:"), &dlg));
        auto* swatch = new QPushButton(&dlg);
        swatch->setFixedSize(48, 20);
        paintSwatch(swatch, colour);
        QObject::connect(swatch, &QPushButton::clicked, &dlg, [&] {
            if (const auto c = ChooseColour(&dlg, colour)) {
                colour = *c;
                paintSwatch(swatch, colour);
            }
        });
        row->addWidget(swatch);
        row->addStretch();
        layout->addLayout(row);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        layout->addWidget(buttons);

        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        // Fields of initial that setFromQFont leaves alone keep their values.
        FontSetting chosen = initial;
        chosen.setFromQFont(fonts->currentFont());
        // The colour is replaced only if its RGB differs from what the stored value resolves to
        // now. A named or system value such as clWindowText is kept when the swatch was never
        // changed, instead of becoming the palette's current RGB.
        if (FromQColor(colour) != FromQColor(ToQColor(initial.colour)))
            chosen.colour = FromQColor(colour);
        return chosen;
    }
};

DialogChoosers g_dialogs;
ChooserSeam* g_seam = nullptr;

ChooserSeam& seam()
{
    // A set seam takes precedence; otherwise the static DialogChoosers is used.
    return g_seam ? *g_seam : static_cast<ChooserSeam&>(g_dialogs);
}

}  // namespace

std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial)
{
    return seam().chooseColour(parent, initial);
}

std::optional<FontSetting> ChooseFont(QWidget* parent, const FontSetting& initial)
{
    return seam().chooseFont(parent, initial);
}

void SetChooserSeam(ChooserSeam* seam)
{
    g_seam = seam;
}

}  // namespace qlr
