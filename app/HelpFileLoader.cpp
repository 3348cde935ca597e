#include "app/HelpFileLoader.h"

namespace lantern {

THelpFileLoader::~THelpFileLoader()
{
    Cancel();
}

void THelpFileLoader::Start(TLoad Load)
{
    Cancel();
    const int generation = ++FGeneration;
    FThread = std::thread([this, Load = std::move(Load), generation] {
        std::unique_ptr<THelpFile> help;
        try {
            help = std::make_unique<THelpFile>(Load());
        } catch (...) {
            help = std::make_unique<THelpFile>();
        }
        FResult = std::move(help);
        // Queued to this object: gone with it when it is destroyed first.
        QMetaObject::invokeMethod(this, [this, generation] { Deliver(generation); }, Qt::QueuedConnection);
    });
}

std::unique_ptr<THelpFile> THelpFileLoader::Wait()
{
    if (!FThread.joinable())
        return nullptr;
    FThread.join();
    ++FGeneration; // its queued delivery finds nothing to deliver
    return std::move(FResult);
}

void THelpFileLoader::Deliver(int Generation)
{
    if (Generation != FGeneration)
        return;
    std::unique_ptr<THelpFile> help = Wait();
    if (help && OnLoaded)
        OnLoaded(std::move(help));
}

} // namespace lantern
