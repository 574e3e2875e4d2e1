#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qlr {

class IniFile;

// Where the update files lie on the program's update server.
struct UpdateEndpoints {
    QUrl versionFile;        // "/download/update.version"
    QUrl program;            // "/download/update.dat"
    QUrl manifest;           // "/download/update.manifest": the release's version, sizes and SHA-256
    QUrl manifestSignature;  // "/download/update.manifest.sig": the release signer's signature of it
    QUrl userGuide;          // "/download/QLR.pdf"
    QUrl changeLog;          // "/index.php?GoTo=updatelog", opened in the browser
};

// The real server and the test server on the local machine, from section
// Updates of the settings file.
struct UpdateServers {
    QString server;
    QString testServer;
};
inline const QString kDefaultUpdateServer = QStringLiteral("https://www.quillary.net");
// Only https is used, but for a test server on this machine's 127.0.0.1 (UpdateManifest.h).
inline const QString kDefaultTestServer = QStringLiteral("http://127.0.0.1");
UpdateServers ReadUpdateServers(const IniFile& ini);

// The endpoints on the real server, or under "/qlr" on the test server.
UpdateEndpoints EndpointsFor(const UpdateServers& servers, bool testServer);

// True when "-dev" (in any case) is one of the first ten parameters;
// arguments[0] is the program.
bool HasDevSwitch(const QStringList& arguments);

}  // namespace qlr
