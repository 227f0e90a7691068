// PayloadStream: the unpacked payload (SETUPPACK, SETUPPACKLZMA or
// SETUPPACKXZ) read forward from its packed bytes, never held whole, so the
// installer's memory does not grow with the payload. The whole stream is
// checked once up front (to its Adler-32, its blocks' CRC32s or its xz
// checks), its length and byte sum kept, unless the build's digest and its
// record of those two vouch for the bytes; the run then reads each file
// row's bytes as the stream gives them, a piece at a time. A
// row whose slice starts before where the stream stands (rows out of order,
// or overlapping: a record need not come from our builder) starts the stream
// again from its beginning, so any order installs right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_source.h"
#include "base/outcome.h"
#include "package/blob_codec.h"
#include "package/payload_sum.h"
#include "package/setup_config.h"
#include "package/sha256.h"

namespace zsetup {

// The SHA-256 of SETUPPACK's bytes (the packed payload), as the builder writes
// it beside them: what lets the stub read its payload from its file rather
// than from its mapped image, and know the two are the same bytes.

class PayloadStream {
public:
    // Checks the packed bytes to their end: a fault for a damaged blob or
    // one announcing more than kMostPayloadBytes (before anything of that
    // size is allocated). With `expected`, the SHA-256 of all the packed
    // bytes the source gives is compared with it (DigestMatches).
    // `program_code`: the carrying program's, which an LZMA blob may start from;
    // `open`: OpenBlobOrXz where an earlier builder's xz stream may come.
    // With `recorded` as well (what the build found the payload to unpack
    // to), the bytes are digested first, alone: when they are the build's,
    // its length and sum are taken without unpacking them (the blob's header
    // is still read and must announce that length); otherwise the whole
    // stream is checked as without it.
    static Outcome<std::unique_ptr<PayloadStream>> Check(std::unique_ptr<ByteSource> blob,
                                                         const Sha256Digest* expected = nullptr,
                                                         PayloadCodec codec = PayloadCodec::kZlib,
                                                         std::vector<std::uint8_t> program_code = {},
                                                         BlobOpener open = OpenBlob,
                                                         const PayloadTotals* recorded = nullptr);

    // False only when a digest was expected and the bytes have another.
    bool DigestMatches() const { return digest_matches_; }
    std::size_t size() const { return size_; }
    std::uint32_t ByteSum() const { return sum_; }
    bool MatchesChecksum(const SetupConfig& config) const {
        return sum_ == static_cast<std::uint32_t>(config.PackChecksum);
    }

    // Puts the stream at the row's first byte; a fault when the row's bytes
    // lie outside the payload or do not unpack.
    Outcome<void> Open(const FileEntry& row);
    // The next up to `capacity` of the open row's bytes; 0 once all came out.
    Outcome<std::size_t> Read(std::uint8_t* out, std::size_t capacity);

private:
    PayloadStream(std::unique_ptr<ByteSource> blob, PayloadCodec codec, std::vector<std::uint8_t> program_code,
                  BlobOpener open)
        : blob_(std::move(blob)), codec_(codec), program_code_(std::move(program_code)), open_(open) {}
    Outcome<void> CheckAll(const Sha256Digest* expected);
    Outcome<bool> TakeRecorded(const Sha256Digest& expected, const PayloadTotals& recorded);
    Outcome<std::unique_ptr<BlobReader>> OpenChecked(ByteSource& source) const;
    Outcome<void> Restart();
    const std::vector<std::uint8_t>* ProgramCode() const { return program_code_.empty() ? nullptr : &program_code_; }

    std::unique_ptr<ByteSource> blob_;
    bool digest_matches_ = true;
    std::size_t size_ = 0;
    std::uint32_t sum_ = 0;
    PayloadCodec codec_;
    std::vector<std::uint8_t> program_code_;
    BlobOpener open_;
    std::unique_ptr<BlobReader> inflater_;
    std::uint64_t position_ = 0;  // of the next byte the inflater gives
    std::uint64_t row_left_ = 0;  // of the open row
    std::string row_name_;
};

}  // namespace zsetup
