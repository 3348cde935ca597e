#include "app/Extractor.h"

#include "app/StopSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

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

QStringList TExtractor::Arguments(const QString& TempFolder, const QString& DocumentPath)
{
    return {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-tChm"), QStringLiteral("-spd"),
            QStringLiteral("-o") + TempFolder, QStringLiteral("--"), DocumentPath};
}

namespace {

// One run of the extractor, waited for without processing window messages. Its input is empty and its output is
// discarded as it comes, so it can neither wait for an answer nor block on a full pipe.
TExtractResult RunExtractor(const QString& Program, const QStringList& Arguments)
{
    QProcess child;
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(Program, Arguments, QIODevice::ReadOnly);
    if (!child.waitForStarted(-1))
        return TExtractResult::NotStarted;
    // A stop request ends the run: what was unpacked so far goes with its folder.
    constexpr int PollMs = 100;
    while (!child.waitForFinished(PollMs) && child.state() != QProcess::NotRunning) {
        if (StopSignal() != 0) {
            child.kill();
            child.waitForFinished(-1);
            return TExtractResult::Failed;
        }
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return TExtractResult::Extracted;
    return TExtractResult::Failed;
}

} // namespace

TExtractResult TExtractor::Run(const QString& Program, const QString& TempFolder, const QString& DocumentPath)
{
    return RunExtractor(Program, Arguments(TempFolder, DocumentPath));
}

TExtractResult TExtractor::List(const QString& Program, const QString& DocumentPath)
{
    return RunExtractor(Program, {QStringLiteral("l"), QStringLiteral("-tChm"), QStringLiteral("--"), DocumentPath});
}

} // namespace lantern
