#pragma once
// Several days' entries in one document, oldest first, each under its day
// title exactly as printing titles a day, and that document written as one
// file in a chosen format. No window is needed: the export dialog and the
// command-line tool share it.
#include "storage/StrongCipher.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace qlr {

class TSearchReader;

enum class ExportFormat { Pdf, Html, Rtf, Text };

inline constexpr ExportFormat kExportFormats[] = {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Rtf,
                                                  ExportFormat::Text};
// "PDF", "HTML", "RTF", "Plain Text".
QString ExportFormatName(ExportFormat format);
// "pdf", "html", "rtf", "txt": the extension of the file.
QString ExportFormatExtension(ExportFormat format);
// The format of an extension ("TXT" and "htm" too), or nullopt.
std::optional<ExportFormat> ExportFormatOfExtension(const QString& extension);
// `path` with the extension of `format` in place of a known format's one, or
// added when it has none of them ("May.txt" -> "May.pdf", "May" -> "May.pdf").
QString WithExportExtension(const QString& path, ExportFormat format);

class TCombinedDays {
public:
    TCombinedDays();
    ~TCombinedDays();
    TCombinedDays(const TCombinedDays&) = delete;
    TCombinedDays& operator=(const TCombinedDays&) = delete;

    // Puts the day's rich text after the days added so far, under the day's
    // title. A day without any text or picture is left out (false).
    bool AddDay(const QString& dateKey, const QByteArray& richText);
    int DayCount() const { return days_; }
    // Where day `index` (from 0, in the order added) starts: its title paragraph.
    int TitlePosition(int index) const { return titles_[size_t(index)]; }
    QTextDocument& document() const { return *doc_; }
    // The days it holds, for the title of a file: "January 5, 2009" or
    // "January 5, 2009 - March 1, 2009"; empty without days.
    QString Title() const;

    // The file's bytes in a text format: HTML (ExportHtml, titled), RTF, or
    // plain text with one line per paragraph. PDF has no such form.
    QByteArray Encoded(ExportFormat format) const;
    // Writes the file at `path`, replacing one there only once the new one is
    // complete. PDF is printed through the printing path onto pages of the
    // default paper, with the printed pages' margins; `pagePrinted(done,
    // total)` follows its pages. Empty, or what failed.
    QString WriteFile(ExportFormat format, const QString& path,
                      const std::function<void(int done, int total)>& pagePrinted = {}) const;

private:
    std::unique_ptr<QTextDocument> doc_;
    int days_ = 0;
    int pictures_ = 0;
    std::vector<int> titles_;
    QString firstKey_, lastKey_;
};

// Reads, deciphers and adds the days of `keys` in their order. After each day
// `progress(done, total)` is called; returning false stops there (the days so
// far stay added) and the result is false. Throws DbError or CipherError, with
// *failedKey naming the day that was being read; a text that does not decipher
// under `key` is a CipherError too.
bool AddStoredDays(TCombinedDays& combined, TSearchReader& reader, const TextKey& key, const std::vector<QString>& keys,
                   QString* failedKey, const std::function<bool(int done, int total)>& progress = {});

}  // namespace qlr
