#include "app/StartPageFiles.h"

#include "common/UrlSubs.h"
#include "helpfile/HelpSystemFile.h"
#include "helpfile/StartPage.h"

#include <QFile>

#include <utility>

namespace lantern {

namespace {

// More than a few rounds would cost more than the second run saves; what is still missing then comes with it.
constexpr int MaxRounds = 4;
// Style sheets are unpacked in the first run while there are few of them: it saves the round that would find them.
constexpr int FewStyleSheets = 32;
// A page larger than this is scanned only this far: its head, where its sheets are named, comes first.
constexpr qint64 ScanLimit = 4 << 20;

bool HasExtension(const QString& Name, QLatin1StringView Extension)
{
    return Name.endsWith(Extension, Qt::CaseInsensitive);
}

bool IsScanned(const QString& Name)
{
    return HasExtension(Name, QLatin1StringView(".htm")) || HasExtension(Name, QLatin1StringView(".html")) ||
           HasExtension(Name, QLatin1StringView(".css"));
}

bool IsSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
}

// The value of an attribute whose '=' may follow its name at From, quoted or not; none when no '=' follows.
std::optional<QByteArray> AttributeValue(const QByteArray& Text, qsizetype From)
{
    qsizetype i = From;
    while (i < Text.size() && IsSpace(Text[i]))
        ++i;
    if (i >= Text.size() || Text[i] != '=')
        return std::nullopt;
    ++i;
    while (i < Text.size() && IsSpace(Text[i]))
        ++i;
    if (i >= Text.size())
        return std::nullopt;
    const char quote = Text[i];
    if (quote == '"' || quote == '\'') {
        const qsizetype end = Text.indexOf(quote, i + 1);
        return Text.mid(i + 1, end < 0 ? -1 : end - i - 1);
    }
    qsizetype end = i;
    while (end < Text.size() && !IsSpace(Text[end]) && Text[end] != '>')
        ++end;
    return Text.mid(i, end - i);
}

// url(x), url("x") or url('x') at From, where From is just past "url(".
QByteArray UrlValue(const QByteArray& Text, qsizetype From)
{
    const qsizetype end = Text.indexOf(')', From);
    QByteArray value = Text.mid(From, end < 0 ? -1 : end - From).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Every value of the attribute Name (lower case, with its '=' still to come) in Lower, which is Text in lower case.
void AttributeValues(const QByteArray& Text, const QByteArray& Lower, QByteArrayView Name, qsizetype From, qsizetype To,
                     QList<QByteArray>& Out)
{
    for (qsizetype at = Lower.indexOf(Name, From); at >= 0 && at < To; at = Lower.indexOf(Name, at + Name.size())) {
        // A name of its own, not the end of a longer one ("datasrc").
        if (at > 0 && !IsSpace(Lower[at - 1]) && Lower[at - 1] != '"' && Lower[at - 1] != '\'')
            continue;
        if (std::optional<QByteArray> value = AttributeValue(Text, at + Name.size()))
            Out += *value;
    }
}

} // namespace

QStringList NeededReferences(const QByteArray& Bytes)
{
    const QByteArray lower = Bytes.toLower();
    QList<QByteArray> found;
    // Style sheets: the HREF of a LINK to a style sheet, since every other HREF leads to another page (LINK's
    // "next", "index" and "search" too).
    for (qsizetype tag = lower.indexOf("<link"); tag >= 0; tag = lower.indexOf("<link", tag + 5)) {
        qsizetype end = lower.indexOf('>', tag);
        if (end < 0)
            end = lower.size();
        QList<QByteArray> rel;
        AttributeValues(lower, lower, "rel", tag, end, rel);
        if (!rel.isEmpty() && rel.front().contains("stylesheet"))
            AttributeValues(Bytes, lower, "href", tag, end, found);
    }
    AttributeValues(Bytes, lower, "src", 0, lower.size(), found);
    AttributeValues(Bytes, lower, "background", 0, lower.size(), found);
    for (qsizetype at = lower.indexOf("url("); at >= 0; at = lower.indexOf("url(", at + 4))
        found += UrlValue(Bytes, at + 4);
    for (qsizetype at = lower.indexOf("@import"); at >= 0; at = lower.indexOf("@import", at + 7)) {
        qsizetype i = at + 7;
        while (i < Bytes.size() && IsSpace(Bytes[i]))
            ++i;
        if (i < Bytes.size() && (Bytes[i] == '"' || Bytes[i] == '\'')) {
            const qsizetype end = Bytes.indexOf(Bytes[i], i + 1);
            found += Bytes.mid(i + 1, end < 0 ? -1 : end - i - 1);
        } // @import url(...) is found as a url() above
    }
    QStringList references;
    for (const QByteArray& value : found) {
        const QString reference = QString::fromUtf8(value).replace(QStringLiteral("&amp;"), QStringLiteral("&")).trimmed();
        if (!reference.isEmpty() && !references.contains(reference))
            references += reference;
    }
    return references;
}

QString ReferencedFile(const QString& From, const QString& Reference)
{
    QString reference = Reference.trimmed();
    if (const qsizetype cut = reference.indexOf(u'?'); cut >= 0)
        reference.truncate(cut);
    reference.replace(u'\\', u'/');
    // Relative to the file's own folder, unless the reference starts at the top or names a help file's page.
    if (!reference.startsWith(u'/') && !reference.contains(QStringLiteral("::")))
        reference.prepend(From.left(From.lastIndexOf(u'/') + 1));
    const std::optional<TTopicPath> path = TopicPathInFolder(reference.toStdU16String());
    return path ? QString::fromStdU16String(path->Path) : QString();
}

std::optional<QSet<QString>> UnpackFirstPages(const TListedFiles& Files, const QString& Folder,
                                              const QStringList& Extra, const TUnpackFiles& Unpack)
{
    QSet<QString> unpacked;
    QStringList wanted;
    const auto want = [&](const std::optional<QString>& Name) {
        if (Name && !unpacked.contains(*Name) && !wanted.contains(*Name))
            wanted += *Name;
    };

    // 1. What the window reads before it shows anything, and the pages it may show.
    for (QLatin1StringView name : {QLatin1StringView("#SYSTEM"), QLatin1StringView("#WINDOWS"), QLatin1StringView("#STRINGS")})
        want(Files.Find(name));
    bool startNamePresent = false;
    for (std::u16string_view name : StartPageNames) {
        const std::optional<QString> page = Files.Find(QString::fromUtf16(name.data(), qsizetype(name.size())));
        startNamePresent = startNamePresent || page.has_value();
        want(page);
    }
    QStringList sheets;
    for (const QString& name : Files.Names()) {
        if (HasExtension(name, QLatin1StringView(".hhc")) || HasExtension(name, QLatin1StringView(".hhk")))
            want(name);
        else if (HasExtension(name, QLatin1StringView(".css")))
            sheets += name;
    }
    if (sheets.size() <= FewStyleSheets)
        for (const QString& sheet : sheets)
            want(sheet);
    for (const QString& name : Extra)
        want(Files.Find(name));

    bool topicAsked = startNamePresent;
    for (int round = 0; round < MaxRounds && !wanted.isEmpty(); ++round) {
        if (!Unpack(wanted))
            return std::nullopt;
        const QStringList fresh = std::exchange(wanted, {});
        for (const QString& name : fresh)
            unpacked.insert(name);
        // 2. The page the help file names as its first, when it has none of the fixed names.
        if (!topicAsked) {
            topicAsked = true;
            for (const u16& topic : ReadHelpSystemFile(Folder).DefaultTopicNames())
                if (const std::optional<TTopicPath> path = TopicPathInFolder(topic))
                    want(Files.Find(QString::fromStdU16String(path->Path)));
        }
        // 3. What the pages and sheets just unpacked draw with.
        for (const QString& name : fresh) {
            if (!IsScanned(name))
                continue;
            QFile file(Folder + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QString& reference : NeededReferences(file.read(ScanLimit))) {
                const QString target = ReferencedFile(name, reference);
                if (target.isEmpty() || HasExtension(target, QLatin1StringView(".js")))
                    continue; // scripts are not run
                std::optional<QString> found = Files.Find(target);
                if (!found && target.contains(u'%'))
                    found = Files.Find(QString::fromStdU16String(DecodePercent(target.toStdU16String())));
                want(found);
            }
        }
    }
    return unpacked;
}

} // namespace lantern
