/*
 * Checks a packed payload once, then serves file rows from it. Check either takes the recorded
 * totals when the digest of the packed bytes matches (TakeRecorded), or unpacks the whole blob,
 * counting and summing its bytes (CheckAll). Open then puts one reader at a row's offset, starting
 * it again from the blob's beginning when the row lies behind. Read hands out that row's bytes,
 * while position_ and row_left_ track where the stream stands.
 */
#include "package/payload_stream.h"

#include <algorithm>
#include <string>

#include "package/payload_sum.h"

namespace zsetup {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Passes the bytes on and adds them to a digest on their way.
class DigestingSource final : public ByteSource {
public:
    // Rewind goes through to the source but does not reset the digest, so the digest holds every
    // byte served since the source was made.
    DigestingSource(ByteSource& in, Sha256& digest) : in_(in), digest_(digest) {}
    std::uint64_t size() const override { return in_.size(); }
    void Rewind() override { in_.Rewind(); }
    std::size_t Next(const std::uint8_t** bytes, std::size_t most) override {
        const std::size_t got = in_.Next(bytes, most);
        digest_.Add(*bytes, got);
        return got;
    }

private:
    ByteSource& in_;
    Sha256& digest_;
};

// Drains the source; through a DigestingSource this adds the remaining bytes to the digest.
void ReadToTheEnd(ByteSource& source) {
    const std::uint8_t* bytes = nullptr;
    while (source.Next(&bytes, kChunk) != 0) {
    }
}

}  // namespace

Outcome<std::unique_ptr<PayloadStream>> PayloadStream::Check(std::unique_ptr<ByteSource> blob,
                                                             const Sha256Digest* expected, PayloadCodec codec,
                                                             std::vector<std::uint8_t> program_code, BlobOpener open,
                                                             const PayloadTotals* recorded) {
    std::unique_ptr<PayloadStream> stream(new PayloadStream(std::move(blob), codec, std::move(program_code), open));
    // Recorded totals are taken only when a digest vouches for them; a false result falls through
    // to the full check.
    if (expected && recorded) {
        const auto taken = stream->TakeRecorded(*expected, *recorded);
        if (!taken) return taken.fault();
        if (*taken) return stream;
    }
    if (auto checked = stream->CheckAll(expected); !checked) return checked.fault();
    return stream;
}

Outcome<void> PayloadStream::CheckAll(const Sha256Digest* expected) {
    Sha256 digest;
    DigestingSource digesting(*blob_, digest);
    // Without an expected digest the blob is read directly and nothing is hashed.
    ByteSource& source = expected ? digesting : *blob_;
    const auto check = OpenChecked(source);
    if (!check) return check.fault();
    std::vector<std::uint8_t> chunk(kChunk);
    for (;;) {
        const auto got = (*check)->Read(chunk.data(), chunk.size());
        if (!got) return got.fault();
        if (*got == 0) break;
        // The sum wraps at 32 bits, giving the same result as PackByteSum over the whole payload
        // in one call.
        sum_ += PackByteSum(chunk.data(), *got);
        size_ += *got;
    }
    if (auto finished = (*check)->Finish(); !finished) return finished.fault();
    if (!expected) return {};
    // Bytes after the stream count too: the digest is of all the packed bytes.
    ReadToTheEnd(source);
    digest_matches_ = digest.Finish() == *expected;
    return {};
}

// The same packed bytes always unpack to the same bytes: the build's own
// unpack to what it recorded.
Outcome<bool> PayloadStream::TakeRecorded(const Sha256Digest& expected, const PayloadTotals& recorded) {
    Sha256 digest;
    DigestingSource digesting(*blob_, digest);
    // The source is rewound before the first read, so the digest covers the blob from its first
    // byte.
    digesting.Rewind();
    ReadToTheEnd(digesting);
    if (digest.Finish() != expected) return false;
    // Only the header is read here; the reader is dropped once its announced length has been
    // compared.
    const auto reader = OpenChecked(*blob_);
    if (!reader) return reader.fault();
    // A different length sends Check on to the full unpack instead of taking the record.
    if ((*reader)->unpacked_length() != recorded.length) return false;
    size_ = recorded.length;
    sum_ = recorded.sum;
    return true;
}

// A reader of the blob, once its header is read and announces no more than
// the record can address.
Outcome<std::unique_ptr<BlobReader>> PayloadStream::OpenChecked(ByteSource& source) const {
    auto reader = open_(codec_, source, ProgramCode());
    if (!reader) return reader.fault();
    // Above this limit, the record's signed 32-bit offsets could not reach the bytes.
    if ((*reader)->unpacked_length() > kMostPayloadBytes)
        return Fault{"The payload announces " + std::to_string((*reader)->unpacked_length()) +
                     " bytes, more than the record can address (" + std::to_string(kMostPayloadBytes) + ")"};
    return reader;
}

Outcome<void> PayloadStream::Restart() {
    inflater_.reset();  // one inflater at a time on the source
    position_ = 0;
    auto opened = open_(codec_, *blob_, ProgramCode());
    if (!opened) return opened.fault();
    inflater_ = std::move(*opened);
    return {};
}

Outcome<void> PayloadStream::Open(const FileEntry& row) {
    // Checked in 64 bits, so Offset + Size cannot overflow: offset 100 with size 50 in a 120-byte
    // payload ends at 150 and is refused.
    if (row.Offset < 0 || row.Size < 0 ||
        static_cast<std::uint64_t>(row.Offset) + static_cast<std::uint64_t>(row.Size) > size_) {
        return Fault{"The file \"" + row.Name.text() + "\" lies outside the payload (bytes " +
                     std::to_string(row.Offset) + " + " + std::to_string(row.Size) + " of " + std::to_string(size_) +
                     ")"};
    }
    row_name_ = row.Name.text();
    // Cleared first, so after a failed Open, Read gives 0 rather than bytes of an earlier row.
    row_left_ = 0;
    const auto offset = static_cast<std::uint64_t>(row.Offset);
    // With no reader yet, or a row behind the stream, the reader starts again from the beginning,
    // since the stream reads only forward.
    if (!inflater_ || offset < position_)
        if (auto restarted = Restart(); !restarted) return restarted.fault();
    // The buffer is sized to the gap, up to 1 MiB; it is empty when the row starts where the
    // stream stands.
    std::vector<std::uint8_t> skipped(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, offset - position_)));
    while (position_ < offset) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(skipped.size(), offset - position_));
        const auto got = inflater_->Read(skipped.data(), want);
        if (!got) return got.fault();
        if (*got == 0) return Fault{"The payload ended before \"" + row_name_ + "\""};
        position_ += *got;
    }
    row_left_ = static_cast<std::uint64_t>(row.Size);
    return {};
}

Outcome<std::size_t> PayloadStream::Read(std::uint8_t* out, std::size_t capacity) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, row_left_));
    // Returns before touching inflater_, which is still null when no row has been opened.
    if (want == 0) return std::size_t{0};
    const auto got = inflater_->Read(out, want);
    if (!got) return got.fault();
    if (*got == 0) return Fault{"The payload ended before \"" + row_name_ + "\" did"};
    position_ += *got;
    row_left_ -= *got;
    return *got;
}

}  // namespace zsetup
