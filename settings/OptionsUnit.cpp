/*
 * A modal options dialog: a shaded strip of page labels on the left picks one of six stacked
 * pages, and OK, Cancel, Apply and Restore All Defaults sit below. Settings move through one path:
 * loadControls copies a SettingsData into the widgets, controlsData reads the widgets back into a
 * new one, and applyControls hands that to settings_.apply and recolours the dialog's own chrome.
 * OK and Apply also save to the file. Every non-spontaneous show reloads the controls from the
 * file, and shown_ keeps the start-up shortcut untouched until such a show has set the Yes and No
 * radios. InForce clamps a SettingsData to what the controls can hold.
 */
#include "settings/OptionsUnit.h"

#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "shading/ShadeUnit.h"
#include "settings/Choosers.h"
#include "settings/OptionsWidgets.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qlr {
namespace {

// Indexed by page number, in the same order as the pages are added to Pages in the constructor.
// The leading blanks indent the captions in the left strip, and PageLabelClick trims them off for
// the heading.
const char* const kPageCaptions[TOptionsForm::kPageCount] = {
    "      General",         "      Colors", "      Default Editor Fonts", "      On Program Startup",
    "      Program Updates", "      Backups"};

// One row of the Colors page: a caption with up to two swatches, for the back colour and the font
// colour.
struct ColourRow {
    const char* caption;
    // The ColourKey stored as an int so that -1 can mark a missing swatch; buildColorsPage skips
    // -1, and loadControls and controlsData visit every swatch from 0 to kColourKeyCount, so each
    // ColourKey needs a swatch in this table.
    int back;  // ColourKey, or -1 where the row has none
    int font;
};

// Rows in screen order. "Calendar Day of Week:" has only a font swatch and "Menu Selected Border:"
// only a back swatch.
constexpr ColourRow kColourRows[] = {
    {"Dialog Titles:", int(ColourKey::BarTitlesBack), int(ColourKey::BarTitlesFont)},
    {"Calendar Month Title:", int(ColourKey::CalendarMonthTitleBack), int(ColourKey::CalendarMonthTitleFont)},
    {"Calendar:", int(ColourKey::CalendarColorBack), int(ColourKey::CalendarColorFont)},
    {"Calendar Day of Week:", -1, int(ColourKey::CalendarDayOfWeekFont)},
    {"Highlight Calendar Day:", int(ColourKey::HighlightCalendarDayBack), int(ColourKey::HighlightCalendarDayFont)},
    {"Document Category:", int(ColourKey::DocumentCategoryBack), int(ColourKey::DocumentCategoryFont)},
    {"Document Name:", int(ColourKey::DocumentNameBack), int(ColourKey::DocumentNameFont)},
    {"Highlight Document Name:", int(ColourKey::HighlightDocumentNameBack), int(ColourKey::HighlightDocumentNameFont)},
    {"Editor Title:", int(ColourKey::EditorTitleBack), int(ColourKey::EditorTitleFont)},
    {"Menu Selected Item:", int(ColourKey::MenuSelectedItemBack), int(ColourKey::MenuSelectedItemFont)},
    {"Menu Selected Border:", int(ColourKey::MenuSelectedBorderBack), -1},
};

// Turns the UTF-8 C strings of the tables above into QString.
QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// The lengths of the dialog's lists, the ranges of its numbers and the most a
// line box holds: what the controls make of the settings they are given.
constexpr int kHotKeyChoices = 1 + 26;
// Daily, Weekly and Monthly, the items buildUpdatesPage puts in FrequencyCombo.
constexpr int kFrequencyChoices = 3;
// The spin box ranges of the Backups page run from 0 to these.
constexpr int kMostDaily = 366;
constexpr int kMostWeekly = 520;
constexpr int kMostMonthly = 1200;
// Also QLineEdit's default maxLength, which AltTitleEdit keeps, so a longer title would be cut on
// setText anyway.
constexpr int kLineEditMaxLength = 32767;

// The hot-key list: a blank item, then A to Z.
QComboBox* hotKeyCombo(QWidget* parent)
{
    // Item 0 is blank, so a stored index of 0 means no letter, and 1 to 26 mean A to Z; that makes
    // the 27 items counted by kHotKeyChoices.
    auto* combo = new QComboBox(parent);
    combo->addItem(QString());
    for (char c = 'A'; c <= 'Z'; ++c)
        combo->addItem(QString(QLatin1Char(c)));
    combo->setMaxVisibleItems(14);
    combo->setMinimumWidth(64);
    return combo;
}

// An index outside the list leaves the drop-down without a selection.
void selectIndex(QComboBox* combo, int index)
{
    // For a 27-item hot-key list, 26 selects Z, while 27 or -1 both give -1, no selection.
    // controlsData then reads -1 back.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void setLabelColour(QLabel* label, const QColor& c)
{
    // The label keeps its own palette copy with only the text colour changed.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

}  // namespace

TOptionsForm::TOptionsForm(Settings& settings, DesktopShortcuts shortcuts, QWidget* parent, Start start)
    : QDialog(parent), settings_(settings), shortcuts_(std::move(shortcuts))
{
    // Both the window title and the title strip say "Options".
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    // NewDialogTitleStrip also hands back the label it creates through TitleLabel, which recolour
    // and showEvent later tint.
    TitleBox = NewDialogTitleStrip(Qt::black, QStringLiteral("Options"), titleFont, 12, TitleLabel, this);
    outer->addWidget(TitleBox);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    // The strip's width is fixed so that the pages take all the extra room.
    LabelStrip = new ShadePaintBoxWidget(kShadeLeftToRight, 35, Qt::gray, this);
    LabelStrip->setFixedWidth(190);
    auto* labels = new QVBoxLayout(LabelStrip);
    labels->setContentsMargins(0, 12, 0, 12);
    labels->setSpacing(2);
    for (int i = 0; i < kPageCount; ++i) {
        PageLabels[std::size_t(i)] = new OptionsPageLabel(text(kPageCaptions[i]), LabelStrip);
        labels->addWidget(PageLabels[std::size_t(i)]);
        // The page number is captured by value, so each label opens its own page.
        connect(PageLabels[std::size_t(i)], &OptionsPageLabel::clicked, this, [this, i] { PageLabelClick(i); });
    }
    labels->addStretch();
    middle->addWidget(LabelStrip);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(16, 10, 16, 8);
    PageHeadingLabel = new QLabel(this);
    QFont headingFont = PageHeadingLabel->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    PageHeadingLabel->setFont(headingFont);
    right->addWidget(PageHeadingLabel);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    right->addWidget(rule);
    Pages = new QStackedWidget(this);
    // The order here sets the page numbers that kPageCaptions and PageLabelClick rely on.
    Pages->addWidget(buildGeneralPage());
    Pages->addWidget(buildColorsPage());
    Pages->addWidget(buildFontsPage());
    Pages->addWidget(buildStartupPage());
    Pages->addWidget(buildUpdatesPage());
    Pages->addWidget(buildBackupsPage());
    right->addWidget(Pages, 1);
    middle->addLayout(right, 1);
    outer->addLayout(middle, 1);

    auto* rule2 = new QFrame(this);
    rule2->setFrameShape(QFrame::HLine);
    rule2->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 10);
    RestoreDefaultsButton = new QPushButton(QStringLiteral("Restore All Defaults"), this);
    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
    // Only OK stays the default button; the others are kept from auto-default so that Enter does
    // not fire them when they have focus.
    for (QPushButton* b : {RestoreDefaultsButton, CancelButton, ApplyButton})
        b->setAutoDefault(false);
    OkButton->setDefault(true);
    buttons->addWidget(RestoreDefaultsButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(ApplyButton);
    outer->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &TOptionsForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TOptionsForm::CancelButtonClick);
    connect(ApplyButton, &QPushButton::clicked, this, &TOptionsForm::ApplyButtonClick);
    connect(RestoreDefaultsButton, &QPushButton::clicked, this, &TOptionsForm::RestoreDefaultsButtonClick);

    resize(680, 500);
    // Every page and both heading labels exist before this call, which indexes them.
    PageLabelClick(GeneralPage);
    // PutFileInForce reads the file and applies it straight away, without the dialog being shown.
    // Because shown_ is still false at that point, the start-up shortcut is left as it is.
    if (start == Start::PutFileInForce) {
        loadControls(settings_.loadFromFile());
        applyControls();
    } else {
        // Otherwise the controls show the settings already in force, and only the chrome is
        // coloured to match them.
        loadControls(settings_.current());
        recolour();
    }
}

// Gives the settings as loadControls and controlsData would pass them back. For example, a hot key
// of 30 becomes -1, keepDaily 400 becomes 366 and -5 becomes 0, and the folder is trimmed just as
// controlsData trims it.
SettingsData TOptionsForm::InForce(SettingsData d)
{
    const auto listed = [](int index, int count) { return index >= 0 && index < count ? index : -1; };
    d.restoreHotKey = listed(d.restoreHotKey, kHotKeyChoices);
    d.minimizeHotKey = listed(d.minimizeHotKey, kHotKeyChoices);
    d.frequency = listed(d.frequency, kFrequencyChoices);
    d.altTitle.truncate(kLineEditMaxLength);
    d.backupFolder = d.backupFolder.trimmed();
    d.keepDaily = std::clamp(d.keepDaily, 0, kMostDaily);
    d.keepWeekly = std::clamp(d.keepWeekly, 0, kMostWeekly);
    d.keepMonthly = std::clamp(d.keepMonthly, 0, kMostMonthly);
    return d;
}

TOptionsForm::~TOptionsForm() = default;

QWidget* TOptionsForm::buildGeneralPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);

    auto* launch = new QHBoxLayout;
    launch->addWidget(new QLabel(QStringLiteral("Launch when my computer starts:"), page));
    LaunchYesRadio = new QRadioButton(QStringLiteral("Yes"), page);
    LaunchNoRadio = new QRadioButton(QStringLiteral("No"), page);
    // The group makes Yes and No exclusive. Neither is part of SettingsData: showEvent sets them
    // from whether the start-up shortcut exists.
    auto* group = new QButtonGroup(page);
    group->addButton(LaunchYesRadio);
    group->addButton(LaunchNoRadio);
    launch->addWidget(LaunchYesRadio);
    launch->addWidget(LaunchNoRadio);
    launch->addStretch();
    CreateDesktopShortcutButton = new QPushButton(QStringLiteral("Create Desktop Shortcut"), page);
    CreateDesktopShortcutButton->setAutoDefault(false);
    connect(CreateDesktopShortcutButton, &QPushButton::clicked, this, &TOptionsForm::CreateDesktopShortcutButtonClick);
    launch->addWidget(CreateDesktopShortcutButton);
    v->addLayout(launch);
    v->addSpacing(6);

    PlaySoundsCheckBox = new QCheckBox(QStringLiteral("Play Sliding Sounds"), page);
    ShowYesterdayTodayTomorrowCheckBox =
        new QCheckBox(QStringLiteral("Show Yesterday/Today/Tomorrow Titles on Calendar Entries"), page);
    UseSystemTrayCheckBox =
        new QCheckBox(QStringLiteral("Use System Tray Icon   (Hides taskbar button when minimized.)"), page);
    UseAltTitleCheckBox = new QCheckBox(QStringLiteral("Use Alternate Title"), page);
    AltTitleEdit = new QLineEdit(page);
    // The casts give the initializer list a single element type.
    for (QWidget* w :
         {static_cast<QWidget*>(PlaySoundsCheckBox), static_cast<QWidget*>(ShowYesterdayTodayTomorrowCheckBox),
          static_cast<QWidget*>(UseSystemTrayCheckBox), static_cast<QWidget*>(UseAltTitleCheckBox)})
        v->addWidget(w);
    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(22, 0, 0, 0);
    alt->addWidget(AltTitleEdit);
    v->addLayout(alt);
    v->addSpacing(8);

    auto* keys = new QGroupBox(QStringLiteral("Windows Hot Keys"), page);
    auto* grid = new QGridLayout(keys);
    RestoreHotKeyCombo = hotKeyCombo(keys);
    MinimizeHotKeyCombo = hotKeyCombo(keys);
    grid->addWidget(new QLabel(QStringLiteral("Show Journal Program:  Ctrl + Alt + "), keys), 0, 0);
    grid->addWidget(RestoreHotKeyCombo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minimize Journal Program: Ctrl + Alt + "), keys), 1, 0);
    grid->addWidget(MinimizeHotKeyCombo, 1, 1);
    grid->setColumnStretch(2, 1);
    v->addWidget(keys);
    v->addStretch();
    return page;
}

