// A resource's bytes as a stream read straight from its module's file, a piece at a time: a
// form stream of any size converts in the memory of its reading buffers.
#pragma once

#include "base/Streams.h"
#include "resources/ResourceModule.h"

#include <cstdint>

namespace vorlith {

// Reads the bytes that info locates through module, which must outlive the stream. A resource
// that does not lie wholly inside the file reads as empty, as ReadResource gives it; a read
// that fails later (the file shrank) ends the stream there. Read-only: Write raises
// EWriteError.
class ResourceStream final : public TStream {
public:
    ResourceStream(const ResourceModule& module, const ResourceInfo& info);

    std::uint64_t Size() const noexcept { return FSize; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
    const ResourceModule& FModule;
    ResourceInfo FInfo;
    std::uint64_t FSize;
    std::uint64_t FPosition = 0;
};

} // namespace vorlith
