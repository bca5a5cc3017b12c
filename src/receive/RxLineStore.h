#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

constexpr int RxLineLength = 128;
constexpr int RxMaxLines = 8192;

// The grid of received text: up to 8192 lines of exactly 128 characters, row 0 the oldest.
// Recycling the oldest line moves it to the end without copying the others, and blanking
// every line at once costs nothing until a line is next touched.
class TRxLineStore {
public:
    TRxLineStore();
    ~TRxLineStore();
    TRxLineStore(const TRxLineStore&) = delete;
    TRxLineStore& operator=(const TRxLineStore&) = delete;

    int Count() const { return Count_; }
    // The 128 characters of Row; blank for a row that does not exist.
    std::string_view Row(int Row) const;
    // The characters of an existing row, for writing.
    char* WritableRow(int Row);
    // The column where the text of Row was cut at the wrap width and goes on in the next
    // row; 0 when it ends in Row.
    int Continues(int Row) const;
    void MarkContinued(int Row, int Column);
    // How many lines recycling has moved out since construction: a row's text stays the
    // same while its row number plus this count does.
    uint64_t Recycled() const { return Recycled_; }

    // Appends a blank line; nothing when the store already holds RxMaxLines.
    void Append();
    // The oldest line becomes the newest, blank; nothing when the store is empty.
    void RecycleOldest();
    // Releases the newest line, if any.
    void FreeLast();
    void BlankRow(int Row);
    void BlankAll();

private:
    struct TLine {
        std::array<char, RxLineLength> Text;
        uint64_t Epoch;  // the line is blank when this differs from the store's Epoch
        int16_t Continued;
    };
    TLine& At(int Row) const { return *Slots[First + Row]; }
    void Blank(TLine& Line);
    void Compact();

    // Rows are Slots[First .. First + Count_ - 1]; twice the room lets First slide forward
    // on every recycle, with one compaction per RxMaxLines recycles at most.
    std::vector<std::unique_ptr<TLine>> Slots;
    int First = 0;
    int Count_ = 0;
    uint64_t Epoch = 0;
    uint64_t Recycled_ = 0;
};
