/*
 * Keeps finished search indexes in one folder, each named by its content key. BuildingPath hands
 * out a randomly tagged temporary name, and Store renames that file to key.index and then prunes.
 * Touch bumps the modification time, which Prune reads as the time of last use. Prune keeps the
 * FKeep newest stored indexes and deletes builds abandoned for over an hour. Every filesystem call
 * takes an error code, so failures come back as false or no path rather than as exceptions.
 */
#include "search/Cache.h"

#include <QCryptographicHash>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace lantern {

namespace fs = std::filesystem;

namespace {

constexpr const char* StoredSuffix = ".index";
constexpr const char* BuildingSuffix = ".building";
// A build left behind for this long belongs to no running window any more.
constexpr auto AbandonedAfter = std::chrono::hours(1);

// 64 random bits as 16 hex digits, so two windows building the same key get different building
// names.
std::string RandomTag()
{
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> any;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(any(device)));
    return text;
}

} // namespace

fs::path DefaultIndexCacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "lantern";
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        return fs::path(home) / ".cache" / "lantern";
    return {};
}

// Reads in 1 MiB chunks and checks `cancel` before each one. The last, short read is still hashed
// through gcount. An empty file hashes zero bytes and still yields a key.
std::string ContentKeyOfFile(const fs::path& file, const std::atomic<bool>* cancel)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> chunk(1 << 20);
    while (in) {
        if (cancel && cancel->load())
            return {};
        in.read(chunk.data(), std::streamsize(chunk.size()));
        hash.addData(QByteArrayView(chunk.data(), qsizetype(in.gcount())));
    }
    // End of file sets failbit and eofbit, which end the loop; only badbit means the read itself
    // failed.
    if (in.bad())
        return {};
    return hash.result().toHex().toStdString();
}

TIndexCache::TIndexCache(fs::path folder, std::size_t keep) : FFolder(std::move(folder)), FKeep(keep) {}

fs::path TIndexCache::StoredPath(const std::string& key) const { return FFolder / (key + StoredSuffix); }

std::optional<fs::path> TIndexCache::BuildingPath(const std::string& key) const
{
    std::error_code error;
    // The comma operator makes the folder first and then checks it, so a folder that already
    // exists passes. An empty folder path gives none.
    if (FFolder.empty() || (fs::create_directories(FFolder, error), !fs::is_directory(FFolder, error)))
        return std::nullopt;
    return FFolder / (key + "." + RandomTag() + BuildingSuffix);
}

bool TIndexCache::Store(const fs::path& building, const std::string& key) const
{
    std::error_code error;
    // fs::rename replaces a stored index of the same key that another window may have stored
    // first.
    fs::rename(building, StoredPath(key), error);
    if (error)
        return false;
    Prune();
    return true;
}

void TIndexCache::Touch(const std::string& key) const
{
    std::error_code error;
    // The modification time stands for the last use that Prune sorts by.
    fs::last_write_time(StoredPath(key), fs::file_time_type::clock::now(), error);
}

void TIndexCache::Forget(const std::string& key) const
{
    std::error_code error;
    fs::remove(StoredPath(key), error);
}

void TIndexCache::Prune() const
{
    std::vector<std::pair<fs::file_time_type, fs::path>> stored;
    const auto now = fs::file_time_type::clock::now();
    std::error_code listing;
    // The listing stops at its first error; whatever was gathered up to then is still pruned.
    for (fs::directory_iterator it(FFolder, listing), end; !listing && it != end; it.increment(listing)) {
        std::error_code error;
        const fs::file_time_type used = it->last_write_time(error);
        if (error || !it->is_regular_file(error))
            continue;
        const fs::path& path = it->path();
        // A building name "key.tag.building" has the extension ".building", so it is never counted
        // among the stored indexes.
        if (path.extension() == StoredSuffix)
            stored.emplace_back(used, path);
        else if (path.extension() == BuildingSuffix && now - used > AbandonedAfter)
            fs::remove(path, error);
    }
    if (stored.size() <= FKeep)
        return;
    // Newest first; every entry from position FKeep on is removed.
    std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = FKeep; i < stored.size(); ++i) {
        std::error_code error;
        fs::remove(stored[i].second, error);
    }
}

} // namespace lantern
