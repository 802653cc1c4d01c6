// Writes a changed copy of a PE image: its resources replaced, added or removed, everything else
// kept. The new resource directory is laid out as Windows requires it (named entries first, in
// case-insensitive order, then numbers ascending; names as counted UTF-16; data aligned to 8).
//
// When the resource section is the image's last section it is rebuilt where it is, larger or
// smaller, and whatever follows it in the file (an installer's payload, say) follows the new one
// byte for byte. Otherwise a new resource section is added after the last section and the old
// one's bytes stay where they are, so that no other section moves. Of the headers only the
// resource data directory, the section header(s), NumberOfSections, SizeOfImage,
// SizeOfInitializedData and a checksum that was not 0 change; a certificate table, which the
// change makes invalid, is removed.
//
// Everything that could stop the write is found before the first byte is handed on: an image
// that cannot be written back, or a directory the reader accepts only as damaged, is refused
// with the reason when the writer is made.
//
//   ResourceWriter writer(source);
//   writer.Replace(ResourceId::FromNumber(10), ResourceId::FromName("TMAINFORM"), 0, stream);
//   const ResourceWriteResult result = writer.Write(sink);
#pragma once

#include "base/Exceptions.h"
#include "resources/ByteSource.h"
#include "resources/ResourceId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace vorlith {

// An image that cannot be written back, or a change that does not apply to it.
class EResourceWriteError : public Exception {
    using Exception::Exception;
};

// Takes the new image's bytes in order, from the first to the last.
using ResourceSink = std::function<void(std::span<const std::uint8_t>)>;

struct ResourceWriteResult {
    std::uint64_t Size = 0;          // bytes handed to the sink
    bool SectionAdded = false;       // a new section was added after the last one
    bool CertificateRemoved = false; // the image had a certificate table
};

class ResourceWriter {
public:
    // Reads the image's headers and all of its resource directory (none is an empty one).
    // The source must stay open and unchanged until the last Write.
    explicit ResourceWriter(ByteSource& source);
    ~ResourceWriter();
    ResourceWriter(const ResourceWriter&) = delete;
    ResourceWriter& operator=(const ResourceWriter&) = delete;

    // The languages stored under type and name, in stored order; names compare as the resource
    // lookup compares them, without regard to case.
    std::vector<std::uint16_t> Languages(const ResourceId& type, const ResourceId& name) const;
    // Whether type holds a resource whose name is stored as name exactly, case and all.
    bool HoldsStoredName(const ResourceId& type, const std::string& name) const;
    // Every type, in the order the stored directory lists them.
    std::vector<ResourceId> Types() const;
    // Every name under type, in the order the new directory stores them.
    std::vector<ResourceId> Names(const ResourceId& type) const;
    // The stored bytes of one resource; EResourceWriteError when there is none.
    std::vector<std::uint8_t> Read(const ResourceId& type, const ResourceId& name,
                                   std::uint16_t language) const;

    // Each raises EResourceWriteError when the resource is not there (Replace, Remove) or
    // already there (Add). A name is stored as it is given.
    void Replace(const ResourceId& type, const ResourceId& name, std::uint16_t language,
                 std::vector<std::uint8_t> data);
    void Add(const ResourceId& type, const ResourceId& name, std::uint16_t language,
             std::vector<std::uint8_t> data);
    void Remove(const ResourceId& type, const ResourceId& name, std::uint16_t language);

    // Hands the new image to sink. Raises EResourceWriteError when the source can no longer
    // be read, or when a new section is needed and the headers have no room for its header;
    // in that last case before anything is handed on.
    ResourceWriteResult Write(const ResourceSink& sink) const;
    // The same into memory.
    std::vector<std::uint8_t> WriteToMemory(ResourceWriteResult* result = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// The PE checksum of an image whose checksum field lies at checksumOffset, as the loader
// checks it: the field counts as 0.
std::uint32_t PeChecksum(std::span<const std::uint8_t> image, std::uint64_t checksumOffset);

} // namespace vorlith
