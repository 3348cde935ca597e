// THtmlParser: the document builder. It reads the symbols of its tokenizer half and turns them into the section
// tree of a ThtDocument: it decides which element opens or closes which kind of section, closes the elements a
// page leaves open, keeps the document's property stack in step with the nesting so that every section is made
// with its element's computed style, and hands head elements, scripts and objects to their handlers.
//
// Recovery is structural: each handler reads symbols until one arrives that it does not accept, or that is in
// the terminators its callers handed down, and returns with that symbol current for the caller. Unmatched end
// tags and unknown tags are passed over.
//
// Ownership: the parser borrows the buffer and the document for one parse. The sections it makes belong to the
// document as soon as they are added to a cell; the section being filled is the parser's until then. The host's
// handlers are called during the parse only.
//
// The handlers are spread over files by concern: ParserBody.cpp (the entry points, the body loop, paragraphs,
// headings and block containers), ParserInline.cpp (phrase elements, fonts, links, line breaks and rules),
// ParserLists.cpp, ParserPre.cpp (preformatted and plain text), ParserHead.cpp (head elements, scripts, maps
// and objects), ParserTables.cpp and ParserForms.cpp.
#pragma once

#include "builder/SymbolSets.h"
#include "common/Str.h"
#include "layout/FontRuns.h"
#include "markup/Attributes.h"
#include "markup/Tokenizer.h"
#include "style/CssParser.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lantern {

class TBlock;
enum class DisplayCode : std::uint8_t;
class TBuffer;
class TCellBasic;
class TProperties;
class TSection;
class TSheetCache;
class TSheetRecording;
class ThtDocument;
class ThtmlForm;
class TOptionsFormControlObj;
class TTextAreaFormControlObj;

// What the viewer offers the builder; every handler may be empty.
struct TParserHost {
    std::function<void(const u16& rel, const u16& rev, const u16& href)> OnLink;
    std::function<void(const u16& httpEquiv, const u16& name, const u16& content)> HandleMeta;
    std::function<void(const u16& src, int loop, bool terminate)> OnSoundRequest;
    std::function<void(const u16& name, const u16& type, const u16& src, const u16& script)> OnScript;
    THtmlTokenizer::TIncludeHandler OnInclude;
    // A style sheet's bytes by the link's URL, asked before the file is looked for; none to use the file.
    std::function<std::unique_ptr<TBuffer>(const u16& href)> OnStreamRequest;
    // Linked sheets kept across pages (none: each page reads its sheets).
    TSheetCache* SheetCache = nullptr;
    // A link turned into a file name as the viewer resolves links; without it the name stays as written.
    std::function<u16(u16v name)> ExpandLinkName;
    // Parse progress in percent, 0 to ProgressBase.
    std::function<void(int percent)> OnProgress;
    int ProgressBase = 75;
    // The body margins a page gets when it sets none.
    int MarginWidth = 10;
    int MarginHeight = 5;
};

class THtmlParser : public THtmlTokenizer {
public:
    THtmlParser(TBuffer& buffer, ThtDocument& document, TParserHost host = {});
    ~THtmlParser() override;

    // Builds the document from HTML. A failure of the readers (a comment that never ends, a charset that
    // cannot be converted) ends the document where it happened, keeping what was built.
    void ParseHtml();
    // Builds the document from plain text, shown preformatted line by line.
    void ParseText();

    // Read after the parse.
    const u16& Title() const { return FTitle; }
    const u16& BaseUrl() const { return FBaseUrl; }
    const u16& BaseTarget() const { return FBaseTarget; }

    // More A tags with an HREF than this take no keyboard focus places.
    static constexpr int MaxFocusLinks = 400;
    // Elements nest at most this deep, and tables at most MaxTableDepth deep: past that a start tag opens no new
    // element and what follows it joins the deepest one open, as browsers do, so that every later stage walks a
    // tree of bounded depth.
    static constexpr int MaxNestingDepth = 512;
    static constexpr int MaxTableDepth = 10;

private:
    // --- ParserBody.cpp: entry points and the body
    void Initialise();
    void CountLinks();
    void Finish();
    void ParseBody(const TSymbolSet& terminators);
    void ParseBodyTag();
    void ApplyBodyAttributes(TProperties& body);
    void ParseParagraph(const TSymbolSet& terminators);
    void ParseHeading();
    void ParseBlockContainer(THtmlSymbol symbol, const TSymbolSet& terminators);
    void ParseCenter(const TSymbolSet& terminators);
    void ParseFieldset(const TSymbolSet& terminators);
    void ParseLegend(const TSymbolSet& terminators);
    void ParseForm(const TSymbolSet& terminators);
    void ParseDivision(THtmlSymbol symbol, const TSymbolSet& terminators);
    // An element's content up to its end tag, as a block of its own or (makeBlock false) flowing in its parent's.
    void ReadElementContent(THtmlSymbol symbol, const TSymbolSet& terminators, bool makeBlock);
    // For an inline element whose set was just pushed: whether its style made it something other than its tag's
    // own kind (hidden, a block, a float, placed absolutely), which was then read whole.
    bool ReadAsBox(THtmlSymbol symbol, TProperties& pushed);
    void SkipHiddenElement(THtmlSymbol symbol);
    // An element made an inline-block: one object in the line, its content read into a block inside it.
    void ReadInlineBlock(THtmlSymbol symbol, const TSymbolSet& terminators);
    // While it lives: the object of the inline-block whose set was just pushed stands in the line, and its cell
    // is the current one, for the element's block. It ends after the element was popped, and goes back to the
    // line, also when a failure of the readers unwinds past it (the line owns the cell being filled).
    class TInlineBlockFrame {
    public:
        TInlineBlockFrame(THtmlParser& parser, THtmlSymbol symbol);
        ~TInlineBlockFrame();
        TInlineBlockFrame(const TInlineBlockFrame&) = delete;
        TInlineBlockFrame& operator=(const TInlineBlockFrame&) = delete;

