#include "search/PageText.h"

#include "builder/SymbolSets.h"
#include "markup/Buffer.h"
#include "markup/Errors.h"
#include "markup/Tokenizer.h"

namespace lantern {

namespace {

class TPageTextReader {
public:
    explicit TPageTextReader(TBuffer& buffer) : FTokens(buffer) {}

    TPageText Read()
    {
        try {
            FTokens.AdvanceChar();
            FTokens.NextSymbol();
            while (FTokens.Sy() != symEndOfFile)
                ReadSymbol();
        } catch (const EParseError&) {
            // A comment left open at the end: the page ends where it starts, as it does in the window.
        }
        FText.Body = Trim(FText.Body);
        return std::move(FText);
    }

private:
    void ReadSymbol()
    {
        switch (FTokens.Sy()) {
        case symText: Append(FText.Body, FTokens.Token().AsString()); break;
        case symTitle: ReadTitle(); return;
        case symScript: SkipScript(); break;
        case symTextarea: ReadTextarea(); break;
        case symStyle: SkipStyle(); break;
        case symMeta: SwitchCharset(); break;
        default:
            // Inline elements (and tags the window passes over) keep the words around them together.
            if (!ParagraphGroup.Has(FTokens.Sy()) || FTokens.Sy() == symBr)
                Append(FText.Body, u" ");
        }
        FTokens.NextSymbol();
    }

    // As in the window, a later title replaces an earlier one.
    void ReadTitle()
    {
        u16 title;
        for (FTokens.NextSymbol(); FTokens.Sy() == symText; FTokens.NextSymbol())
            Append(title, FTokens.Token().AsString());
        FText.Title = Trim(title);
    }

    void SkipScript()
    {
        FTokens.RawMode = true;
        FTokens.AdvanceChar();
        do
            FTokens.ReadScriptSymbol();
        while (FTokens.Sy() != symEndScript && FTokens.Sy() != symEndOfFile);
        FTokens.RawMode = false;
    }

    // A text box's content is raw text up to its end tag, as the window reads it into the box; the box parts the
    // words around it.
    void ReadTextarea()
    {
        FTokens.RawMode = true;
        Append(FText.Body, u" ");
        for (FTokens.ReadTextAreaSymbol(); FTokens.Sy() != symEndTextarea && FTokens.Sy() != symEndOfFile;
             FTokens.ReadTextAreaSymbol())
            Append(FText.Body, FTokens.Sy() == symLineEnd ? u16v(u" ") : u16v(FTokens.Token().AsString()));
        FTokens.RawMode = false;
        while (FTokens.LCh() != u'>' && FTokens.LCh() != 0)
            FTokens.AdvanceChar();
        if (FTokens.LCh() == u'>')
            FTokens.AdvanceChar();
        Append(FText.Body, u" ");
    }

    // A style sheet ends where the window's sheet reader stops: at the "<" of the next end tag.
    void SkipStyle()
    {
        TBuffer& buffer = FTokens.Buffer();
        char16_t c = FTokens.LCh();
        int position = buffer.Position();
        while (c != 0 && !(c == u'<' && buffer.LookAheadChar() == u'/')) {
            position = buffer.Position();
            c = buffer.TakeChar();
        }
        FTokens.SetLCh(c, position);
    }

    void SwitchCharset()
    {
        const TAttributeList& a = FTokens.Attributes();
        const TAttribute* content = a.Find(symContent);
        const TAttribute* httpEquiv = a.Find(symHttpEquiv);
        const TAttribute* charset = a.Find(symCharset);
        u16v name;
        if (content && httpEquiv && SameTextAscii(httpEquiv->Value, u"content-type"))
            name = content->Value;
        else if (!content && charset)
            name = charset->Value;
        const TBuffCharSetCodePageInfo* row = name.empty() ? nullptr : FindCharSetInfo(name);
        if (!row)
            return;
        TBuffer& buffer = FTokens.Buffer();
        const int before = buffer.CodePage();
        buffer.SetCharSet(row->CharSet);
        buffer.SetCodePage(row->CodePage);
        if (buffer.CodePage() != before)
            FTokens.RereadCurrentChar();
    }

    // White space collapses across symbols too, so text is stored and searched with single spaces.
    static void Append(u16& to, u16v text)
    {
        auto isSpace = [](char16_t c) { return c <= u' ' || c == 0xA0; };
        std::size_t i = 0;
        while (i < text.size()) {
            if (isSpace(text[i])) {
                if (!to.empty() && to.back() != u' ')
                    to += u' ';
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < text.size() && !isSpace(text[i]))
                ++i;
            to.append(text.substr(start, i - start));
        }
    }

    THtmlTokenizer FTokens;
    TPageText FText;
};

} // namespace

TPageText ReadPageText(std::vector<std::uint8_t> bytes, int languageCodePage)
{
    std::unique_ptr<TBuffer> buffer = TBuffer::CreateFromBytes(std::move(bytes));
    DecodeUndeclaredIn(*buffer, CharSetOfCodePageOr(languageCodePage, DEFAULT_CHARSET));
    return TPageTextReader(*buffer).Read();
}

} // namespace lantern