QWidget* TOptionsForm::buildColorsPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Customize Colors:"), page));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(14);
    // Row 0 holds the column headings, so swatch rows start at 1, with back colours in column 1
    // and font colours in column 2.
    grid->addWidget(new QLabel(QStringLiteral("Back Color"), page), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Font Color"), page), 0, 2, Qt::AlignCenter);
    int row = 1;
    for (const ColourRow& r : kColourRows) {
        grid->addWidget(new QLabel(text(r.caption), page), row, 0);
        for (int column = 1; column <= 2; ++column) {
            const int key = column == 1 ? r.back : r.font;
            if (key < 0)
                continue;
            auto* swatch = new ColourSwatch(page);
            // Stored by ColourKey, not by row, so loadControls and controlsData can walk the keys
            // in order.
            ColourSwatches[std::size_t(key)] = swatch;
            connect(swatch, &ColourSwatch::clicked, this, [this, key] { chooseColour(ColourKey(key)); });
            grid->addWidget(swatch, row, column, Qt::AlignCenter);
        }
        ++row;
    }
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
    v->addSpacing(8);
    XPStyleCheckBox = new QCheckBox(QStringLiteral("XP Style Menu Items"), page);
    v->addWidget(XPStyleCheckBox);
    v->addStretch();
    return page;
}

