// A help file's contents and index read on a thread of their own (THelpFile::Load touches no widget), so that the
// window shows the first page meanwhile and fills its side pane after. The load belongs to the document session:
// closing it waits for the thread, and a result that comes too late is let go.
#pragma once

#include "helpfile/HelpFile.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

namespace lantern {

class THelpFileLoader : public QObject {
public:
    using TLoad = std::function<THelpFile()>;

    explicit THelpFileLoader(QObject* Parent = nullptr) : QObject(Parent) {}
    ~THelpFileLoader() override; // waits for a load still going; OnLoaded is not called for it

    // Runs Load on a thread of its own and hands its result to OnLoaded on this object's thread; a load still going
    // is let go first. A load that raises gives an empty help file.
    void Start(TLoad Load);
    bool Loading() const { return FThread.joinable(); }
    // Waits for the load going and returns its result; OnLoaded is not called for it. None when no load is going.
    std::unique_ptr<THelpFile> Wait();
    // Waits for the load going and lets its result go.
    void Cancel() { Wait(); }

    std::function<void(std::unique_ptr<THelpFile> Help)> OnLoaded;

private:
    void Deliver(int Generation);

    std::thread FThread;
    std::unique_ptr<THelpFile> FResult; // written by the thread, read after it is joined
    int FGeneration = 0;                // of the load going: a delivery queued by an earlier one finds another
};

} // namespace lantern
