// The table as the programs read it; the builder writes it with
// extra_files_writer.cpp.
#include "package/extra_files.h"

#include <cstring>

#include "base/little_endian.h"
#include "package/packed_blob.h"

namespace zsetup {

Outcome<std::vector<FileEntry>> ParseExtraFiles(const std::uint8_t* data, std::size_t size) {
    // The 12-byte header holds the mark, version and count; a shorter size is refused before
    // anything is read, so the reads at offsets 4 and 8 stay inside the data.
    if (size < kExtraFilesHeaderSize || std::memcmp(data, kExtraFilesMark, 4) != 0)
        return Fault{std::string("not a file table (no \"") + kExtraFilesMark + "\" mark)"};
    const std::uint32_t version = ReadLe32(data + 4);
    if (version != kExtraFilesVersion)
        return Fault{"file table version " + std::to_string(version) + ", this program reads version " +
                     std::to_string(kExtraFilesVersion)};
    const std::uint32_t count = ReadLe32(data + 8);
    const std::size_t rows_bytes = size - kExtraFilesHeaderSize;
    // The count must match the rows exactly: 432 bytes leave 420 bytes of rows, three 140-byte
    // rows, so only a count of 3 passes; zero rows or a partial row is refused.
    if (count == 0 || rows_bytes % sizeof(FileEntry) != 0 || rows_bytes / sizeof(FileEntry) != count)
        return Fault{"the file table announces " + std::to_string(count) + " rows but holds " +
                     std::to_string(rows_bytes) + " bytes of rows"};
    // Keeps the record's rows and the table's together within 65536.
    if (count > kMostExtraFileRows)
        return Fault{"the file table holds " + std::to_string(count) + " rows, at most " +
                     std::to_string(kMostExtraFileRows) + " follow the record's"};
    std::vector<FileEntry> rows(count);
    std::memcpy(rows.data(), data + kExtraFilesHeaderSize, rows_bytes);
    return rows;
}

Outcome<std::vector<FileEntry>> UnpackExtraFiles(const std::uint8_t* blob, std::size_t size,
                                                 const std::string& source) {
    const auto bytes = UnpackBlob(blob, size, kMostExtraFilesBytes);
    // Within puts the source before the fault's text, giving the SOURCE: why form.
    if (!bytes) return Within(source, bytes.fault());
    auto rows = ParseExtraFiles(bytes->data(), bytes->size());
    if (!rows) return Within(source, rows.fault());
    return rows;
}

}  // namespace zsetup