QWidget* TOptionsForm::buildFontsPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);
    // Three font boxes, whose indexes 0 to 2 match SettingsData::fonts and chooseFont.
    for (int i = 0; i < 3; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Default Font ") + QString::number(i + 1), page);
        auto* inner = new QVBoxLayout(box);
        FontLabels[std::size_t(i)] = new FontLabel(box);
        connect(FontLabels[std::size_t(i)], &FontLabel::clicked, this, [this, i] { chooseFont(i); });
        inner->addWidget(FontLabels[std::size_t(i)]);
        v->addWidget(box);
    }
    v->addStretch();
    return page;
}

QWidget* TOptionsForm::buildStartupPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);
    ShowSplashCheckBox = new QCheckBox(QStringLiteral("Show Splash Screen"), page);
    ShowTodayCheckBox = new QCheckBox(QStringLiteral("Show Today's Entry"), page);
    ShowOnThisDayCheckBox = new QCheckBox(QStringLiteral("Show On This Day (Entries From Earlier Years)"), page);
    ShowDocumentsCheckBox = new QCheckBox(QStringLiteral("Show The Following Document Entries"), page);
    v->addWidget(ShowSplashCheckBox);
    v->addWidget(ShowTodayCheckBox);
    v->addWidget(ShowOnThisDayCheckBox);
    v->addWidget(ShowDocumentsCheckBox);
    auto* add = new QHBoxLayout;
    add->setContentsMargins(22, 0, 0, 0);
    DocumentsCombo = new QComboBox(page);
    DocumentsCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DocumentsCombo->setMinimumContentsLength(24);
    // Both filters send keys to eventFilter: Enter in the combo adds the document, and Delete in
    // the list removes the current entry.
    DocumentsCombo->installEventFilter(this);
    AddButton = new QPushButton(QStringLiteral("Add"), page);
    AddButton->setAutoDefault(false);
    connect(AddButton, &QPushButton::clicked, this, &TOptionsForm::AddButtonClick);
    add->addWidget(DocumentsCombo, 1);
    add->addWidget(AddButton);
    v->addLayout(add);
    StartupDocumentsList = new QListWidget(page);
    StartupDocumentsList->installEventFilter(this);
    auto* list = new QHBoxLayout;
    list->setContentsMargins(22, 0, 0, 0);
    list->addWidget(StartupDocumentsList);
    v->addLayout(list, 1);
    return page;
}

