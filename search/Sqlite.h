// A thin owner of an SQLite connection and its statements: errors become exceptions that carry the message,
// text goes in as UTF-8 and comes out as the engine's UTF-16.
#pragma once

#include "common/Str.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lantern {

class ESearchIndexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSqlDatabase {
public:
    enum class TMode { ReadOnly, Create };
    // path empty: a private database in memory.
    TSqlDatabase(const std::string& path, TMode mode);
    ~TSqlDatabase();
    TSqlDatabase(const TSqlDatabase&) = delete;
    TSqlDatabase& operator=(const TSqlDatabase&) = delete;

    void Exec(const char* sql);
    sqlite3* Handle() const { return FDb; }

private:
    sqlite3* FDb = nullptr;
};

class TSqlStatement {
public:
    TSqlStatement(const TSqlDatabase& db, std::string_view sql);
    ~TSqlStatement();
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    // Parameters count from 1.
    TSqlStatement& Bind(int index, std::int64_t value);
    TSqlStatement& Bind(int index, std::string_view utf8);
    TSqlStatement& Bind(int index, u16v text);
    // True while there is a row to read.
    bool Step();
    // Back to the start, parameters kept, for the next row to write.
    void Reset();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    u16 Text(int column) const;
    std::string Utf8(int column) const;

private:
    sqlite3* FDb;
    sqlite3_stmt* FStatement = nullptr;
};

// Throws ESearchIndexError with SQLite's message unless code is SQLITE_OK.
void CheckSql(sqlite3* db, int code);

} // namespace lantern
