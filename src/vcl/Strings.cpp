// src/vcl/Strings.cpp
// TStrings built on its virtual protocol, and the vector-backed, optionally sorted TStringList.
#include "vcl/Strings.h"

#include <algorithm>
#include <utility>

#include "vcl/SysUtils.h"

namespace {

// Keeps BeginUpdate/EndUpdate paired when a step in between raises.
class TUpdateScope {
public:
    explicit TUpdateScope(TStrings& strings) : FStrings(strings) { FStrings.BeginUpdate(); }
    ~TUpdateScope() { FStrings.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TStrings& FStrings;
};

[[noreturn]] void IndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void SortedError() { throw EListError("Operation not allowed on sorted string list"); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStrings

int TStrings::Add(const std::string& text) {
    const int index = GetCount();
    Insert(index, text);
    return index;
}

// The object goes to the index Add reports, since a sorted list may not put the string at the end.
// When a sorted list ignores a duplicate, that is the existing entry, whose object is then
// replaced.
int TStrings::AddObject(const std::string& text, void* object) {
    const int index = Add(text);
    PutObject(index, object);
    return index;
}

// Each string goes through the virtual Add, so a sorted target places the strings in its own order
// and applies its duplicate rule.
void TStrings::AddStrings(const TStrings& strings) {
    // Copied first, so that adding a list to itself adds each string once.
    std::vector<std::pair<std::string, void*>> items;
    for (int i = 0; i < strings.Count(); ++i) items.emplace_back(strings.Get(i), strings.GetObject(i));
    TUpdateScope update(*this);
    for (auto& [text, object] : items) AddObject(text, object);
}

void TStrings::InsertObject(int index, const std::string& text, void* object) {
    Insert(index, text);
    PutObject(index, object);
}

// Both indexes are checked before the update scope opens, so a bad one raises without any
// notification. The first text and object are saved because the Put and PutObject on index1
// overwrite them.
void TStrings::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    TUpdateScope update(*this);
    const std::string text1 = Get(index1);
    void* object1 = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, text1);
    PutObject(index2, object1);
}

// newIndex is the position in the list after the removal: moving 0 to 2 in A, B, C deletes A,
// leaving B, C, and inserts it at 2, giving B, C, A.
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    TUpdateScope update(*this);
    const std::string text = Get(curIndex);
    void* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, text, object);
}

int TStrings::IndexOf(const std::string& text) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(Get(i), text) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

bool TStrings::Equals(const TStrings& other) const {
    const int count = GetCount();
    if (count != other.GetCount()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

// Assigning a list to itself must return early, because Clear would empty the source before it is
// read. The scope here encloses the one in AddStrings, so clearing and adding count as one update.
void TStrings::Assign(const TPersistent& source) {
    const auto* strings = dynamic_cast<const TStrings*>(&source);
    if (strings == nullptr) return TPersistent::Assign(source);
    if (strings == this) return;
    TUpdateScope update(*this);
    Clear();
    AddStrings(*strings);
}

std::string TStrings::Text() const {
    std::string text;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += '\n';
    }
    return text;
}

// Replaces the whole content; empty text just clears the list. "a\r\nb\n" gives "a" and "b": the
// break at 1 is two characters long, so the next line starts at 3, and after the break at 4 the
// start equals the size and the loop ends. Two breaks in a row give an empty string between them.
void TStrings::SetText(std::string_view text) {
    TUpdateScope update(*this);
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(start)));
            break;
        }
        Add(std::string(text.substr(start, end - start)));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

// The count is raised before SetUpdateState(true) and lowered before SetUpdateState(false), so an
// override sees UpdateCount() as 1 at the start and 0 at the end.
void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // An EndUpdate without an open pair is ignored, which keeps the count from going negative.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) SetUpdateState(false);
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    const int count = GetCount();
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) out.push_back(Get(i));
    return out;
}

// Delete drops the object along with the string, so it is fetched first and handed to
// InsertObject. The scope makes the two steps one update.
void TStrings::Put(int index, const std::string& text) {
    CheckIndex(index);
    TUpdateScope update(*this);
    void* object = GetObject(index);
    Delete(index);
    InsertObject(index, text, object);
}

void* TStrings::GetObject(int index) const {
    CheckIndex(index);
    return nullptr;
}

