#pragma once
#include <QByteArray>
#include <QStringList>

#include <optional>

namespace qlr {

// The companion tool's streams and environment, so that tests can run it in-process.
struct ToolIo {
    QByteArray in;          // standard input
    QByteArray out;         // standard output
    QByteArray err;         // standard error
    QByteArray passPhrase;  // QLR_PASSPHRASE as UTF-8; empty means the default
    // QLR_NEW_PASSPHRASE as UTF-8 ("passwd"): empty removes the password; nullopt when unset.
    std::optional<QByteArray> newPassPhrase;
};

// The largest stored text the tool deciphers or exports. The journal itself holds at most
// 300000 characters a text; longer ones can only come from elsewhere, and the time and memory
// they cost grow in proportion to their length up to this bound.
inline constexpr qsizetype kMaxToolInput = 4 * 1024 * 1024;

// Runs "qlrtool ARGS..." (args without the program name); returns the exit status:
// 0 all is well, 1 an error or a problem found, 2 wrong usage.
int RunQlrTool(const QStringList& args, ToolIo& io);

// Whether the command needs a GUI application object (documents are laid out).
bool ToolNeedsGui(const QStringList& args);

}  // namespace qlr
