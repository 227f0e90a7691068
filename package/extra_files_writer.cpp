// The table as the builder writes it, apart from its reader (extra_files.cpp),
// which the programs link.
#include <cstring>

#include "base/little_endian.h"
#include "package/extra_files.h"

namespace zsetup {

std::vector<std::uint8_t> ExtraFilesBytes(const std::vector<FileEntry>& rows) {
    std::vector<std::uint8_t> bytes(kExtraFilesHeaderSize + rows.size() * sizeof(FileEntry));
    std::memcpy(bytes.data(), kExtraFilesMark, 4);
    WriteLe32(bytes.data() + 4, kExtraFilesVersion);
    WriteLe32(bytes.data() + 8, static_cast<std::uint32_t>(rows.size()));
    if (!rows.empty()) std::memcpy(bytes.data() + kExtraFilesHeaderSize, rows.data(), rows.size() * sizeof(FileEntry));
    return bytes;
}

}  // namespace zsetup
