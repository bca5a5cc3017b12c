#include "receive/RxLineStore.h"

#include <algorithm>
#include <utility>

namespace {
const std::array<char, RxLineLength> BlankText = [] {
    std::array<char, RxLineLength> Text;
    Text.fill(' ');
    return Text;
}();
}  // namespace

TRxLineStore::TRxLineStore() : Slots(2 * RxMaxLines) {}

TRxLineStore::~TRxLineStore() = default;

std::string_view TRxLineStore::Row(int Row) const {
    if (Row < 0 || Row >= Count_) return {BlankText.data(), BlankText.size()};
    const TLine& Line = At(Row);
    const auto& Text = Line.Epoch == Epoch ? Line.Text : BlankText;
    return {Text.data(), Text.size()};
}

char* TRxLineStore::WritableRow(int Row) {
    TLine& Line = At(Row);
    if (Line.Epoch != Epoch) Blank(Line);
    return Line.Text.data();
}

int TRxLineStore::Continues(int Row) const {
    if (Row < 0 || Row >= Count_) return 0;
    const TLine& Line = At(Row);
    return Line.Epoch == Epoch ? Line.Continued : 0;
}

void TRxLineStore::MarkContinued(int Row, int Column) {
    TLine& Line = At(Row);
    if (Line.Epoch != Epoch) Blank(Line);
    Line.Continued = static_cast<int16_t>(std::clamp(Column, 0, RxLineLength));
}

void TRxLineStore::Blank(TLine& Line) {
    Line.Text = BlankText;
    Line.Continued = 0;
    Line.Epoch = Epoch;
}

void TRxLineStore::Compact() {
    std::move(Slots.begin() + First, Slots.begin() + First + Count_, Slots.begin());
    First = 0;
}

void TRxLineStore::Append() {
    if (Count_ >= RxMaxLines) return;
    if (First + Count_ == static_cast<int>(Slots.size())) Compact();
    auto& Slot = Slots[First + Count_];
    Slot = std::make_unique<TLine>();
    Blank(*Slot);
    ++Count_;
}

void TRxLineStore::RecycleOldest() {
    if (Count_ == 0) return;
    std::unique_ptr<TLine> Line = std::move(Slots[First]);
    ++First;
    ++Recycled_;
    if (First + Count_ > static_cast<int>(Slots.size())) {
        --Count_;
        Compact();
        ++Count_;
    }
    Blank(*Line);
    Slots[First + Count_ - 1] = std::move(Line);
}

void TRxLineStore::FreeLast() {
    if (Count_ == 0) return;
    Slots[First + Count_ - 1].reset();
    --Count_;
}

void TRxLineStore::BlankRow(int Row) {
    Blank(At(Row));
}

void TRxLineStore::BlankAll() {
    ++Epoch;
}