QWidget* TOptionsForm::buildUpdatesPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);
    AutoCheckCheckBox = new QCheckBox(QStringLiteral("Check For Updates Automatically"), page);
    v->addWidget(AutoCheckCheckBox);
    auto* freq = new QHBoxLayout;
    freq->setContentsMargins(22, 0, 0, 0);
    freq->addWidget(new QLabel(QStringLiteral("Frequency:"), page));
    FrequencyCombo = new QComboBox(page);
    FrequencyCombo->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")});
    freq->addWidget(FrequencyCombo);
    freq->addStretch();
    v->addLayout(freq);
    auto* last = new QHBoxLayout;
    last->setContentsMargins(22, 0, 0, 0);
    last->addWidget(new QLabel(QStringLiteral("Last checked for an update on:"), page));
    // The date text shown here is also what controlsData stores as lastUpdateDate, so it
    // round-trips through the label.
    LastUpdateLabel = new ElidedLabel(page);
    last->addWidget(LastUpdateLabel);
    last->addStretch();
    v->addLayout(last);
    v->addSpacing(8);
    BackupEntriesCheckBox =
        new QCheckBox(QStringLiteral("Backup Entry Database Before Applying Update (Recommended)"), page);
    ShowLogCheckBox = new QCheckBox(QStringLiteral("Show Change Log in Browser After an Update"), page);
    v->addWidget(BackupEntriesCheckBox);
    v->addWidget(ShowLogCheckBox);
    v->addStretch();
    return page;
}

