#pragma once
#include <QString>

class QWidget;

namespace qlr {

struct AppPaths;

// Shortcuts to the program: a desktop entry "Quillary.desktop" on the user's
// desktop ("Desktop") or in the autostart folder ("StartUp"), so that the
// program starts when the user logs on. Location words are matched exactly;
// any other word does nothing.
class DesktopShortcuts {
public:
    struct Places {
        QString desktop;        // the user's desktop folder
        QString startUp;        // the XDG autostart folder
        QString program;        // the executable
        QString workingFolder;  // the application folder
    };

    explicit DesktopShortcuts(Places places) : places_(std::move(places)) {}
    // The user's folders and this program.
    static DesktopShortcuts forUser(const AppPaths& paths);

    // Removes the shortcut (silently when absent), or creates it unless one
    // already exists, which is left untouched. False when a file operation failed.
    bool createOrRemove(const QString& location, bool remove) const;
    bool exists(const QString& location) const;

    // The shortcut's file, or an empty string for an unknown location word.
    QString pathFor(const QString& location) const;
    const Places& places() const { return places_; }

    // The desktop entry's text for a program and its working folder.
    static QString desktopEntry(const QString& program, const QString& workingFolder);
    // A path quoted as one argument of an Exec line.
    static QString quoteExecArgument(const QString& path);

private:
    Places places_;
};

inline const QString kShortcutDesktop = QStringLiteral("Desktop");
inline const QString kShortcutStartUp = QStringLiteral("StartUp");

// The "Create Desktop Shortcut" command of the Tools menu and of the options
// dialog: creates the desktop shortcut, and tells the user when it could not.
bool CreateDesktopShortcut(const DesktopShortcuts& shortcuts, QWidget* parent);

}  // namespace qlr
