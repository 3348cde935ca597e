// Generated content: the ::before and ::after of an element, built from `content` as text of the document, so
// that it is laid out, selected, copied and found like the rest; and the counters and quotes it draws on.
#include "builder/Parser.h"

#include "layout/Block.h"
#include "layout/Document.h"
#include "layout/TextSection.h"
#include "style/GeneratedContent.h"
#include "style/Properties.h"
#include "style/StyleList.h"

#include <algorithm>

namespace lantern {

namespace {

// A pseudo-element made a block, a float or an absolute box is laid out as a block of its own; `display:table`
// (the clearfix's other spelling) counts as a block here.
bool GeneratesBlock(TProperties& pseudo)
{
    // A pseudo-element counts as a block when its display is block or list-item, or when its
    // display text starts with "table" (so table, table-row and table-cell all qualify).
    const DisplayCode display = pseudo.DisplayOf();
    if (display == DisplayCode::Block || display == DisplayCode::ListItem ||
        (pseudo.Props[piDisplay].IsText() && pseudo.Props[piDisplay].Text().starts_with(u"table")))
        return true;
    // A float counts only when FloatSideOf reports a side other than None; the variable starts at
    // None so an unset side never counts.
    AlignmentCode side = AlignmentCode::None;
    const Positioning position = pseudo.PositioningOf();
    return (pseudo.FloatSideOf(side) && side != AlignmentCode::None) || position == Positioning::Absolute ||
           position == Positioning::Fixed;
}

} // namespace

// The ::after is pushed only to test whether it generates anything, then popped at once. What
// remains is its stack index (now the element's own index), the address of the element's set there
// and a copy of the attributes, so EndGenerated can build it when the element ends. The ::before
// is built right away at the element's start.
void THtmlParser::StartGenerated(const TAttributeList* attributes)
{
    const TStyleList& styles = *Doc.Styles;
    const TProperties& element = Top();
    auto mayStyle = [&](u16v pseudo) { return styles.MayStylePseudoElement(pseudo, element); };
    if (mayStyle(u"after") && PushPseudoElement(u"after", attributes)) {
        Doc.PropStack.PopLast();
        const int index = Doc.PropStack.Count() - 1;
        FPendingAfter.push_back({index, &Doc.PropStack.Get(index), attributes ? *attributes : TAttributeList()});
    }
    if (mayStyle(u"before") && PushPseudoElement(u"before", attributes))
        BuildPseudoElement(attributes);
}

void THtmlParser::EndGenerated(u16v tag)
{
    // The search stops at index 1, so the bottom set is never matched; only the most recent
    // pending ::after is tried, so pending entries are consumed innermost first.
    if (FPendingAfter.empty())
        return;
    THtmlPropStack& stack = Doc.PropStack;
    int index = stack.Count() - 1;
    while (index >= 1 && stack.Get(index).PropTag != tag)
        --index;
    if (FPendingAfter.back().Index != index)
        return;
    // The attributes are moved out before pop_back destroys the entry that holds them.
    const TAttributeList attributes = std::move(FPendingAfter.back().Attributes);
    FPendingAfter.pop_back();
    if (PushPseudoElement(u"after", &attributes))
        BuildPseudoElement(&attributes);
}

// The new set copies the element's tag, class and id. It is left on top and true is returned only
// when content is text, display is not none and ParseContent accepts it; otherwise the set is
// popped and nothing is generated.
bool THtmlParser::PushPseudoElement(u16v pseudo, const TAttributeList* attributes)
{
    THtmlPropStack& stack = Doc.PropStack;
    const TProperties& element = stack.TopProperties();
    TProperties& set = stack.PushElement(element.PropTag, element.PropClass, nullptr, {}, pseudo, element.PropID,
                                         attributes);
    // What is not inherited starts afresh for the pseudo-element, whatever its element copies to its children.
    for (std::size_t i = 0; i < PropCount; ++i)
        if (!set.SetFlags[i] && PropertyTable[i].Inherit != PropInherit::Copy)
            set.Props[i] = PropertyTable[i].Inherit == PropInherit::Reset ? PropValue(UnsetLength) : PropValue();
    // Properties with Reset inheritance get UnsetLength, the rest an empty value, unless the
    // pseudo-element's own rules set them.
    const PropValue& content = set.Props[piContent];
    if (content.IsText() && set.DisplayOf() != DisplayCode::None && ParseContent(content.Text()))
        return true;
    stack.PopLast();
    return false;
}

// The pseudo-element's set is on top of the stack; it is popped here.
void THtmlParser::BuildPseudoElement(const TAttributeList* attributes)
{
    TProperties& pseudo = Top();
    // Counters run before the text is made, so a counter-increment on the pseudo-element shows in
    // its own counter() value.
    ApplyCounters(pseudo);
    const u16 text = GeneratedText(pseudo, attributes);
    // For example, white-space:pre turns a newline into LineBreakMark, while normal, nowrap or a
    // non-text value turns it into a space.
    const bool keepsBreaks = pseudo.Props[piWhiteSpace].IsText() && pseudo.Props[piWhiteSpace].Text() != u"normal" &&
                             pseudo.Props[piWhiteSpace].Text() != u"nowrap";
    TokenObj token;
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r')
            c = keepsBreaks ? LineBreakMark : u' ';
        else if (c == u'\t' || c == u'\f')
            c = u' ';
        token.AddChar(c, TagPosition());
    }
    // A block pseudo-element opens its block even with empty text, which an empty content on a
    // clearfix relies on; FCell is saved and restored around OpenBlock.
    if (GeneratesBlock(pseudo)) {
        CloseSection();
        TCellBasic* owner = FCell;
        OpenBlock<TBlock>(nullptr);
        if (token.Count() > 0) {
            NewSection(true, nullptr);
            FSection->AppendToken(token);
            CloseSection();
        }
        FCell = owner;
        Doc.PropStack.PopLast();
        return;
    }
    // Inline: a run of its own font and colours in the element's line.
    if (token.Count() > 0) {
        pseudo.TakeInlineBackground();
        EnsureSection().SwitchFont(pseudo);
        FSection->AppendToken(token);
    }
    // ChangeFont after the pop puts the element's own font back for the text that follows.
    Doc.PropStack.PopLast();
    ChangeFont();
}