QWidget* TOptionsForm::buildBackupsPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 8, 0, 0);
    AutomaticBackupsCheckBox =
        new QCheckBox(QStringLiteral("Back Up the Journal Automatically (Daily, and Before Risky Commands)"), page);
    v->addWidget(AutomaticBackupsCheckBox);
    v->addSpacing(6);
    // The "&" sets a keyboard mnemonic, and setBuddy moves focus to the edit box when it is used.
    auto* folderLabel = new QLabel(QStringLiteral("Backup &Folder:"), page);
    v->addWidget(folderLabel);
    auto* folder = new QHBoxLayout;
    BackupFolderEdit = new QLineEdit(page);
    BackupFolderEdit->setClearButtonEnabled(true);
    folderLabel->setBuddy(BackupFolderEdit);
    BrowseBackupFolderButton = new QPushButton(QStringLiteral("&Browse..."), page);
    BrowseBackupFolderButton->setAutoDefault(false);
    connect(BrowseBackupFolderButton, &QPushButton::clicked, this, &TOptionsForm::BrowseBackupFolderButtonClick);
    folder->addWidget(BackupFolderEdit, 1);
    folder->addWidget(BrowseBackupFolderButton);
    v->addLayout(folder);
    // Stays hidden until showEvent finds a recorded failure.
    BackupFailureLabel = new QLabel(page);
    BackupFailureLabel->setWordWrap(true);
    BackupFailureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setLabelColour(BackupFailureLabel, QColor(170, 0, 0));
    BackupFailureLabel->hide();
    v->addWidget(BackupFailureLabel);
    v->addSpacing(8);

    auto* keep = new QGroupBox(QStringLiteral("Backups to Keep"), page);
    auto* grid = new QGridLayout(keep);
    // Each spin box runs from 0 to the same maximum that InForce clamps to.
    auto spin = [keep](int most) {
        auto* s = new QSpinBox(keep);
        s->setRange(0, most);
        return s;
    };
    KeepDailySpin = spin(kMostDaily);
    KeepWeeklySpin = spin(kMostWeekly);
    KeepMonthlySpin = spin(kMostMonthly);
    const std::pair<const char*, QSpinBox*> rows[] = {{"The last &days:", KeepDailySpin},
                                                      {"The last &weeks:", KeepWeeklySpin},
                                                      {"The last &months:", KeepMonthlySpin}};
    int row = 0;
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(text(caption), keep);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Only the newest backup of each is kept. Other files in the folder "
                                              "are never removed."),
                               keep),
                    row, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    v->addWidget(keep);
    v->addStretch();
    return page;
}

