/*
 * Reads the search field into terms and turns them into the two FTS5 MATCH expressions and the
 * list of spaceless terms too short for a trigram. Quoted text becomes a phrase with white space
 * collapsed; an unquoted token ending in stars becomes a prefix term. AddTerms then splits each
 * token or phrase into runs of spaceless scripts, each a term of its own, and the remaining text
 * as one term.
 */
#include "search/Query.h"

#include "search/Scripts.h"

namespace lantern {

namespace {

constexpr std::size_t TrigramLength = 3;

bool IsQuerySpace(char16_t c) { return c <= u' ' || c == 0xA0 || c == 0x3000; }

bool HoldsWordChar(u16v text)
{
    for (std::size_t i = 0, n = 0; i < text.size(); i += n)
        if (IsWordChar(CodePointAt(text, i, n)))
            return true;
    return false;
}

// One typed token or quoted phrase: its runs of spaceless scripts become terms of their own, the rest one term
// of `kind` (a prefix star applies to the rest's end).
void AddTerms(TSearchQuery& query, u16v text, TTermKind kind)
{
    u16 rest;
    u16 run;
    auto endRun = [&] {
        if (!run.empty())
            query.Terms.push_back({TTermKind::Spaceless, std::move(run)});
        run.clear();
    };
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        if (IsSpacelessScript(CodePointAt(text, i, n))) {
            run.append(text.substr(i, n));
            // A spaceless run leaves a space in the rest so words on both sides do not join:
            // "ab中cd" gives the term "中" and the rest "ab cd".
            if (!rest.empty() && rest.back() != u' ')
                rest += u' ';
        } else {
            endRun();
            rest.append(text.substr(i, n));
        }
    }
    endRun();
    u16v restView = TrimView(rest);
    // A rest with no word character, such as "-" or "*", is dropped.
    if (HoldsWordChar(restView))
        query.Terms.push_back({kind, u16(restView)});
}

std::string Quoted(u16v text)
{
    // FTS5 reads a quoted string literally; a quote inside it is doubled.
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

} // namespace

TSearchQuery ParseSearchQuery(u16v text)
{
    TSearchQuery query;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsQuerySpace(text[i])) {
            ++i;
        } else if (text[i] == u'"') {
            const std::size_t close = text.find(u'"', i + 1);
            const std::size_t end = close == u16v::npos ? text.size() : close;
            u16 phrase;
            for (char16_t c : text.substr(i + 1, end - i - 1))
                if (!IsQuerySpace(c))
                    phrase += c;
                else if (!phrase.empty() && phrase.back() != u' ')
                    phrase += u' ';
            AddTerms(query, phrase, TTermKind::Phrase);
            // An unmatched quote runs the phrase to the end of the text.
            i = end == text.size() ? end : end + 1;
        } else {
            std::size_t end = i;
            // A token stops at a quote, so ab"cd" reads as the word ab and the phrase cd.
            while (end < text.size() && !IsQuerySpace(text[end]) && text[end] != u'"')
                ++end;
            u16v token = text.substr(i, end - i);
            // The token is never empty here, as text[i] is neither space nor quote; a lone "*"
            // becomes empty and adds no term.
            const bool prefix = token.back() == u'*';
            while (!token.empty() && token.back() == u'*')
                token.remove_suffix(1);
            AddTerms(query, token, prefix ? TTermKind::Prefix : TTermKind::Word);
            i = end;
        }
    }
    return query;
}

std::string WordMatchExpression(const TSearchQuery& query)
{
    std::string out;
    for (const TQueryTerm& term : query.Terms) {
        if (term.Kind == TTermKind::Spaceless)
            continue;
        if (!out.empty())
            out += " AND ";
        out += Quoted(term.Text);
        if (term.Kind == TTermKind::Prefix)
            out += " *";
    }
    return out;
}

std::string SpacelessMatchExpression(const TSearchQuery& query)
{
    std::string out;
    for (const TQueryTerm& term : query.Terms) {
        // Code points, not UTF-16 units, decide: two Extension B characters are four units but
        // only two characters, too short for a trigram.
        if (term.Kind != TTermKind::Spaceless || CodePointCount(term.Text) < TrigramLength)
            continue;
        if (!out.empty())
            out += " AND ";
        out += Quoted(term.Text);
    }
    return out;
}

std::vector<u16> ShortSpacelessTerms(const TSearchQuery& query)
{
    std::vector<u16> out;
    for (const TQueryTerm& term : query.Terms)
        if (term.Kind == TTermKind::Spaceless && CodePointCount(term.Text) < TrigramLength)
            out.push_back(term.Text);
    return out;
}

std::size_t CodePointCount(u16v text)
{
    std::size_t count = 0;
    // An unpaired surrogate counts as one code point.
    for (std::size_t i = 0, n = 0; i < text.size(); i += n, ++count)
        CodePointAt(text, i, n);
    return count;
}

} // namespace lantern
