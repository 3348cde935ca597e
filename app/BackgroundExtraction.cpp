#include "app/BackgroundExtraction.h"

#include "app/StopSignals.h"

#include <algorithm>

#include <unistd.h>

namespace lantern {

TBackgroundExtraction::TBackgroundExtraction(QObject* Parent) : QObject(Parent)
{
    FChild.setStandardInputFile(QProcess::nullDevice());
    FChild.setStandardErrorFile(QProcess::nullDevice());
    // The run goes on behind a window that is showing its first page: the window comes first for the processors.
    FChild.setChildProcessModifier([] { [[maybe_unused]] const int niceness = ::nice(10); });
    connect(&FChild, &QProcess::readyReadStandardOutput, this, [this] { ReadOutput(false); });
    connect(&FChild, &QProcess::finished, this, &TBackgroundExtraction::Ended);
}

TBackgroundExtraction::~TBackgroundExtraction()
{
    Stop();
}

bool TBackgroundExtraction::Start(const QString& Program, const QStringList& Arguments, int Expected)
{
    Stop();
    FExpected = std::max(Expected, 1);
    FWritten = 0;
    FPercent = 0;
    FLine.clear();
    FChild.start(Program, Arguments, QIODevice::ReadOnly);
    FRunning = FChild.waitForStarted(-1);
    return FRunning;
}

bool TBackgroundExtraction::Wait()
{
    constexpr int PollMs = 100;
    while (FRunning) {
        if (!FChild.waitForFinished(PollMs) && FRunning && StopSignal() != 0) {
            Stop();
            return false;
        }
    }
    return true;
}

void TBackgroundExtraction::Stop()
{
    if (!FRunning)
        return;
    FRunning = false;
    const QSignalBlocker quiet(FChild);
    FChild.kill();
    FChild.waitForFinished(-1);
}

// Each file written is one line "- name" (a folder's name ends in '/', and counts as the listing counts it: not).
void TBackgroundExtraction::ReadOutput(bool AtEnd)
{
    QByteArray output = FLine + FChild.readAllStandardOutput();
    if (AtEnd && !output.isEmpty())
        output += '\n'; // the last line is whole once the run has ended
    const qsizetype last = output.lastIndexOf('\n');
    FLine = output.mid(last + 1);
    for (const QByteArray& line : output.left(std::max<qsizetype>(last, 0)).split('\n'))
        if (line.startsWith("- ") && !line.trimmed().endsWith('/'))
            ++FWritten;
    const int percent = int(std::min<qint64>(99, qint64(FWritten) * 100 / FExpected));
    if (percent != FPercent) {
        FPercent = percent;
        emit Progress(percent);
    }
}

void TBackgroundExtraction::Ended(int ExitCode, QProcess::ExitStatus Status)
{
    if (!FRunning)
        return;
    ReadOutput(true);
    FRunning = false;
    emit Finished(Status == QProcess::NormalExit && ExitCode == 0 ? TExtractResult::Extracted : TExtractResult::Failed);
}

} // namespace lantern
