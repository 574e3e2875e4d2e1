#pragma once
#include <QString>
#include <QStringList>

#include <memory>

namespace qlr {

namespace detail {
struct IniLine;
struct IniLines;
}  // namespace detail

// The settings file, read and written one value at a time. Every write lands
// in the file at once (through a temporary file renamed over the old one, so a
// failed write, a full disk among them, leaves the old file as it was), and
// everything the program does not touch — other sections, other keys, comments,
// blank lines and their order — keeps its bytes. A file that is not UTF-8 is
// read as Windows-1252 and changed values are written back in it. Section and key names match
// without regard to case; the value is everything after the first "=",
// trimmed of surrounding blanks. A missing file or key gives the default.
class IniFile {
public:
    explicit IniFile(QString path);
    ~IniFile();
    // A copy names the same file; a batch in progress is not copied.
    IniFile(const IniFile& other);
    IniFile& operator=(const IniFile& other);

    // Holds the writes made while it lives and puts them in the file in one
    // replacement when it ends, so a set of settings lands whole or not at all.
    class Batch {
    public:
        explicit Batch(IniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Writes now; false when the file could not be written.
        bool commit();

    private:
        IniFile& ini_;
        bool done_ = false;
    };

    const QString& path() const { return path_; }
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal text; anything that does not convert gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer: any value other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // The values of a section's "key=value" lines, in file order.
    QStringList readSectionValues(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Each returns false when the file could not be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

    // Removes the file itself; true when no file is left.
    bool deleteFile();

private:
    struct Pending;
    detail::IniLines load() const;
    bool store(const detail::IniLines& doc);

    QString path_;
    std::unique_ptr<Pending> pending_;
};

}  // namespace qlr
