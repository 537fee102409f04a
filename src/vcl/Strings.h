// src/vcl/Strings.h
// Lists of strings: the abstract TStrings that combo boxes, memos and the screen's font list
// present, and TStringList, the one that holds its strings itself (optionally sorted).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Event.h"

// The protocol for a descendant (the combo box's Items, the memo's Lines):
//   must override   Get, GetCount, Insert, Delete, Clear
//   may override    Put (default: Delete then Insert, keeping the object), GetObject/PutObject
//                   (default: no objects), Add (default: Insert at the end), IndexOf,
//                   Exchange, SetUpdateState (told when the first BeginUpdate and the last
//                   EndUpdate happen, to stop and restart repainting), CompareStrings.
// Everything else is built on these. Indexes out of range raise EListError.
class TStrings : public TPersistent {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;  // copy the contents with Assign
    TStrings& operator=(const TStrings&) = delete;
    const char* ClassName() const override { return "TStrings"; }

    int Count() const { return GetCount(); }
    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    void SetStrings(int index, const std::string& text) { Put(index, text); }
    void* Objects(int index) const { return GetObject(index); }
    void SetObjects(int index, void* object) { PutObject(index, object); }

    // The index the string went to (the end, unless a descendant sorts).
    virtual int Add(const std::string& text);
    int AddObject(const std::string& text, void* object);
    void AddStrings(const TStrings& strings);
    void Append(const std::string& text) { Add(text); }
    virtual void Insert(int index, const std::string& text) = 0;
    void InsertObject(int index, const std::string& text, void* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    // The first index whose string equals `text` by CompareStrings (without regard to case by
    // default); -1 when there is none.
    virtual int IndexOf(const std::string& text) const;
    int IndexOfObject(const void* object) const;
    // Same strings in the same order, compared exactly; objects are not compared.
    bool Equals(const TStrings& other) const;

    // Copies the strings and objects of another TStrings; any other source raises EConvertError.
    void Assign(const TPersistent& source) override;

    // Each line followed by "\n". Setting splits at "\r\n", "\n" or "\r"; a final line break
    // does not start another line.
    std::string Text() const;
    void SetText(std::string_view text);

    // Nested pairs; SetUpdateState hears of the outermost pair only.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    std::vector<std::string> ToVector() const;

protected:
    virtual std::string Get(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual void Put(int index, const std::string& text);
    virtual void* GetObject(int index) const;
    virtual void PutObject(int index, void* object);
    virtual void SetUpdateState(bool updating);
    // <0, 0, >0; without regard to case by default.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    // Raises EListError unless 0 <= index < Count().
    void CheckIndex(int index) const;

private:
    int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Strings held in a vector, each kept to at most 255 bytes (a counted string). When Sorted, Add
// places each string by binary search and IndexOf uses Find; Insert, Put and Exchange are then
// refused, since they would break the order.
class TStringList : public TStrings {
public:
    TStringList() = default;
    const char* ClassName() const override { return "TStringList"; }

    int Add(const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const std::string& text) const override;
    // Binary search of a sorted list: true when found, and `index` is where `text` is or would go.
    bool Find(const std::string& text, int& index) const;
    void Sort();

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    // Fired around every change, unless inside BeginUpdate/EndUpdate, where they fire once for all.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    std::string Get(int index) const override;
    int GetCount() const override { return int(FItems.size()); }
    void Put(int index, const std::string& text) override;
    void* GetObject(int index) const override;
    void PutObject(int index, void* object) override;
    void SetUpdateState(bool updating) override;
    int CompareStrings(std::string_view a, std::string_view b) const override;
    virtual void Changing();
    virtual void Changed();

private:
    struct TStringItem {
        std::string FString;
        void* FObject = nullptr;
    };
    void InsertItem(int index, const std::string& text);
    std::vector<TStringItem> FItems;
    TDuplicates FDuplicates = dupAccept;
    bool FSorted = false;
    bool FCaseSensitive = false;
};