void TOptionsForm::setDefaultBackupFolder(const QString& folder)
{
    // Only a placeholder, so an empty folder box still reads back as an empty backupFolder.
    BackupFolderEdit->setPlaceholderText(folder);
}

void TOptionsForm::BrowseBackupFolderButtonClick()
{
    // Starts from the typed folder or, when that is empty, from the default shown as the
    // placeholder.
    const QString start =
        BackupFolderEdit->text().isEmpty() ? BackupFolderEdit->placeholderText() : BackupFolderEdit->text();
    const QString chosen = GetExistingFolder(this, QStringLiteral("Backup Folder"), start);
    // An empty result, as when the folder dialog is cancelled, keeps the current text.
    if (!chosen.isEmpty())
        BackupFolderEdit->setText(chosen);
    BackupFolderEdit->setFocus(Qt::OtherFocusReason);
}

// Called on each non-spontaneous show to fill the documents drop-down. With no provider set, the
// drop-down stays empty.
void TOptionsForm::setDocumentListProvider(std::function<QStringList()> provider)
{
    documents_ = std::move(provider);
}

void TOptionsForm::setLastUpdateText(const QString& text)
{
    LastUpdateLabel->setText(text);
}

void TOptionsForm::setFrequency(int index)
{
    // Goes through selectIndex, so an index outside 0 to 2 clears the selection.
    selectIndex(FrequencyCombo, index);
}

void TOptionsForm::setAutoCheck(bool on)
{
    AutoCheckCheckBox->setChecked(on);
}

int TOptionsForm::currentPage() const
{
    return Pages->currentIndex();
}

QString TOptionsForm::pageHeading() const
{
    return PageHeadingLabel->text();
}

void TOptionsForm::PageLabelClick(int page)
{
    // The page must be from 0 to kPageCount - 1, since it also indexes kPageCaptions directly.
    Pages->setCurrentIndex(page);
    PageHeadingLabel->setText(text(kPageCaptions[page]).trimmed());
}

// Does not touch the launch radios or the documents drop-down, which showEvent fills separately.
void TOptionsForm::loadControls(const SettingsData& d)
{
    PlaySoundsCheckBox->setChecked(d.playSounds);
    ShowYesterdayTodayTomorrowCheckBox->setChecked(d.showYesterdayTodayTomorrow);
    UseSystemTrayCheckBox->setChecked(d.useSystemTray);
    UseAltTitleCheckBox->setChecked(d.useAltTitle);
    AltTitleEdit->setText(d.altTitle);
    selectIndex(RestoreHotKeyCombo, d.restoreHotKey);
    selectIndex(MinimizeHotKeyCombo, d.minimizeHotKey);

    AutoCheckCheckBox->setChecked(d.autoCheck);
    selectIndex(FrequencyCombo, d.frequency);
    LastUpdateLabel->setText(d.lastUpdateDate);
    BackupEntriesCheckBox->setChecked(d.backupEntries);
    ShowLogCheckBox->setChecked(d.showLog);

    AutomaticBackupsCheckBox->setChecked(d.automaticBackups);
    BackupFolderEdit->setText(d.backupFolder);
    KeepDailySpin->setValue(d.keepDaily);
    KeepWeeklySpin->setValue(d.keepWeekly);
    KeepMonthlySpin->setValue(d.keepMonthly);

    ShowSplashCheckBox->setChecked(d.showSplash);
    ShowTodayCheckBox->setChecked(d.showToday);
    ShowOnThisDayCheckBox->setChecked(d.showOnThisDay);
    ShowDocumentsCheckBox->setChecked(d.showDocuments);
    // Cleared first so that reloading replaces the list instead of adding to it.
    StartupDocumentsList->clear();
    StartupDocumentsList->addItems(d.startupDocuments);

    for (int i = 0; i < kColourKeyCount; ++i)
        ColourSwatches[std::size_t(i)]->setValue(d.colours[std::size_t(i)]);
    XPStyleCheckBox->setChecked(d.xpStyle);
    for (int i = 0; i < 3; ++i)
        FontLabels[std::size_t(i)]->setFontSetting(d.fonts[std::size_t(i)]);
}

