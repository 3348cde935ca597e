// Where finished indexes are kept between runs: one file per help file, named by a hash of the help file's bytes
// (so every copy of one file shares an index, and two different files called help.chm never do). An index is
// built under a name of its own and renamed into place when complete, so a crash or a second window building the
// same file never leaves a half-written index under the stored name. The most recently used files are kept.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace lantern {

// $XDG_CACHE_HOME/lantern (when that is an absolute path), else ~/.cache/lantern; empty without either.
std::filesystem::path DefaultIndexCacheFolder();

// A SHA-256 of the file's bytes in hexadecimal; empty when it cannot be read or `cancel` was set meanwhile.
std::string ContentKeyOfFile(const std::filesystem::path& file, const std::atomic<bool>* cancel = nullptr);

class TIndexCache {
public:
    static constexpr std::size_t DefaultKeep = 20;

    explicit TIndexCache(std::filesystem::path folder, std::size_t keep = DefaultKeep);

    std::filesystem::path StoredPath(const std::string& key) const;
    // A fresh name to build key's index under, the folder made if need be; none when the folder cannot be made.
    std::optional<std::filesystem::path> BuildingPath(const std::string& key) const;
    // The index built at `building` becomes key's stored index, and the cache is pruned; false when it cannot.
    bool Store(const std::filesystem::path& building, const std::string& key) const;
    // Marks key's stored index as just used.
    void Touch(const std::string& key) const;
    // Removes a stored index that turned out unusable (older format, damaged).
    void Forget(const std::string& key) const;
    // Keeps the most recently used indexes; removes what builds that never finished left behind.
    void Prune() const;

private:
    std::filesystem::path FFolder;
    std::size_t FKeep;
};

} // namespace lantern
