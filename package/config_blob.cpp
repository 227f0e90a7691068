/*
 * Unpacks the packed setup record from a blob, then in two wrappers names the blob's source in any
 * fault and validates the record. UnpackConfig fills a zeroed record of fixed size and keeps the
 * blob's announced length beside it. UnpackNamedConfig keeps only the record. UnpackSoundConfig
 * also refuses a record that ValidateConfig finds problems in, turning them into one fault through
 * DescribeProblems.
 */
#include "package/config_blob.h"

#include "package/config_validation.h"
#include "package/packed_blob.h"

namespace zsetup {

Outcome<UnpackedConfig> UnpackConfig(const std::uint8_t* blob, std::size_t size) {
    auto inflater = BlobInflater::Open(blob, size);
    if (!inflater) return inflater.fault();
    UnpackedConfig config;
    config.unpacked_length = (*inflater)->unpacked_length();
    // Zeroed first, so a blob that unpacks to fewer than kSize bytes leaves the rest of the record
    // zero.
    config.record = std::make_unique<SetupConfig>(SetupConfig::Zero());
    auto* bytes = reinterpret_cast<std::uint8_t*>(config.record.get());
    std::size_t at = 0;
    while (at < SetupConfig::kSize) {
        const auto n = (*inflater)->Read(bytes + at, SetupConfig::kSize - at);
        if (!n) return n.fault();
        // Read returns zero once the blob's bytes are out; a short blob stops here, and Finish
        // still checks its stream.
        if (*n == 0) break;
        at += *n;
    }
    if (auto finished = (*inflater)->Finish(); !finished) return finished.fault();
    return config;
}

Outcome<std::unique_ptr<SetupConfig>> UnpackNamedConfig(const std::uint8_t* blob, std::size_t size,
                                                        const std::string& source) {
    auto config = UnpackConfig(blob, size);
    if (!config) return Within(source, config.fault());
    return std::move(config->record);
}

Outcome<std::unique_ptr<SetupConfig>> UnpackSoundConfig(const std::uint8_t* blob, std::size_t size,
                                                        const std::string& source, std::size_t most,
                                                        const std::vector<FileEntry>& extra_files) {
    auto record = UnpackNamedConfig(blob, size, source);
    // The fault already names the source, so it is passed on as it is.
    if (!record) return record;
    const auto problems = ValidateConfig(**record, extra_files, UINT64_MAX);  // the payload is not known here
    if (!problems.empty()) return Fault{DescribeProblems(problems, most)};
    return record;
}

}  // namespace zsetup