SettingsData TOptionsForm::controlsData() const
{
    // Built fresh from the widgets; a drop-down with no selection gives -1 for its index.
    SettingsData d;
    d.playSounds = PlaySoundsCheckBox->isChecked();
    d.showYesterdayTodayTomorrow = ShowYesterdayTodayTomorrowCheckBox->isChecked();
    d.useSystemTray = UseSystemTrayCheckBox->isChecked();
    d.useAltTitle = UseAltTitleCheckBox->isChecked();
    d.altTitle = AltTitleEdit->text();
    d.restoreHotKey = RestoreHotKeyCombo->currentIndex();
    d.minimizeHotKey = MinimizeHotKeyCombo->currentIndex();

    d.autoCheck = AutoCheckCheckBox->isChecked();
    d.frequency = FrequencyCombo->currentIndex();
    d.lastUpdateDate = LastUpdateLabel->text();
    d.backupEntries = BackupEntriesCheckBox->isChecked();
    d.showLog = ShowLogCheckBox->isChecked();

    d.automaticBackups = AutomaticBackupsCheckBox->isChecked();
    // Trimmed here and in InForce alike, so blanks typed around a folder are never stored.
    d.backupFolder = BackupFolderEdit->text().trimmed();
    d.keepDaily = KeepDailySpin->value();
    d.keepWeekly = KeepWeeklySpin->value();
    d.keepMonthly = KeepMonthlySpin->value();

    d.showSplash = ShowSplashCheckBox->isChecked();
    d.showToday = ShowTodayCheckBox->isChecked();
    d.showOnThisDay = ShowOnThisDayCheckBox->isChecked();
    d.showDocuments = ShowDocumentsCheckBox->isChecked();
    for (int i = 0; i < StartupDocumentsList->count(); ++i)
        d.startupDocuments.append(StartupDocumentsList->item(i)->text());

    for (int i = 0; i < kColourKeyCount; ++i)
        d.colours[std::size_t(i)] = ColourSwatches[std::size_t(i)]->value();
    d.xpStyle = XPStyleCheckBox->isChecked();
    for (int i = 0; i < 3; ++i)
        d.fonts[std::size_t(i)] = FontLabels[std::size_t(i)]->fontSetting();
    return d;
}

void TOptionsForm::applyControls()
{
    // The callback passes the negation of the Yes radio to createOrRemove.
    settings_.apply(controlsData(), [this] {
        // Until the dialog has been shown, Yes and No do not reflect the shortcut.
        if (shown_)
            shortcuts_.createOrRemove(kShortcutStartUp, !LaunchYesRadio->isChecked());
    });
    recolour();
}

// Colours the title strip and page labels from the settings in force, not from the swatches, so a
// changed swatch shows here only after it has been applied.
void TOptionsForm::recolour()
{
    TitleBox->setBaseColour(settings_.colour(ColourKey::BarTitlesBack));
    setLabelColour(TitleLabel, settings_.colour(ColourKey::BarTitlesFont));
    LabelStrip->setBaseColour(settings_.colour(ColourKey::DocumentNameBack));
    for (OptionsPageLabel* label : PageLabels)
        label->setColours(settings_.colour(ColourKey::DocumentNameFont),
                          settings_.colour(ColourKey::HighlightDocumentNameBack),
                          settings_.colour(ColourKey::HighlightDocumentNameFont));
}