// A list that keeps no objects drops them silently, so AddObject, InsertObject and Exchange work
// on it for the strings alone.
void TStrings::PutObject(int, void*) {}

void TStrings::SetUpdateState(bool) {}

// IndexOf goes through this comparison, while Equals compares the strings exactly and is not
// affected by an override.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const { return AnsiCompareText(a, b); }

void TStrings::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) IndexError(index);
}

// ---------------------------------------------------------------------------------------------
// TStringList

int TStringList::Add(const std::string& text) {
    if (!FSorted) {
        const int index = int(FItems.size());
        InsertItem(index, text);
        return index;
    }
    int index = 0;
    if (Find(text, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EListError("String list does not allow duplicates");
    }
    InsertItem(index, text);
    return index;
}

void TStringList::Insert(int index, const std::string& text) {
    if (FSorted) SortedError();
    if (index < 0 || index > int(FItems.size())) IndexError(index);
    InsertItem(index, text);
}

// Does no checks of its own: callers pass an index from 0 to the item count and, in a sorted list,
// the one Find gave. It bypasses Insert, which refuses sorted lists.
void TStringList::InsertItem(int index, const std::string& text) {
    Changing();
    FItems.insert(FItems.begin() + index, TStringItem{ShortString(text), nullptr});
    Changed();
}

// Allowed on a sorted list too, since removing an item leaves the others in order.
void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

// An already empty list returns before the notifications, as nothing changes.
void TStringList::Clear() {
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    if (FSorted) SortedError();
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[std::size_t(index1)], FItems[std::size_t(index2)]);
    Changed();
}

int TStringList::IndexOf(const std::string& text) const {
    if (!FSorted) return TStrings::IndexOf(text);
    int index = 0;
    return Find(text, index) ? index : -1;
}

// The list must already be ordered by the current CompareStrings, or the result means nothing.
// Looking for "d" in "a", "c", "e": the middle 1 is below, so low becomes 2; the middle 2 is not,
// so high becomes 2. The result is false with index 2, where "d" would go.
bool TStringList::Find(const std::string& text, int& index) const {
    // The first position not below `text`; equal strings, if any, start there.
    int low = 0, high = int(FItems.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareStrings(FItems[std::size_t(middle)].FString, text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < int(FItems.size()) && CompareStrings(FItems[std::size_t(low)].FString, text) == 0;
}

// The sort is stable, so strings that compare equal, such as those differing only in case, keep
// their relative order. Objects move with their strings.
void TStringList::Sort() {
    Changing();
    std::stable_sort(FItems.begin(), FItems.end(), [this](const TStringItem& a, const TStringItem& b) {
        return CompareStrings(a.FString, b.FString) < 0;
    });
    Changed();
}

// The flag is set only once the items are in order, because Add and IndexOf rely on binary search
// as soon as it is true. Duplicates already present stay, and switching off leaves the order as it
// is.
void TStringList::SetSorted(bool value) {
    if (value == FSorted) return;
    if (value) Sort();
    FSorted = value;
}

// The flag changes before sorting because CompareStrings reads it. A sorted list must be reordered
// at once, or Find would search by a different rule than the one that ordered it.
void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    if (FSorted) Sort();
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return FItems[std::size_t(index)].FString;
}

// Only the text is replaced; unlike the inherited Delete and Insert, the item and its object stay
// in place.
void TStringList::Put(int index, const std::string& text) {
    if (FSorted) SortedError();
    CheckIndex(index);
    Changing();
    FItems[std::size_t(index)].FString = ShortString(text);
    Changed();
}

void* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[std::size_t(index)].FObject;
}

// Permitted on a sorted list, as objects play no part in the order.
void TStringList::PutObject(int index, void* object) {
    CheckIndex(index);
    Changing();
    FItems[std::size_t(index)].FObject = object;
    Changed();
}

// OnChanging fires when the outermost pair opens and OnChange when it closes, even if nothing was
// changed in between.
void TStringList::SetUpdateState(bool updating) {
    // Inside an update pair the single notifications are held back; the pair stands for them.
    if (updating) {
        if (Assigned(OnChanging)) OnChanging(this);
    } else {
        if (Assigned(OnChange)) OnChange(this);
    }
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return FCaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && Assigned(OnChanging)) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && Assigned(OnChange)) OnChange(this);
}
