#pragma once
#include <QByteArray>
#include <QStringList>

namespace qlr {

// The companion tool's streams and environment, so that tests can run it in-process.
struct ToolIo {
    QByteArray in;   // standard input
    QByteArray out;  // standard output
    QByteArray err;  // standard error
    QByteArray passPhrase;  // QLR_PASSPHRASE as UTF-8; empty means the default
};

// Runs "qlrtool ARGS..." (args without the program name); returns the exit status:
// 0 all is well, 1 an error or a problem found, 2 wrong usage.
int RunQlrTool(const QStringList& args, ToolIo& io);

// Whether the command needs a GUI application object (documents are laid out).
bool ToolNeedsGui(const QStringList& args);

}  // namespace qlr