void TOptionsForm::showEvent(QShowEvent* event)
{
    // Only shows the program starts itself reload; spontaneous shows from the window system, such
    // as restoring a minimised window, keep whatever is being edited.
    if (!event->spontaneous()) {
        // Reading from the file again drops any edits left from an earlier opening that was never
        // applied.
        loadControls(settings_.loadFromFile());
        setLabelColour(TitleLabel, settings_.colour(ColourKey::BarTitlesFont));
        DocumentsCombo->clear();
        if (documents_)
            DocumentsCombo->addItems(documents_());
        // The last backup's failure stands beside the folder until one succeeds.
        const QString failure = ReadBackupState(settings_.file()).lastFailure;
        // The text is set even when the failure is empty; in that case the label is simply hidden.
        BackupFailureLabel->setText(QStringLiteral("The last backup failed: ") + failure);
        BackupFailureLabel->setVisible(!failure.isEmpty());
        const bool launch = shortcuts_.exists(kShortcutStartUp);
        LaunchYesRadio->setChecked(launch);
        LaunchNoRadio->setChecked(!launch);
        // From here on applyControls may create or remove the start-up shortcut, since the radios
        // now reflect it.
        shown_ = true;
    }
    QDialog::showEvent(event);
}

void TOptionsForm::OkButtonClick()
{
    // Applied before saving, and controlsData is read afresh for the save.
    applyControls();
    settings_.saveToFile(controlsData());
    accept();
}

void TOptionsForm::CancelButtonClick()
{
    reject();
}

// Catches both Cancel and Escape, since both end in reject.
void TOptionsForm::reject()
{
    QDialog::reject();
    // Whoever presses Apply while the dialog is hidden must not save what was
    // cancelled here.
    loadControls(settings_.current());
}

void TOptionsForm::ApplyButtonClick()
{
    applyControls();
    settings_.saveToFile(controlsData());
}

void TOptionsForm::RestoreDefaultsButtonClick()
{
    // After the file is deleted, whatever loadFromFile now returns is applied at once but is not
    // saved; only OK or Apply writes the file again.
    DeleteSettingsFile(settings_.file());
    loadControls(settings_.loadFromFile());
    applyControls();
}

void TOptionsForm::AddButtonClick()
{
    const QString doc = DocumentsCombo->currentText();
    // An empty drop-down gives empty text, and nothing is added.
    if (doc.isEmpty())
        return;
    // The check is exact and case-sensitive, so the same name in a different case is still added.
    if (!StartupDocumentsList->findItems(doc, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        ShowInfo(QStringLiteral("Document Already In List"), QStringLiteral("That document is already in the list"),
                 this);
        return;
    }
    StartupDocumentsList->addItem(doc);
}

void TOptionsForm::CreateDesktopShortcutButtonClick()
{
    CreateDesktopShortcut(shortcuts_, this);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consumed here, so Enter adds the document instead of reaching the OK button.
        if (watched == DocumentsCombo && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            AddButtonClick();
            return true;
        }
        if (watched == StartupDocumentsList && key == Qt::Key_Delete) {
            // With no current item this deletes null, which does nothing; deleting a list item
            // takes it out of the list.
            delete StartupDocumentsList->currentItem();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsForm::chooseColour(ColourKey key)
{
    ColourSwatch* swatch = ColourSwatches[std::size_t(key)];
    // A cancelled colour dialog returns no value, and the swatch then keeps its colour.
    if (const auto c = ChooseColour(this, ToQColor(swatch->value())))
        swatch->setValue(FromQColor(*c));
}

void TOptionsForm::chooseFont(int index)
{
    FontLabel* label = FontLabels[std::size_t(index)];
    // As with colours, the font label changes only when a font is chosen.
    if (const auto f = ChooseFont(this, label->fontSetting()))
        label->setFontSetting(*f);
}

}  // namespace qlr