    private:
        THtmlParser& parser_;
        std::unique_ptr<TSection> line_;
        TCellBasic* cell_;
    };

    // --- ParserInline.cpp
    void ParseInline();
    void AppendText(const TokenObj& token);
    // white-space pre, pre-wrap or pre-line in force: the tokenizer keeps blanks and line ends for AppendText.
    bool KeepsBlanks() const;
    void ParseLineBreak();
    void AddPageBreaks(const TAttributeList& attributes);
    void ParseRule();
    // Whether the link's element was read whole (hidden, or made a block); not in preformatted text, which flows.
    bool StartLink(bool preformatted);
    void CloseLink();
    // The link's text ends here; its element stays open.
    void EndLinkTarget();
    void CloseOpenLink();
    void ParseFontAttributes(bool basefont, bool preformatted);
    void PlaceImage();
    void ParseImage();
    void SetNoBreak(bool on);

    // --- ParserLists.cpp
    void ParseList(THtmlSymbol symbol, const TSymbolSet& terminators);
    struct TListItem {
        THtmlSymbol ItemSymbol;
        THtmlSymbol ListSymbol; // symUnknownTag for an item outside any list
        int Number;
        char16_t Type;
        bool Plain;
    };
    void ParseListItem(const TListItem& item, const TSymbolSet& terminators);
    void ParseNestedList(THtmlSymbol symbol, const TSymbolSet& terminators);

    // --- ParserPre.cpp
    void ParsePre();
    struct TPreState;
    void ReadPreText(TPreState& pre);
    bool ReadPreTag(TPreState& pre);
    void StartPreInner(TPreState& pre, u16v tag, bool& open);
    void EndPreInner(TPreState& pre, u16v tag, bool& open);
    void NewPreLine(TPreState& pre);
    void OpenPreLine(bool firstInBlock);
    void AddPreChar(TokenObj& token, char16_t c, int sourcePos);
    void ClosePreLine(TPreState& pre);
    void FlushPreLine(TPreState& pre);
    void DropEmptyEdgeLines(TCellBasic& cell);

    // --- ParserHead.cpp
    void ParseTitle();
    void ParseBase();
    void ParseMeta();
    bool SwitchCharset(u16v name);
    void ParseLink();
    void LoadLinkedStyleSheet(const u16& href);
    // The folder the page's relative names resolve into; empty when the host cannot say.
    u16 PageFolder() const;
    // What @import rules of a sheet the page named read: sheets inside `root` only.
    // `recording`, when given, notes the files the imports read and whether one was turned away.
    TSheetImporter SheetImporter(u16 root, TSheetRecording* recording = nullptr);
    void ParseStyleElement();
    void ParseScript();
    void ParseBackgroundSound();
    void ParseMap();
    void ParseObject();

    // --- ParserTables.cpp
    void ParseTable();
    struct TTableState;
    void ReadTableContent(TTableState& table);
    void AssembleTable(TTableState& table, int tableDepth);
    void StartTableRow(TTableState& table);
    void StartRowGroup(TTableState& table);
    void StartTableCell(TTableState& table);
    void ReadCellMadeBlock(TTableState& table, const TAttributeList& attributes);
    void ApplyCellBorderDefaults(const TTableState& table, TProperties& cell);
    void FinishTableCell(TTableState& table);
    void FinishTableRow(TTableState& table);
    void ParseCaption(TTableState& table);
    void ParseColumnSpecs(TTableState& table);
    void ParseOutsideCells(TTableState& table);

    // --- ParserTablesCss.cpp: tables made by display
    // For an element whose set was just pushed: whether its display made it a table or a part of one, which was
    // then read whole.
    bool ReadAsTablePart(THtmlSymbol symbol, TProperties& pushed);
    void ReadCssTable(THtmlSymbol symbol, TProperties& pushed, bool anonymous);
    void ReadCssTableContent(THtmlSymbol symbol, TTableState& table);
    void ReadAnonymousTableRun(THtmlSymbol symbol, TProperties& pushed, TTableState& table);
    void ReadCssTablePart(THtmlSymbol symbol, TProperties& pushed, TTableState& table);
    void OpenAnonymousRow(TTableState& table);
    void OpenAnonymousCell(TTableState& table);
    void SettleAnonymousCell(TTableState& table);

