#include "receive/RxStream.h"

#include <algorithm>
#include <cstring>
#include <new>

ERxNoMemory::ERxNoMemory()
    : std::runtime_error(
          "Not enough memory for Debug Terminal.\r"
          "Please close other applications or add more RAM memory.") {}

TRxStream::~TRxStream() {
    while (LastBlock_ != nullptr) FreeLastRxBlock();
}

void TRxStream::LinkLast(TRxBlock* Block) {
    Block->Next = nullptr;
    Block->Prev = LastBlock_;
    if (LastBlock_ != nullptr)
        LastBlock_->Next = Block;
    else
        FirstBlock_ = Block;
    LastBlock_ = Block;
}

void TRxStream::MoveFirstToEnd() {
    if (FirstBlock_ == LastBlock_) return;
    TRxBlock* Block = FirstBlock_;
    FirstBlock_ = Block->Next;
    FirstBlock_->Prev = nullptr;
    LinkLast(Block);
}

TRxBlock* TRxStream::NewRxBlock() {
    if (StreamPos_ / RxBlockSize < BlockCount_) return WriteBlock_;
    TRxBlock* Block = nullptr;
    // Blocks left from before a clear are reused before the chain would pass RxMaxBlocks.
    if (BlockCount_ < RxMaxBlocks && ChainLength_ < RxMaxBlocks)
        Block = Allocator_ != nullptr ? Allocator_() : new (std::nothrow) TRxBlock;
    if (Block != nullptr) {
        LinkLast(Block);
        ++ChainLength_;
        ++BlockCount_;
    } else if (ChainLength_ > BlockCount_) {
        MoveFirstToEnd();
        ++BlockCount_;
    } else if (ChainLength_ > 0) {
        MoveFirstToEnd();
        StreamPos_ -= RxBlockSize;
        DroppedBytes_ += RxBlockSize;
    } else {
        throw ERxNoMemory();
    }
    WriteBlock_ = LastBlock_;
    return LastBlock_;
}

TRxBlock* TRxStream::BlockOf(int Pos) const {
    if (Pos < 0 || Pos / RxBlockSize >= BlockCount_) return nullptr;
    TRxBlock* Block = LastBlock_;
    for (int Back = BlockCount_ - 1 - Pos / RxBlockSize; Back > 0; --Back) Block = Block->Prev;
    return Block;
}

void TRxStream::FreeLastRxBlock() {
    TRxBlock* Block = LastBlock_;
    if (Block == nullptr) return;
    LastBlock_ = Block->Prev;
    if (LastBlock_ != nullptr)
        LastBlock_->Next = nullptr;
    else
        FirstBlock_ = nullptr;
    if (WriteBlock_ == Block) WriteBlock_ = LastBlock_;
    delete Block;
    --ChainLength_;
    BlockCount_ = std::clamp(BlockCount_ - 1, 0, ChainLength_);
    StreamPos_ = std::max(StreamPos_ - RxBlockSize, 0);
}

std::span<const uint8_t> TRxStream::Append(const uint8_t* Data, int Count) {
    if (Data == nullptr || Count <= 0) return {};
    if (StreamPos_ / RxBlockSize >= BlockCount_) NewRxBlock();
    const int Offset = StreamPos_ % RxBlockSize;
    const int N = std::min(Count, RxBlockSize - Offset);
    uint8_t* Target = WriteBlock_->Data.data() + Offset;
    std::memcpy(Target, Data, N);
    StreamPos_ += N;
    return {Target, static_cast<size_t>(N)};
}

void TRxStream::Clear() {
    StreamPos_ = 0;
    BlockCount_ = 0;
    DroppedAtClear_ = DroppedBytes_;
    ++ClearCount_;
}
