/*
 * Wraps SQLite's C interface. TSqlDatabase opens a connection, TSqlStatement prepares, binds,
 * steps and reads columns, and CheckSql turns any result code other than SQLITE_OK into an
 * ESearchIndexError. Each object closes or finalizes its handle in its destructor. A statement
 * keeps the raw connection pointer, so it must be destroyed before its database.
 */
#include "search/Sqlite.h"

#include <sqlite3.h>

namespace lantern {

void CheckSql(sqlite3* db, int code)
{
    if (code == SQLITE_OK)
        return;
    // The connection's message is more specific than the code's generic text, which is the
    // fallback.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw ESearchIndexError(std::string("search index: ") + (message ? message : sqlite3_errstr(code)));
}

TSqlDatabase::TSqlDatabase(const std::string& path, TMode mode)
{
    // NOMUTEX leaves the connection unserialized by SQLite, so each connection must be used by one
    // thread at a time.
    const int flags = (mode == TMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &FDb, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open may still leave a handle, which must be closed; the message is copied
        // first because it belongs to that handle.
        const std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(code);
        sqlite3_close(FDb);
        throw ESearchIndexError("search index: " + message);
    }
    sqlite3_extended_result_codes(FDb, 1);
}

TSqlDatabase::~TSqlDatabase() { sqlite3_close(FDb); }

void TSqlDatabase::Exec(const char* sql) { CheckSql(FDb, sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr)); }

TSqlStatement::TSqlStatement(const TSqlDatabase& db, std::string_view sql) : FDb(db.Handle())
{
    CheckSql(FDb, sqlite3_prepare_v2(FDb, sql.data(), int(sql.size()), &FStatement, nullptr));
}

TSqlStatement::~TSqlStatement() { sqlite3_finalize(FStatement); }

TSqlStatement& TSqlStatement::Bind(int index, std::int64_t value)
{
    CheckSql(FDb, sqlite3_bind_int64(FStatement, index, value));
    return *this;
}

TSqlStatement& TSqlStatement::Bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, which the UTF-16 overload needs because it
    // binds a temporary string.
    CheckSql(FDb, sqlite3_bind_text(FStatement, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

TSqlStatement& TSqlStatement::Bind(int index, u16v text) { return Bind(index, std::string_view(ToUtf8(text))); }

bool TSqlStatement::Step()
{
    const int code = sqlite3_step(FStatement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    CheckSql(FDb, code);
    return false;
}

void TSqlStatement::Reset()
{
    // The bindings are kept because they are not cleared.
    sqlite3_reset(FStatement);
}

std::int64_t TSqlStatement::Int(int column) const { return sqlite3_column_int64(FStatement, column); }

double TSqlStatement::Real(int column) const { return sqlite3_column_double(FStatement, column); }

u16 TSqlStatement::Text(int column) const
{
    const void* text = sqlite3_column_text16(FStatement, column);
    // The byte count is read after the UTF-16 text, so it counts that form; halving it gives
    // char16_t units, and a NULL column gives an empty string.
    const int bytes = sqlite3_column_bytes16(FStatement, column);
    return text ? u16(static_cast<const char16_t*>(text), std::size_t(bytes) / 2) : u16();
}

std::string TSqlStatement::Utf8(int column) const
{
    const unsigned char* text = sqlite3_column_text(FStatement, column);
    const int bytes = sqlite3_column_bytes(FStatement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(bytes)) : std::string();
}

} // namespace lantern
