// tests/vcl/StringsTest.cpp
// TStrings built on its virtual protocol, and TStringList sorting, searching and notifying.
#include "vcl/Strings.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The strings arrive out of order and in mixed case, so each Add has to search for its place.
// "ALPHA2" follows "alpha" because, with case ignored, the shorter string is a prefix of the
// longer one.
TEST(StringList, SortedAddPlacesEachStringIgnoringCase) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"delta", "Bravo", "alpha", "Charlie", "_under", "ALPHA2"}) list.Add(s);
    // Lower-cased ordinals: '_' (0x5F) comes before the letters.
    EXPECT_EQ(list.ToVector(), (Lines{"_under", "alpha", "ALPHA2", "Bravo", "Charlie", "delta"}));
    EXPECT_EQ(list.IndexOf("CHARLIE"), 4);
    EXPECT_EQ(list.IndexOf("bravo"), 3);
    EXPECT_EQ(list.IndexOf("echo"), -1);
    // Starts at -1 so that the 3 below can only come from Find, which reports a position even when
    // it returns false. "beta" sorts after "ALPHA2" and before "Bravo", since 'e' is less than
    // 'r', and that is index 3.
    int index = -1;
    EXPECT_FALSE(list.Find("beta", index));
    EXPECT_EQ(index, 3);  // where it would go
}

TEST(StringList, SettingSortedSortsWhatIsThere) {
    TStringList list;
    list.SetText("pear\nApple\nfig\n");
    // Up to here the list keeps the order of the text. Switching Sorted on reorders the existing
    // strings, and later additions then go to their sorted place: "banana" lands between "Apple"
    // and "fig", at 1.
    list.SetSorted(true);
    EXPECT_EQ(list.ToVector(), (Lines{"Apple", "fig", "pear"}));
    EXPECT_EQ(list.Add("banana"), 1);
}

TEST(StringList, UnsortedIndexOfIgnoresCaseUnlessCaseSensitive) {
    TStringList list;
    list.Add("Arial");
    list.Add("arial");
    // Both entries match when case is ignored, and the first one wins. Once case counts, "arial"
    // matches only the second entry and "ARIAL" none.
    EXPECT_EQ(list.IndexOf("ARIAL"), 0);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("arial"), 1);
    EXPECT_EQ(list.IndexOf("ARIAL"), -1);
}

TEST(StringList, DuplicatesOnASortedList) {
    // For each setting: whether adding an equal string raises, and what the list holds afterwards.
    struct Case {
        TDuplicates duplicates;
        bool raises;
        Lines want;
    };
    const Case cases[] = {
        {dupAccept, false, {"a", "B", "b"}},  // the new one goes before its equal
        {dupIgnore, false, {"a", "b"}},
        {dupError, true, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.duplicates));
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        // The list becomes "a", "b", and "B" then equals "b" because case is ignored. Add returns
        // 1 both for dupAccept, as the place of the new string, and for dupIgnore, as the place of
        // the existing one, so only the contents tell the two apart.
        list.Add("b");
        list.Add("a");
        if (c.raises)
            EXPECT_THROW(list.Add("B"), EListError);
        else
            EXPECT_EQ(list.Add("B"), 1);
        EXPECT_EQ(list.ToVector(), c.want);
    }
}

TEST(StringList, OrderChangingCallsAreRefusedWhileSorted) {
    TStringList list;
    list.SetSorted(true);
    list.Add("a");
    list.Add("b");
    EXPECT_THROW(list.Insert(0, "z"), EListError);
    EXPECT_THROW(list.SetStrings(0, "z"), EListError);
    EXPECT_THROW(list.Exchange(0, 1), EListError);
    // The refusals have to come before any change, so the list is still exactly as it was.
    EXPECT_EQ(list.ToVector(), (Lines{"a", "b"}));
}

