/*
 * Runs the command-line tool. The arguments decide between a GUI and a core Qt application.
 * Passphrases come from the environment, and stdin is read for a bare encipher or decipher.
 * RunQlrTool then fills the output and error buffers, which are written out at the end.
 */
#include "tools/QlrTool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Reads 64 KiB chunks until fread returns 0, so the whole stream ends in one array.
QByteArray readAll(FILE* f)
{
    QByteArray data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, qsizetype(n));
    return data;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    // Laying out documents needs a GUI application, but never a screen.
    std::unique_ptr<QCoreApplication> app;
    if (qlr::ToolNeedsGui(args)) {
        // An unset or empty QT_QPA_PLATFORM becomes offscreen; any platform the user chose is
        // kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    qlr::ToolIo io;
    io.passPhrase = qgetenv("QLR_PASSPHRASE");
    if (qEnvironmentVariableIsSet("QLR_NEW_PASSPHRASE"))
        io.newPassPhrase = qgetenv("QLR_NEW_PASSPHRASE");
    const QString cmd = args.value(0);
    // stdin is read only when encipher or decipher comes with no further argument.
    if ((cmd == QLatin1String("encipher") || cmd == QLatin1String("decipher")) && args.size() == 1)
        io.in = readAll(stdin);
    const int status = qlr::RunQlrTool(args, io);
    // Nothing is written until the tool returns; output goes first, then errors.
    std::fwrite(io.out.constData(), 1, size_t(io.out.size()), stdout);
    std::fwrite(io.err.constData(), 1, size_t(io.err.size()), stderr);
    return status;
}
