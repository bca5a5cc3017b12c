#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

constexpr int RxBlockSize = 2048;
constexpr int RxMaxBlocks = 512;

struct TRxBlock {
    std::array<uint8_t, RxBlockSize> Data;
    TRxBlock* Prev = nullptr;
    TRxBlock* Next = nullptr;
};

// No block could be had for the stream, and none can be reused.
class ERxNoMemory : public std::runtime_error {
public:
    ERxNoMemory();
};

// The log of every byte meant for the receive pane, in 2048-byte blocks. The byte at
// position P lies in block P / 2048 of the blocks obtained since the last clear, which are
// the last BlockCount blocks of the chain.
class TRxStream {
public:
    // Returns a new block, or nullptr when there is no memory.
    using TBlockAllocator = TRxBlock* (*)();

    TRxStream() = default;
    ~TRxStream();
    TRxStream(const TRxStream&) = delete;
    TRxStream& operator=(const TRxStream&) = delete;

    int StreamPos() const { return StreamPos_; }
    int BlockCount() const { return BlockCount_; }
    // Blocks in the chain; never more than RxMaxBlocks.
    int ChainLength() const { return ChainLength_; }
    TRxBlock* FirstBlock() const { return FirstBlock_; }
    TRxBlock* LastBlock() const { return LastBlock_; }
    TRxBlock* WriteBlock() const { return WriteBlock_; }

    // The block that holds stream position Pos (0 <= Pos < BlockCount * 2048), else nullptr.
    TRxBlock* BlockOf(int Pos) const;
    // Bytes by which positions have dropped through reuse of the oldest block, in all; a
    // position taken earlier is still valid after subtracting the growth of this count.
    int64_t DroppedBytes() const { return DroppedBytes_; }
    // The part of DroppedBytes since the last clear, and the clears so far.
    int64_t DroppedSinceClear() const { return DroppedBytes_ - DroppedAtClear_; }
    uint32_t ClearCount() const { return ClearCount_; }

    // Obtains the block for the byte at StreamPos when it needs one
    // (StreamPos / 2048 >= BlockCount) and makes it WriteBlock; returns WriteBlock.
    // Throws ERxNoMemory when the chain is empty and no block can be allocated.
    TRxBlock* NewRxBlock();
    // Releases the newest block.
    void FreeLastRxBlock();
    // Copies as much of Data as fits in the block of StreamPos and advances StreamPos;
    // returns the bytes where they now stand in the block.
    std::span<const uint8_t> Append(const uint8_t* Data, int Count);
    // Restarts the positions; the blocks stay in the chain for reuse.
    void Clear();

    void SetBlockAllocator(TBlockAllocator Allocator) { Allocator_ = Allocator; }

private:
    void LinkLast(TRxBlock* Block);
    void MoveFirstToEnd();

    TRxBlock* FirstBlock_ = nullptr;
    TRxBlock* LastBlock_ = nullptr;
    TRxBlock* WriteBlock_ = nullptr;
    int BlockCount_ = 0;
    int ChainLength_ = 0;
    int StreamPos_ = 0;
    int64_t DroppedBytes_ = 0;
    int64_t DroppedAtClear_ = 0;
    uint32_t ClearCount_ = 0;
    TBlockAllocator Allocator_ = nullptr;
};