TEST(StringList, IndexesOutOfRangeRaise) {
    TStringList list;
    list.Add("x");
    // With one string the only index to read or delete is 0, so both 1 and -1 raise. Insert
    // accepts one position more, the count itself, which is why it fails only at 2.
    EXPECT_THROW(list.Strings(1), EListError);
    EXPECT_THROW(list.Strings(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    EXPECT_THROW(list.Insert(2, "y"), EListError);
    EXPECT_THROW(list.Objects(5), EListError);
    list.Insert(1, "y");  // the end is a valid place to insert
    EXPECT_EQ(list[1], "y");
}

TEST(StringList, KeepsObjectsThroughMovesAndAssign) {
    // The objects are compared by address alone, and their values play no part. The variables are
    // declared before the lists and so outlive them.
    int a = 1, b = 2, c = 3;
    TStringList list;
    list.AddObject("a", &a);
    list.AddObject("b", &b);
    list.AddObject("c", &c);
    // Takes "a" out and puts it back at index 2, which gives b, c, a. The exchange below then
    // gives c, b, a, so &c is found at 0 and &b at 1.
    list.Move(0, 2);
    EXPECT_EQ(list.ToVector(), (Lines{"b", "c", "a"}));
    EXPECT_EQ(list.Objects(2), &a);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Objects(0), &c);
    EXPECT_EQ(list.IndexOfObject(&b), 1);

    TStringList copy;
    copy.Add("old");
    // Assign replaces the contents: "old" must be gone, or the list would hold four strings and
    // not equal the source.
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.Objects(0), &c);
    // The count has to be taken before the loop, because the list being read grows with every
    // string added. Three strings become six.
    copy.AddStrings(copy);  // adding a list to itself doubles it once
    EXPECT_EQ(copy.Count(), 6);
    // A bare TPersistent is not a list of strings and has no conversion to one, so Assign raises.
    EXPECT_THROW(copy.Assign(TPersistent()), EConvertError);
}

TEST(StringList, TextSplitsEveryLineBreakStyle) {
    TStringList list;
    // "\r\n" is one break and a lone "\r" is one too, while the two "\n" in a row leave an empty
    // line between them. Text writes a "\n" after every line including the last, so a break at the
    // very end of a text adds no empty line when read.
    list.SetText("one\r\ntwo\rthree\n\nfive");
    EXPECT_EQ(list.ToVector(), (Lines{"one", "two", "three", "", "five"}));
    EXPECT_EQ(list.Text(), "one\ntwo\nthree\n\nfive\n");
    list.SetText("last\r\n");
    EXPECT_EQ(list.ToVector(), (Lines{"last"}));
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, StringsAreCountedStringsOfAtMost255Bytes) {
    TStringList list;
    // 254 bytes plus the two of the character make 256, one too many. Cutting at exactly 255 would
    // keep half of the character, so the result stops at 254.
    std::string text(254, 'x');
    text += "\xC3\xA9";  // a two-byte character across the limit is left out whole
    list.Add(text);
    EXPECT_EQ(list[0], std::string(254, 'x'));
}

TEST(StringList, ChangeEventsFireOncePerUpdatePair) {
    TStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changing;
    };
    list.OnChange = [&](TObject*) { ++changed; };
    list.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    // The calls nest, and only the outermost pair counts. The Add and the Delete inside stay
    // silent, the first EndUpdate still leaves changed at 1, and the second one brings both
    // counters to 2.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("b");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changed, 1);
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    list.SetText("x\ny");  // one pair for the whole text
    EXPECT_EQ(changed, 3);
}

// A descendant that implements only the required protocol, as the memo's Lines do.
class TMinimalStrings : public TStrings {
public:
    Lines items;
    // Keeps each SetUpdateState call in order, so a test can see that a compound operation opened
    // and closed a single update.
    std::vector<bool> updates;
    void Insert(int index, const std::string& text) override { items.insert(items.begin() + index, text); }
    void Delete(int index) override {
        CheckIndex(index);
        items.erase(items.begin() + index);
    }
    void Clear() override { items.clear(); }

protected:
    std::string Get(int index) const override {
        CheckIndex(index);
        return items[std::size_t(index)];
    }
    int GetCount() const override { return int(items.size()); }
    void SetUpdateState(bool updating) override { updates.push_back(updating); }
};

TEST(Strings, DefaultsWorkOverTheRequiredProtocol) {
    TMinimalStrings strings;
    strings.SetText("Alpha\nbeta\ngamma");
    EXPECT_EQ(strings.updates, (std::vector<bool>{true, false}));
    EXPECT_EQ(strings.IndexOf("BETA"), 1);  // without regard to case
    // The list is now Alpha, Beta2, gamma. Moving index 2 to 0 gives gamma, Alpha, Beta2, and
    // exchanging 1 and 2 gives the order expected below.
    strings.SetStrings(1, "Beta2");         // Put by Delete and Insert
    strings.Move(2, 0);
    strings.Exchange(1, 2);
    EXPECT_EQ(strings.items, (Lines{"gamma", "Beta2", "Alpha"}));
    // The descendant stores no objects, so the inherited default answers null for a valid index.
    EXPECT_EQ(strings.Objects(0), nullptr);
    TStringList list;
    list.Assign(strings);
    EXPECT_TRUE(list.Equals(strings));
    // Three strings have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(strings.Exchange(0, 3), EListError);
}

}  // namespace
