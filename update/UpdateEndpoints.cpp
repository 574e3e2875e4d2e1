/*
 * Reads the real and test server bases from the Updates section, with defaults. It builds every
 * update address from one base and detects the -dev switch.
 */
#include "update/UpdateEndpoints.h"

#include "settings/IniFile.h"

namespace qlr {

UpdateServers ReadUpdateServers(const IniFile& ini)
{
    const QString section = QStringLiteral("Updates");
    return {ini.readString(section, QStringLiteral("ServerAddress"), kDefaultUpdateServer),
            ini.readString(section, QStringLiteral("TestServerAddress"), kDefaultTestServer)};
}

UpdateEndpoints EndpointsFor(const UpdateServers& servers, bool testServer)
{
    QString base = testServer ? servers.testServer : servers.server;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (testServer)
        base += QStringLiteral("/qlr");
    auto at = [&base](const char* path) { return QUrl(base + QLatin1String(path)); };
    return {at("/download/update.version"),      at("/download/update.dat"), at("/download/update.manifest"),
            at("/download/update.manifest.sig"), at("/download/QLR.pdf"),    at("/index.php?GoTo=updatelog")};
}

bool HasDevSwitch(const QStringList& arguments)
{
    // Index 0, the program, is skipped. Only arguments 1 to 10 are checked, and each must equal
    // "-dev" exactly, so "-devx" does not count.
    for (int i = 1; i <= 10 && i < arguments.size(); ++i)
        if (arguments[i].compare(QLatin1String("-dev"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace qlr
