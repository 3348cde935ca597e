#include "helpfile/ListedFiles.h"

namespace lantern {

TListedFiles::TListedFiles(QStringList Names) : FNames(std::move(Names))
{
    // Walked backwards, so that of two spellings the first listed is the one kept.
    for (auto it = FNames.crbegin(); it != FNames.crend(); ++it) {
        FExact.insert(*it);
        FByLowerCase.insert(it->toLower(), *it);
    }
}

std::optional<QString> TListedFiles::Find(const QString& Path) const
{
    if (FExact.contains(Path))
        return Path;
    const auto found = FByLowerCase.constFind(Path.toLower());
    if (found != FByLowerCase.constEnd())
        return *found;
    return std::nullopt;
}

} // namespace lantern
