#include "app/LinkRouting.h"

#include "app/ViewForm.h"
#include "common/UrlSubs.h"
#include "platform/FileSystem.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <array>
#include <optional>

namespace lantern {

namespace {

constexpr std::array<QLatin1StringView, 2> PageExtensions{QLatin1StringView(".HTML"), QLatin1StringView(".HTM")};
constexpr std::array<QLatin1StringView, 4> SwallowedExtensions{QLatin1StringView(".WAV"), QLatin1StringView(".EXE"),
                                                               QLatin1StringView(".MID"), QLatin1StringView(".AVI")};
// Only these reach the system's handler: any other scheme could start a program or open the reader's files.
constexpr std::array<QLatin1StringView, 3> ShellSchemes{QLatin1StringView("mailto:"), QLatin1StringView("http://"),
                                                        QLatin1StringView("https://")};

template <std::size_t N>
bool IsOneOf(const QString& Ext, const std::array<QLatin1StringView, N>& Table)
{
    for (QLatin1StringView e : Table)
        if (Ext == e)
            return true;
    return false;
}

// No scheme, or a drive letter before the first colon; or a file: URL anywhere.
bool IsLocalLink(const QString& Src)
{
    const qsizetype colon = Src.indexOf(u':');
    return colon < 2 || Src.contains(QLatin1StringView("FILE:"), Qt::CaseInsensitive);
}

// The part the extension is read from: the link up to its first blank, or when it has none up to its first '?'.
QString NameOfLink(const QString& Src)
{
    qsizetype cut = Src.indexOf(u' ');
    if (cut < 0)
        cut = Src.indexOf(u'?');
    return cut < 0 ? Src : Src.left(cut);
}

// From the last dot after the last folder separator or colon, dot included, upper-cased.
QString ExtensionOf(const QString& Name)
{
    const qsizetype folderEnd = std::max({Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\'), Name.lastIndexOf(u':')});
    const qsizetype dot = Name.lastIndexOf(u'.');
    return dot > folderEnd ? Name.mid(dot).toUpper() : QString();
}

QString FilePartOf(const QString& Link)
{
    return QString::fromStdU16String(u16(FilePartOfUrl(Link.toStdU16String())));
}

// Rel taken from the folder Base, both relative to the top of the help file and '/'-separated, the way a
// browser takes a relative link: "." stays, ".." goes one folder up. Nothing when a ".." climbs past the top.
std::optional<QString> ResolveInHelpFile(const QString& Base, const QString& Rel)
{
    QStringList kept;
    for (const QString& segment : QString(Base + Rel).split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1StringView("."))
            continue;
        if (segment != QLatin1StringView("..")) {
            kept += segment;
        } else if (kept.isEmpty()) {
            return std::nullopt;
        } else {
            kept.removeLast();
        }
    }
    return kept.join(u'/');
}

// Pages link each other relative to the page on show, whose folder SubFolder is.
TLinkRoute RoutePage(const QString& Src, const QString& TempFolder, const QString& SubFolder)
{
    const TLinkRoute refused{TLinkAction::Refuse, {}, Src, {}, SubFolder};
    QString rel = Src;
    QString base = SubFolder;
    if (rel.startsWith(TempFolder)) {
        // The generated index page links its pages by their full names.
        rel.remove(0, TempFolder.size());
        base.clear();
    }
    rel.replace(u'\\', u'/');
    const qsizetype hash = rel.indexOf(u'#');
    const QString anchor = hash < 0 ? QString() : rel.mid(hash);
    rel = FilePartOf(rel);
    // A leading slash stays below the page's own folder, as it always has for help files.
    const std::optional<QString> resolved = ResolveInHelpFile(base, rel.startsWith(u'/') ? rel.mid(1) : rel);
    if (!resolved || resolved->isEmpty())
        return refused;
    const QString target = TempFolder + *resolved;
    if (!IsInsideFolder(target, TempFolder))
        return refused; // through a symbolic link the archive left in the tree
    return {TLinkAction::OpenPage, {}, target, anchor, resolved->left(resolved->lastIndexOf(u'/') + 1)};
}

TLinkRoute RouteLocal(const QString& Src, const QString& TempFolder, const QString& SubFolder,
                      const std::function<QString(const QString&)>& Expand)
{
    // A place in the page on show is the viewer's to jump to.
    if (FilePartOf(Src).isEmpty())
        return {TLinkAction::Unclaimed, {}, {}, {}, SubFolder};
    const QString expanded = Expand(NameOfLink(Src));
    const QString ext = ExtensionOf(expanded);
    if (IsOneOf(ext, PageExtensions))
        return RoutePage(Src, TempFolder, SubFolder);
    if (IsOneOf(ext, SwallowedExtensions))
        return {TLinkAction::Swallow, {}, {}, {}, SubFolder};
    // Where the viewer's own handling would look for the link.
    if (!TempFolder.isEmpty() && !expanded.isEmpty() && !IsInsideFolder(expanded, TempFolder))
        return {TLinkAction::Refuse, {}, Src, {}, SubFolder};
    return {TLinkAction::Unclaimed, {}, {}, {}, SubFolder};
}

} // namespace

QString NameInHelpFile(const QString& Path, const QString& TempFolder)
{
    return !TempFolder.isEmpty() && Path.startsWith(TempFolder) ? Path.mid(TempFolder.size()) : Path;
}

bool IsInsideFolder(const QString& Path, const QString& Folder)
{
    if (Folder.isEmpty())
        return true;
    const QString root = QDir::cleanPath(Folder) + u'/';
    const QString lexical = QDir::cleanPath(Path.isEmpty() ? Path : QDir(root).absoluteFilePath(Path));
    if (lexical + u'/' != root && !lexical.startsWith(root))
        return false;
    // A link inside the tree may still reach out through a symbolic link the archive left there.
    const QString real = QFileInfo(lexical).canonicalFilePath();
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    return real.isEmpty() || realRoot.isEmpty() || real == realRoot || real.startsWith(realRoot + u'/');
}

TLinkRoute RouteLink(const QString& Src, const QString& TempFolder, const QString& SubFolder,
                     const std::function<QString(const QString&)>& Expand)
{
    static constexpr QLatin1StringView ExpandPrefix("IDEXPAND_");
    if (Src.startsWith(ExpandPrefix, Qt::CaseInsensitive))
        return {TLinkAction::ToggleOutline, Src.mid(ExpandPrefix.size()), {}, {}, SubFolder};
    if (IsLocalLink(Src))
        return RouteLocal(Src, TempFolder, SubFolder, Expand);
    const QString trimmed = Src.trimmed();
    for (QLatin1StringView scheme : ShellSchemes)
        if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
            return {TLinkAction::Shell, {}, trimmed, {}, SubFolder};
    return {TLinkAction::Unclaimed, {}, {}, {}, SubFolder};
}

// ---- The window's side

// The folder of the page on show, when it is a file of the help file: links are taken from there, however
// the page came on show (a link, the start page, the viewer's own handling).
void TViewForm::FollowPageOnShow()
{
    const QString showing = QString::fromStdU16String(Viewer->CurrentPath());
    if (TempFolder.isEmpty() || !showing.startsWith(TempFolder))
        return;
    const QString name = NameInHelpFile(showing, TempFolder);
    SubFolder = name.left(name.lastIndexOf(u'/') + 1);
}

void TViewForm::ViewerHotSpotClick(THtmlViewer& Sender, const u16& SRC, bool& Handled)
{
    Handled = false;
    FollowPageOnShow();
    const TLinkRoute route = RouteLink(QString::fromStdU16String(SRC), TempFolder, SubFolder, [&](const QString& Name) {
        return QString::fromStdU16String(Sender.ExpandLinkName(Name.toStdU16String()));
    });
    switch (route.Action) {
    case TLinkAction::ToggleOutline:
        if (Viewer)
            ToggleOutline(route.Key.toStdU16String());
        Handled = true;
        break;
    case TLinkAction::OpenPage: {
        Handled = true;
        // A page the second run has still to write is waited for; a failed run closes the document instead.
        if (!WaitForFile(route.Target))
            break;
        const std::optional<u16> located = platform::LocateFile(route.Target.toStdU16String());
        // A missing page is named as the help file names it, never by where it was unpacked.
        if (!located)
            throw EhtLoadError::CantLocate(NameInHelpFile(route.Target, TempFolder).toStdU16String());
        if (*located == Viewer->CurrentPath() && !route.Anchor.isEmpty()) {
            Handled = false; // a place in the page on show: the viewer jumps there and keeps its history
            break;
        }
        SubFolder = route.SubFolder;
        Viewer->ShowString(u"", u"", DocType::dtHtml);
        Viewer->ShowFile(*located + route.Anchor.toStdU16String(), DocType::dtHtml);
        Viewer->setFocus();
        break;
    }
    case TLinkAction::Swallow:
        Handled = true;
        break;
    case TLinkAction::Shell:
        FOpenExternal(route.Target);
        Handled = true;
        break;
    case TLinkAction::Refuse:
        // A link out of the help file is reported as a file that cannot be found, as the page wrote it.
        Handled = true;
        throw EhtLoadError::CantLocate(route.Target.toStdU16String());
    case TLinkAction::Unclaimed:
        break;
    }
}

// The "Plus" block follows the "Minus" block, so the two always show opposite halves of one entry.
void TViewForm::ToggleOutline(const u16& Key)
{
    const u16 minus = Key + u"Minus";
    const int m = Viewer->ElementDisplay(minus);
    Viewer->SetElementDisplay(minus, m == 6 ? 0 : m + 1);
    Viewer->SetElementDisplay(Key + u"Plus", Viewer->ElementDisplay(minus));
    Viewer->ApplyDisplayChanges();
}

void TViewForm::ViewerHotSpotCovered(THtmlViewer& Sender, const u16& SRC)
{
    QString text;
    if (!SRC.empty())
        text = QString::fromStdU16String(SRC) + QStringLiteral("     ");
    if (!Sender.HotTitle().empty())
        text += QStringLiteral("Title: ") + QString::fromStdU16String(Sender.HotTitle());
    SetStatusText(text);
}

void OpenWithSystemHandler(const QString& Link)
{
    QDesktopServices::openUrl(QUrl(Link, QUrl::TolerantMode));
}

} // namespace lantern
