#include "app/Extractor.h"

#include "app/StopSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryFile>

#include <utility>

namespace lantern {

bool IsNativeExecutable(const QString& ProgramPath)
{
    const QFileInfo info(ProgramPath);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(ProgramPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4) == QByteArrayLiteral("\x7f" "ELF");
}

TExtractor::TExtractor(QStringList Folders, TIdentityCheck IdentityCheck)
    : Folders(std::move(Folders)), IdentityCheck(std::move(IdentityCheck))
{
}

QString TExtractor::CheckInstallation() const
{
    for (const QString& folder : Folders) {
        const QString program = folder + QLatin1String(ExtractorProgramName);
        if (!QFileInfo(program).isFile() || !QFileInfo(folder + QLatin1String(ExtractorLibraryName)).isFile())
            continue;
        return IdentityCheck(program) ? program : QString();
    }
    return {};
}

QStringList TExtractor::Arguments(const QString& TempFolder, const QString& DocumentPath, const QString& ListFile)
{
    QStringList arguments = {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-tChm"), QStringLiteral("-spd")};
    if (!ListFile.isEmpty())
        arguments << QStringLiteral("-scsUTF-8") << QStringLiteral("-i@") + ListFile;
    arguments << QStringLiteral("-o") + TempFolder << QStringLiteral("--") << DocumentPath;
    return arguments;
}

QStringList TExtractor::RestArguments(const QString& TempFolder, const QString& DocumentPath)
{
    return {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-aos"), QStringLiteral("-bb1"), QStringLiteral("-bd"),
            QStringLiteral("-tChm"), QStringLiteral("-spd"), QStringLiteral("-o") + TempFolder, QStringLiteral("--"),
            DocumentPath};
}

namespace {

// One run of the extractor, waited for without processing window messages. Its input is empty and its output is
// discarded, or read into Output, as it comes, so it can neither wait for an answer nor block on a full pipe.
TExtractResult RunExtractor(const QString& Program, const QStringList& Arguments, QByteArray* Output = nullptr)
{
    QProcess child;
    child.setStandardInputFile(QProcess::nullDevice());
    if (!Output)
        child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(Program, Arguments, QIODevice::ReadOnly);
    if (!child.waitForStarted(-1))
        return TExtractResult::NotStarted;
    // A stop request ends the run: what was unpacked so far goes with its folder.
    constexpr int PollMs = 100;
    while (!child.waitForFinished(PollMs) && child.state() != QProcess::NotRunning) {
        if (Output)
            *Output += child.readAllStandardOutput();
        if (StopSignal() != 0) {
            child.kill();
            child.waitForFinished(-1);
            return TExtractResult::Failed;
        }
    }
    if (Output)
        *Output += child.readAllStandardOutput();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return TExtractResult::Extracted;
    return TExtractResult::Failed;
}

} // namespace

QStringList ListedFiles(const QByteArray& Listing)
{
    const QByteArray pathKey = QByteArrayLiteral("Path = ");
    QStringList names;
    bool archiveDone = false; // the archive's own block, which names the help file itself, ends at a line of dashes
    for (QByteArray line : Listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!archiveDone)
            archiveDone = line.startsWith("----------");
        else if (line.startsWith(pathKey) && line.size() > pathKey.size())
            names += QString::fromUtf8(line.mid(pathKey.size()));
    }
    // A folder is listed as an entry of its own, before or after the names inside it.
    QSet<QString> folders;
    for (const QString& name : names)
        for (qsizetype slash = name.indexOf(u'/'); slash > 0; slash = name.indexOf(u'/', slash + 1))
            folders.insert(name.left(slash));
    QStringList files;
    for (const QString& name : names)
        if (!folders.contains(name))
            files += name;
    return files;
}

TExtractResult TExtractor::Run(const QString& Program, const QString& TempFolder, const QString& DocumentPath)
{
    return RunExtractor(Program, Arguments(TempFolder, DocumentPath));
}

TExtractResult TExtractor::RunFor(const QString& Program, const QString& TempFolder, const QString& DocumentPath,
                                  const QStringList& Names)
{
    // Beside the other temporary files, not in the session folder, which holds only what the help file holds.
    QTemporaryFile list(QDir::tempPath() + QStringLiteral("/lantern-names-XXXXXX"));
    if (!list.open() || list.write((Names.join(u'\n') + u'\n').toUtf8()) < 0 || !list.flush())
        return TExtractResult::NotStarted;
    return RunExtractor(Program, Arguments(TempFolder, DocumentPath, list.fileName()));
}

TExtractResult TExtractor::List(const QString& Program, const QString& DocumentPath, QStringList* Files)
{
    QByteArray listing;
    const TExtractResult result = RunExtractor(
        Program, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-tChm"), QStringLiteral("--"), DocumentPath},
        &listing);
    if (Files)
        *Files = result == TExtractResult::Extracted ? ListedFiles(listing) : QStringList();
    return result;
}

} // namespace lantern
