// The second run of the extractor: the rest of a help file unpacked behind its first page while the window goes
// on. The run belongs to the document session: closing it ends the run before its folder is deleted.
#pragma once

#include "app/Extractor.h"

#include <QObject>
#include <QProcess>

namespace lantern {

class TBackgroundExtraction : public QObject {
    Q_OBJECT

public:
    explicit TBackgroundExtraction(QObject* Parent = nullptr);
    ~TBackgroundExtraction() override; // ends a run still going

    // Starts Program with Arguments (TExtractor::RestArguments), which write about Expected files; false, and
    // no run, when the program cannot be started.
    bool Start(const QString& Program, const QStringList& Arguments, int Expected);
    bool Running() const { return FRunning; }

    // Waits for the end of the run without processing window messages; Finished is sent before this returns. A stop
    // signal (StopSignals.h) ends the run as Stop does, and then the result is false. Returns at once when no run
    // is going.
    bool Wait();
    // Ends a run still going and waits for the child to be gone; Finished is not sent.
    void Stop();

signals:
    // The share of the run's files written so far, 0 to 100.
    void Progress(int Percent);
    void Finished(lantern::TExtractResult Result);

private:
    void ReadOutput(bool AtEnd);
    void Ended(int ExitCode, QProcess::ExitStatus Status);

    QProcess FChild;
    bool FRunning = false;
    int FExpected = 0;
    int FWritten = 0;
    int FPercent = 0;
    QByteArray FLine; // the output's last line, while it is incomplete
};

} // namespace lantern
