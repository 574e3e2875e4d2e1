#pragma once
#include "core/AppPaths.h"
#include "settings/Shortcuts.h"
#include "uninstall/UninstallScript.h"

#include <QString>

#include <functional>

class QWidget;

namespace qlr {

// "Uninstall Quillary": asks twice, removes the program's shortcuts, writes
// the removal script into the system's temporary folder and starts it on its
// own; the caller then ends the program.
class TUninstall {
public:
    // Runs `script` with /bin/sh in `workingFolder`, without a terminal and
    // outliving the program; false when it did not start.
    static bool StartDetached(const QString& script, const QString& workingFolder);

    struct Services {
        AppPaths paths;
        QString programName;  // the executable's file name in the folder
        DesktopShortcuts shortcuts;
        // Entries and documents together; -1 when the tables are not open.
        std::function<int()> countSavedItems;
        QString scriptPath = UninstallScript::DefaultPath();
        int waitSeconds = 3;
        std::function<bool(const QString& script, const QString& workingFolder)> startScript = StartDetached;
        // The backup folder: never removed, and named as kept in the question.
        QString backupFolder = QString();
    };

    explicit TUninstall(Services services) : services_(std::move(services)) {}

    // True when the script runs and the program must end now.
    bool Execute(QWidget* parent = nullptr);

    // Above this many entries and documents the user is warned first.
    static constexpr int kManyItems = 40;
    static inline const QString kCaption = QStringLiteral("Uninstall Program");
    static QString ManyItemsText();
    // With a backup folder, the question says that it is kept.
    static QString ConfirmText(const QString& folder, const QString& backupFolder = {});

private:
    Services services_;
};

}  // namespace qlr
