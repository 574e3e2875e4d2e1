#pragma once
#include <QString>
#include <QStringList>

namespace qlr {

// The shell script that removes the program's files from its folder once the
// program has ended: a pause, then one removal per kind of file. Every path is
// quoted for the shell, so any folder name is taken literally and nothing
// outside the folder is touched.
class UninstallScript {
public:
    static inline const QString kFileName = QStringLiteral("uninstall_qlr.bat");

    // folder: the application folder, absolute, ending in '/'.
    UninstallScript(QString folder, QString programName, int waitSeconds = 3);

    // Removes, in order ("*" standing for any run of characters): the journal
    // and every backup ending in QLR.db, the spell checker's configuration and
    // word lists, the program, the settings and the user guide.
    QString text() const;

    // The system's temporary folder and the script's name.
    static QString DefaultPath();
    // Replaces any file at `path` with the script, readable and runnable by
    // the owner only. False (with the reason) when it could not be written.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    QString folder_;
    QString programName_;
    int waitSeconds_;
};

}  // namespace qlr
