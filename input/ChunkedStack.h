#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace terzine {

// A stack in fixed-size chunks: growing never copies what is stored and
// never reserves more than one chunk ahead, so memory stays proportional to
// the number of entries even at tens of millions of them.
template <typename T, size_t ChunkSize = 4096> class TChunkedStack {
  public:
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }

    // Chunks are left uninitialised (default-initialised, as
    // make_unique_for_overwrite would, which clang 14's libc++ lacks): every
    // entry is written before it is read.
    void push_back(const T& value) {
        if (Count == Chunks.size() * ChunkSize) Chunks.push_back(std::unique_ptr<Chunk>(new Chunk));
        (*Chunks[Count / ChunkSize])[Count % ChunkSize] = value;
        ++Count;
    }

    void pop_back() {
        --Count;
        // Keep one spare chunk so that a spin and its undo at a chunk edge
        // do not allocate and free over and over.
        if (Chunks.size() * ChunkSize >= Count + 2 * ChunkSize) Chunks.pop_back();
    }

    const T& back() const { return (*this)[Count - 1]; }
    const T& operator[](size_t i) const { return (*Chunks[i / ChunkSize])[i % ChunkSize]; }

    void clear() {
        Chunks.clear();
        Count = 0;
    }

    size_t MemoryBytes() const {
        return Chunks.size() * sizeof(Chunk) + Chunks.capacity() * sizeof(void*);
    }

  private:
    using Chunk = std::array<T, ChunkSize>;
    std::vector<std::unique_ptr<Chunk>> Chunks;
    size_t Count = 0;
};

} // namespace terzine