    // --- ParserForms.cpp
    // readNext: read the symbol after the control (not inside preformatted text, which reads characters).
    void ParseFormControl(bool readNext);
    void ReadOptions(TOptionsFormControlObj& control);
    void ReadTextareaContent(TTextAreaFormControlObj& control);
    // A FORM's form becomes the current one, which the next controls join.
    void StartForm(const TAttributeList& attributes);

    // --- ParserGenerated.cpp: ::before and ::after, counters and quotes
    // For the element whose set was just pushed and whose box is open: builds its ::before, and styles its
    // ::after now, while its attributes are at hand, to be built by EndGenerated.
    void StartGenerated(const TAttributeList* attributes);
    // Before the element of this tag closes: builds its ::after, when it has one.
    void EndGenerated(u16v tag);
    // Pushes the pseudo-element's set over its element's; false, with nothing pushed, when it generates no box.
    bool PushPseudoElement(u16v pseudo, const TAttributeList* attributes);
    void BuildPseudoElement(const TAttributeList* attributes);
    u16 GeneratedText(const TProperties& pseudo, const TAttributeList* attributes);
    // The element's own counter-reset and counter-increment, at its start.
    void ApplyCounters(const TProperties& element);
    // Counters whose scope and ::after entries whose element has closed go, at every close: a set made later may
    // take a closed one's place on the stack, and even its address.
    void ForgetClosedScopes();
    // The instances of a counter in scope, outermost first.
    std::vector<int*> CountersInScope(u16v name);

    // --- common steps (ParserBody.cpp)
    // Whether a start tag just read may open its element (see MaxNestingDepth).
    bool RoomToOpen(THtmlSymbol start) const;
    TProperties& Top() const;
    // The HTML element, the parent of everything on the page, goes on the stack at the first element or text of
    // the page, so that the sheets its head declares style it (with the attributes of its tag, when one came).
    void EnsureRootElement();
    // Pushes the element with the class, style, title and id of `attributes` (none: only the tag).
    TProperties& Push(u16v tag, const TAttributeList* attributes, u16v pseudo = {});
    // An inline element: its own background colour becomes its inline background, and a border opens its
    // inline border record.
    TProperties& PushInline(u16v tag, const TAttributeList* attributes, u16v pseudo = {});
    void StartInlineBox(TProperties& pushed);
    void Pop(u16v tag);
    // The end of an inline element: a new font run only when an element was open to be closed.
    void PopInline(u16v tag);
    void PopTo(int depth);
    void ChangeFont();
    void CloseSection();
    // The section ends at sourcePos rather than at the tag being read.
    void CloseSection(int sourcePos);
    void NewSection(bool firstInBlock, const TAttributeList* attributes);
    // A section for content met with none open: first in its block when the cell has no section yet.
    TSection& EnsureSection();
    void ApplyAlign(const TAttributeList& attributes);
    // Adds a block made for the current cell and makes its content the current cell.
    template <class Block, class... Args>
    Block& OpenBlock(Args&&... args)
    {
        auto block = std::make_unique<Block>(Doc, std::forward<Args>(args)..., *FCell, Top());
        Block& opened = *block;
        AdoptBlock(std::move(block), opened.Content);
        return opened;
    }
    void AdoptBlock(std::unique_ptr<TBlock> block, TCellBasic& content);
    // The paragraph gap below the cell's last block moves into `block`, the element that ends there.
    void CollapseLastBottomMargin(TBlock& block);
    void SkipToSymbol(THtmlSymbol symbol);

    ThtDocument& Doc;
    TParserHost Host;
    bool Quirks = false;
    TCellBasic* FCell = nullptr;       // receives new sections; none between table cells
    std::unique_ptr<TSection> FSection; // the text section being filled
    TBlock* FBodyBlock = nullptr;
    TUrlTarget FLinkTarget;
    bool FLinkOpen = false;
    int FTableDepth = 0;
    TTableState* FCssTable = nullptr; // the table made by display whose rows or cells are being read
    int FListDepth = 0;
    int FBaseFontSize = 3;
    bool FNoBreak = false;
    int FPreColumn = 0; // characters on the preformatted line so far, for its tab stops
    ThtmlForm* FForm = nullptr; // the open FORM's; none outside one
    bool FRootPushed = false;
    std::optional<TAttributeList> FRootAttributes; // the HTML tag's, when it came before the element was pushed
    std::set<u16> FSheetsRead; // the files of the sheets this page has read
    // Generated content: counters by the set their scope hangs from (the parent of the element that reset
    // them), the depth of quotes opened, and the ::after of each element open that has one.
    struct TCounter {
        u16 Name;
        int Value;
        int ScopeIndex;
        const TProperties* ScopeSet;
    };
    std::vector<TCounter> FCounters;
    int FQuoteDepth = 0;
    struct TPendingAfter {
        int Index;
        const TProperties* Set;
        TAttributeList Attributes;
    };
    std::vector<TPendingAfter> FPendingAfter;
    u16 FTitle;
    u16 FBaseUrl;
    u16 FBaseTarget;
};

} // namespace lantern
