/*
 * Turns the render tool's one argument into what the page renderer shows: the absolute path of a
 * page file, or for a help file an unpacked copy and the page in it, with the help file's language
 * turned into a charset. The object owns the unpacked copy, so the path it sets stays valid while
 * it lives.
 */
#include "tools/render/RenderInput.h"

#include "helpfile/HelpSystemFile.h"
#include "helpfile/StartPage.h"
#include "helpfile/Topics.h"
#include "markup/CodePages.h"

#include <QFileInfo>

namespace lantern {

namespace {

constexpr QLatin1StringView HelpFileSuffix(".chm");

bool IsHelpFileName(const QString& path) { return path.endsWith(HelpFileSuffix, Qt::CaseInsensitive); }

} // namespace

TRenderInput::TRenderInput(const QString& argument) : CharSet(DEFAULT_CHARSET)
{
    // "FILE.chm:inner/page.htm" names a page inside; a file whose own name holds ".chm:" still counts as a file.
    QString file = argument;
    QString inner;
    // Splits at the first ".chm:" in any letter case: "Help.CHM:a/b.htm" gives file "Help.CHM" and
    // inner page "a/b.htm"; an argument that is itself an existing file is taken whole.
    const qsizetype split = argument.indexOf(HelpFileSuffix + u':', 0, Qt::CaseInsensitive);
    if (split >= 0 && !QFileInfo(argument).isFile()) {
        file = argument.left(split + HelpFileSuffix.size());
        inner = argument.mid(split + HelpFileSuffix.size() + 1);
    }
    if (!QFileInfo(file).isFile())
        throw ERenderInput("no such file: " + file.toStdString());
    if (IsHelpFileName(file))
        Unpack(QFileInfo(file).absoluteFilePath(), inner);
    else
        PagePath = QFileInfo(file).absoluteFilePath();
}

TRenderInput::~TRenderInput() = default;

void TRenderInput::Unpack(const QString& helpFile, const QString& innerPage)
{
    Unpacked = std::make_unique<TUnpackedHelpFile>(helpFile);
    const QString& folder = Unpacked->Folder();
    const THelpSystemFile system = ReadHelpSystemFile(folder);
    // Without a language the default charset set by the constructor stays.
    if (system.Language)
        CharSet = CharSetOfCodePage(system.CodePage());
    if (!innerPage.isEmpty()) {
        // Named as a link inside the help file is: relative to its top, letter case as it may come.
        const std::optional<TTopicLocation> found =
            TTopicResolver(folder.toStdU16String()).Locate(innerPage.toStdU16String());
        if (!found)
            throw ERenderInput("no page " + innerPage.toStdString() + " in " + helpFile.toStdString());
        // The anchor, when there is one, stays on the path handed to the viewer.
        PagePath = QString::fromStdU16String(found->File + found->Anchor);
        return;
    }
    const std::vector<TStartPage> pages = StartPagesOf(folder, system);
    // With no start page PagePath stays empty, which is how Load knows to show the generated
    // IndexPage instead.
    if (pages.empty())
        IndexPage = BuildIndexPage(folder);
    else
        PagePath = pages.back().File;
}

} // namespace lantern
