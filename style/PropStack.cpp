/*
 * Keeps the TProperties sets of the elements open while a page is read, and recycles sets that are
 * removed. TPropStack owns each set through a unique_ptr, and Delete and Clear hand removed sets
 * to Keep, whose spares NewSet rebuilds in place. THtmlPropStack::PushElement either copies a
 * matching computed set from the TStyleShare cache, or inherits from the top set and has the
 * cascade compute the style, storing the result for later elements. PopElement closes the nearest
 * set with the tag and re-inherits the sets left above it.
 */
#include "markup/Attributes.h"
#include "markup/Buffer.h"
#include "markup/CodePages.h"
#include "style/Fonts.h"
#include "style/Properties.h"
#include "style/StyleShare.h"

#include <memory>

namespace lantern {

TPropStack::~TPropStack() = default;

TProperties& TPropStack::Add(std::unique_ptr<TProperties> set)
{
    items_.push_back(std::move(set));
    // The set lives on the heap, so this reference stays valid while the set is on the stack, even
    // as items_ grows.
    return *items_.back();
}

TProperties& TPropStack::Insert(int index, std::unique_ptr<TProperties> set)
{
    // index must lie in 0..Count(); insert returns an iterator to the new element.
    return **items_.insert(items_.begin() + index, std::move(set));
}

void TPropStack::Delete(int index)
{
    Keep(std::move(items_[std::size_t(index)]));
    items_.erase(items_.begin() + index);
}

void TPropStack::Clear()
{
    for (auto& set : items_)
        Keep(std::move(set));
    items_.clear();
}

void TPropStack::Keep(std::unique_ptr<TProperties> set)
{
    // As many as a deep page holds open at once; the rest are freed.
    constexpr std::size_t MostKept = 64;
    // Past 64 spares, the moved-in set is freed when set goes out of scope.
    if (spare_.size() < MostKept)
        spare_.push_back(std::move(set));
}

std::unique_ptr<TProperties> TPropStack::NewSet(bool quirks)
{
    if (spare_.empty())
        return std::make_unique<TProperties>(this, quirks);
    std::unique_ptr<TProperties> set = std::move(spare_.back());
    spare_.pop_back();
    // The spare's memory is reused: destroying and constructing it in place gives it fresh cells,
    // a new serial number and share id, and the new owner and quirks flag.
    std::destroy_at(set.get());
    std::construct_at(set.get(), this, quirks);
    return set;
}

THtmlPropStack::THtmlPropStack() : Shared(std::make_unique<TStyleShare>()) {}

THtmlPropStack::~THtmlPropStack() = default;

TProperties& THtmlPropStack::PushElement(u16v tag, u16v classes, std::unique_ptr<TProperties> styleAttr, u16v title,
                                         u16v pseudo, u16v id, const TAttributeList* attributes)
{
    std::unique_ptr<TProperties> set = NewSet(Quirks);
    // Attributes are copied, lowercased, only when the cascade has rules that match attributes.
    if (attributes && Cascade && Cascade->MatchesAttributes())
        for (std::size_t i = 0; i < attributes->Count(); ++i)
            set->PropAttributes.emplace_back(LowerAscii((*attributes)[i].Name), LowerAscii((*attributes)[i].Value));
    // A pseudo-element's set and one with a style attribute are the element's alone.
    const bool shares = ShareStyles && Cascade && !styleAttr && (pseudo.empty() || pseudo == u"link");
    const TProperties& parent = TopProperties();
    if (shares) {
        // On a cache hit the computed set is copied whole, then the element's own id and title
        // replace the copied ones.
        if (const TProperties* computed =
                Shared->Find(*Cascade, Quirks, parent, tag, classes, id, pseudo, set->PropAttributes)) {
            set->CopyComputed(*computed);
            set->ShareId = computed->ShareId;
            set->PropID = u16(id);
            set->PropTitle = title.empty() ? parent.PropTitle : u16(title);
            return Add(std::move(set));
        }
    }
    set->InheritFrom(tag, parent);
    set->PropStyle = std::move(styleAttr);
    TProperties& added = Add(std::move(set));
    if (Cascade)
        Cascade->ComputeElementStyle(added, tag, Count() - 2, added.PropStyle.get(), title, pseudo, id, classes);
    if (shares)
        Shared->Store(Get(Count() - 2), added);
    return added;
}

void THtmlPropStack::Clear()
{
    TPropStack::Clear();
    Shared->Clear();
}

void THtmlPropStack::PopLast()
{
    // The bottom set is never popped.
    if (Count() >= 2) Delete(Count() - 1);
}

void THtmlPropStack::PopElement(u16v tag)
{
    int index = Count() - 1;
    while (index >= 1 && Get(index).PropTag != tag) --index;
    if (index < 1) return;
    TProperties& closing = Get(index);
    if (closing.HasVisibleBorder() && CloseInlineBorder) CloseInlineBorder(closing, SourcePos);
    const bool wasTop = index == Count() - 1;
    Delete(index);
    // Elements left open above it were closed out of order: they now hang from the set below them.
    // Their ancestors changed, so their children share nothing with children of their old selves.
    if (!wasTop && index >= 2)
        for (int i = index; i < Count(); ++i) {
            Get(i).Reinherit(Get(i - 1), Cascade, i);
            Get(i).Unshare();
        }
}

bool THtmlPropStack::SwitchCharset(u16v name, TBuffer& buffer)
{
    const TBuffCharSetCodePageInfo* row = FindCharSetInfo(name);
    if (!row) return false;
    TProperties& top = TopProperties();
    const int cp = row->CodePage;
    // For UTF-8 and UTF-16 the code page is set and the charset derived from it; for the rest the
    // charset is set and the code page derived.
    if (cp == CP_UTF8 || cp == PseudoCpUtf16Le || cp == PseudoCpUtf16Be) top.SetCodePage(cp);
    else top.SetCharset(row->CharSet);
    buffer.SetCharSet(top.Charset);
    buffer.SetCodePage(top.CodePage);
    return true;
}

} // namespace lantern
