#include "resources/ResourceStream.h"

#include "base/Exceptions.h"

#include <algorithm>

namespace vorlith {

ResourceStream::ResourceStream(const ResourceModule& module, const ResourceInfo& info)
    : FModule(module), FInfo(info),
      FSize(module.ReadResourcePart(info, 0, nullptr, 0) ? info.Size : 0) {}

std::size_t ResourceStream::Read(void* buffer, std::size_t count) {
    if (FPosition >= FSize)
        return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, FSize - FPosition));
    if (!FModule.ReadResourcePart(FInfo, FPosition, buffer, n)) {
        FSize = FPosition; // what cannot be read any more ends the stream
        return 0;
    }
    FPosition += n;
    return n;
}

void ResourceStream::Write(const void*, std::size_t) {
    throw EWriteError("Stream write error");
}

std::int64_t ResourceStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    FPosition = SeekTarget(FPosition, FSize, offset, origin);
    return static_cast<std::int64_t>(FPosition);
}

} // namespace vorlith