u16 THtmlParser::GeneratedText(const TProperties& pseudo, const TAttributeList* attributes)
{
    // Dereferencing is sound only because PushPseudoElement already parsed this same content
    // successfully before BuildPseudoElement calls here.
    const std::optional<std::vector<TContentPart>> parts = ParseContent(pseudo.Props[piContent].Text());
    u16 text;
    std::vector<std::pair<u16, u16>> quotes;
    bool quotesRead = false;
    // Quotes are parsed once per call, on first use. The depth picks the pair, clamped to the last
    // one: with two pairs and depth 3, index min(3, 1) = 1 is used.
    auto quote = [&](bool open) -> u16 {
        if (!quotesRead)
            quotes = ParseQuotes(pseudo.Props[piQuotes]);
        quotesRead = true;
        if (quotes.empty())
            return {};
        const auto& pair = quotes[std::size_t(std::min<int>(FQuoteDepth, int(quotes.size()) - 1))];
        return open ? pair.first : pair.second;
    };
    for (const TContentPart& part : *parts) {
        switch (part.What) {
        case TContentPart::Kind::Text: text += part.Text; break;
        // The first attribute whose name matches ignoring ASCII case is used; a missing attribute
        // adds nothing.
        case TContentPart::Kind::Attr:
            if (attributes)
                for (std::size_t i = 0; i < attributes->Count(); ++i)
                    if (SameTextAscii((*attributes)[i].Name, part.Text)) {
                        text += (*attributes)[i].Value;
                        break;
                    }
            break;
        case TContentPart::Kind::OpenQuote:
            // The open quote uses the depth before the increment and the close quote the depth
            // after the decrement, so both ends of a quote pick the same pair.
            text += quote(true);
            ++FQuoteDepth;
            break;
        case TContentPart::Kind::NoOpenQuote: ++FQuoteDepth; break;
        case TContentPart::Kind::CloseQuote:
        case TContentPart::Kind::NoCloseQuote:
            if (FQuoteDepth == 0)
                break; // a close quote with none open shows nothing
            --FQuoteDepth;
            if (part.What == TContentPart::Kind::CloseQuote)
                text += quote(false);
            break;
        case TContentPart::Kind::Counter:
        case TContentPart::Kind::Counters: {
            std::vector<int*> instances = CountersInScope(part.Text);
            // With no counter of that name in scope, the text shows value 0 in the requested
            // style.
            if (instances.empty()) {
                text += CounterText(0, part.Style);
                break;
            }
            // counter() keeps only the last instance created; counters() joins all of them, e.g.
            // values 1 and 3 with separator "." give "1.3".
            if (part.What == TContentPart::Kind::Counter)
                instances.erase(instances.begin(), instances.end() - 1);
            for (std::size_t i = 0; i < instances.size(); ++i) {
                if (i > 0)
                    text += part.Separator;
                text += CounterText(*instances[i], part.Style);
            }
            break;
        }
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Counters

void THtmlParser::ForgetClosedScopes()
{
    // A record is closed when its index is past the top or a different set now sits there, so
    // another element later pushed at the same depth does not revive it.
    const THtmlPropStack& stack = Doc.PropStack;
    auto closed = [&stack](int index, const TProperties* set) {
        return index >= stack.Count() || &stack.Get(index) != set;
    };
    // Elements closed without reaching EndGenerated (left open, ended by an enclosing block) lose their ::after.
    std::erase_if(FPendingAfter, [&](const TPendingAfter& a) { return closed(a.Index, a.Set); });
    // A counter's scope ends with the element its scope hangs from.
    std::erase_if(FCounters, [&](const TCounter& c) { return closed(c.ScopeIndex, c.ScopeSet); });
}

std::vector<int*> THtmlParser::CountersInScope(u16v name)
{
    // The pointers refer into FCounters and stay valid only while that vector is not changed.
    std::vector<int*> instances;
    for (TCounter& counter : FCounters)
        if (counter.Name == name)
            instances.push_back(&counter.Value);
    return instances;
}

void THtmlParser::ApplyCounters(const TProperties& element)
{
    // Only values set on the element itself count, not ones it inherits.
    const bool resets = element.SetFlags[piCounterReset] && element.Props[piCounterReset].IsText();
    const bool increments = element.SetFlags[piCounterIncrement] && element.Props[piCounterIncrement].IsText();
    if (!resets && !increments)
        return;
    THtmlPropStack& stack = Doc.PropStack;
    int index = stack.Count() - 1;
    while (index >= 1 && &stack.Get(index) != &element)
        --index;
    // The counter's scope is the element's parent (never below 0), so the element's later siblings
    // and their descendants see it too.
    const int scope = std::max(index - 1, 0);
    auto reset = [&](const u16& name, int value) {
        for (TCounter& counter : FCounters)
            if (counter.Name == name && counter.ScopeIndex == scope) {
                counter.Value = value; // a sibling's reset starts the count again
                return;
            }
        FCounters.push_back({name, value, scope, &stack.Get(scope)});
    };
    if (resets)
        for (const auto& [name, value] : ParseCounterList(element.Props[piCounterReset].Text(), 0))
            reset(name, value);
    // An increment with no counter of that name in scope creates one at this scope starting at the
    // increment, e.g. counter-increment of 2 on an unknown name gives 2; otherwise the last
    // instance created is raised.
    if (increments)
        for (const auto& [name, by] : ParseCounterList(element.Props[piCounterIncrement].Text(), 1)) {
            std::vector<int*> instances = CountersInScope(name);
            if (instances.empty())
                reset(name, by);
            else
                *instances.back() += by;
        }
}

} // namespace lantern
