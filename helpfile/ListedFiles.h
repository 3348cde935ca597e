// The files inside a help file as the extractor lists them, before they are unpacked: the window picks the few its
// first page needs from them, and finds the others by name while the rest is still being unpacked.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace lantern {

// The files inside a help file, as the extractor lists them ('/' between folders), looked up as a link finds a
// file: the exact name first, else one that differs only in letter case.
class TListedFiles {
public:
    TListedFiles() = default;
    explicit TListedFiles(QStringList Names);

    std::optional<QString> Find(const QString& Path) const;
    const QStringList& Names() const { return FNames; }
    bool Empty() const { return FNames.isEmpty(); }

private:
    QStringList FNames;
    QSet<QString> FExact;
    QHash<QString, QString> FByLowerCase; // the first name of each spelling
};

} // namespace lantern
