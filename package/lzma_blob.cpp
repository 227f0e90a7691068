/*
 * Reads a packed blob whose unpacked length comes first, then a header of block, dictionary and
 * primer sizes, then blocks, each a packed length, a raw LZMA2 stream and a CRC32 of its unpacked
 * bytes. Read opens a block's decoder when none is open, runs Step until the asked bytes are out,
 * folds them into the block's CRC and a ring of recent bytes, and calls EndBlock at the block's
 * last byte. Later blocks are primed from that ring; the first may be primed with the program's
 * own code, matched by size and CRC. Open checks the header before any Read.
 */
#include "package/lzma_blob.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/little_endian.h"
#include "package/errors.h"
#include "package/packed_blob.h"

namespace zsetup {

namespace {

// CRC32 sliced by eight bytes. The tables are made on first use, on the
// heap: so they cost the download nothing (zlib's are 5 KB of the program; a
// constant or zeroed table would be stored, since each variable has a section
// of its own).
struct Crc32Tables {
    // t[k][n] is the CRC of byte n followed by k zero bytes, which lets eight bytes be folded in
    // one step.
    std::uint32_t t[8][256];
};

std::unique_ptr<const Crc32Tables> MakeCrc32Tables() {
    auto tables = std::make_unique<Crc32Tables>();
    auto& t = tables->t;
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return tables;
}

}  // namespace

std::uint32_t LzmaBlobCrc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    // A function-local static: built once on the first call and kept for the program's life.
    static const std::unique_ptr<const Crc32Tables> tables = MakeCrc32Tables();
    const auto& t = tables->t;
    // Inverting on entry and exit lets a caller pass a previous result back in to continue the
    // same CRC, as Read does with crc_.
    crc = ~crc;
    for (; size >= 8; data += 8, size -= 8) {
        // The first of the eight bytes sits lowest in low and has seven bytes after it, hence
        // t[7]; the last sits highest in high, hence t[0].
        const std::uint32_t low = ReadLe32(data) ^ crc, high = ReadLe32(data + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; size > 0; ++data, --size) crc = t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

constexpr std::size_t kChunk = 65536;

}  // namespace

// One block's raw LZMA2 decoder, ended on every path.
struct LzmaBlobReader::Decoder {
    Decoder() = default;
    // Ending in the destructor frees the decoder whether its block ends or a fault drops it.
    ~Decoder() { lzma_end(&s); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    Outcome<void> Start(std::uint32_t dictionary_size, const std::uint8_t* primer, std::size_t primer_size) {
        lzma_options_lzma options{};
        options.dict_size = dictionary_size;
        if (primer_size > 0) {
            // liblzma copies the primer into its dictionary here.
            options.preset_dict = primer;
            options.preset_dict_size = static_cast<std::uint32_t>(primer_size);
        }
        // A raw decoder reads a bare LZMA2 stream; the blob's own framing supplies each block's
        // length and check.
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        const lzma_ret rc = lzma_raw_decoder(&s, filters);
        if (rc == LZMA_MEM_ERROR) return OutOfMemory();
        if (rc != LZMA_OK) return CorruptFault("its LZMA2 options are not ones we read");
        return {};
    }

    lzma_stream s = LZMA_STREAM_INIT;
};

Outcome<std::unique_ptr<LzmaBlobReader>> LzmaBlobReader::Open(ByteSource& blob,
                                                              const std::vector<std::uint8_t>* program_code) {
    std::unique_ptr<LzmaBlobReader> reader(new LzmaBlobReader(blob));
    if (auto started = reader->Start(program_code); !started) return started.fault();
    return reader;
}

Outcome<void> LzmaBlobReader::Start(const std::vector<std::uint8_t>* program_code) {
    const auto length = ReadBlobLength(in_);
    if (!length) return length.fault();
    length_ = *length;
    // The header holds the mark at 0 and the version byte at 4, then the block size, dictionary
    // size and primer size as little-endian words at 5, 9 and 13.
    std::uint8_t header[kLzmaBlobHeaderSize];
    if (auto taken = Take(header, sizeof header); !taken) return taken.fault();
    if (std::memcmp(header, kLzmaBlobMark, 4) != 0) return CorruptFault("not an LZMA blob");
    if (header[4] != kLzmaBlobVersion && header[4] != kLzmaBlobProgramPrimedVersion)
        return CorruptFault("an LZMA blob of version " + std::to_string(header[4]));
    block_size_ = ReadLe32(header + 5);
    dictionary_size_ = ReadLe32(header + 9);
    primer_size_ = ReadLe32(header + 13);
    // A zero block size would give blocks of no bytes, and Read would make no progress.
    if (block_size_ == 0 || dictionary_size_ < LZMA_DICT_SIZE_MIN) return CorruptFault("its sizes are impossible");
    if (dictionary_size_ > kMostLzmaDictionarySize || primer_size_ > kMostLzmaPrimerSize)
        return CorruptFault("it asks more than " +
                            std::to_string((kMostLzmaDictionarySize + kMostLzmaPrimerSize) >> 20) + " MiB to unpack");
    // The primer is loaded into the dictionary, so it cannot be larger.
    if (primer_size_ > dictionary_size_) return CorruptFault("its primer is larger than its dictionary");
    if (header[4] == kLzmaBlobProgramPrimedVersion) {
        const auto code_size = TakeLe32();
        if (!code_size) return code_size.fault();
        const auto code_crc = TakeLe32();
        if (!code_crc) return code_crc.fault();
        if (*code_size > kMostLzmaProgramCodeSize)
            return CorruptFault("it is primed with more code than a program has");
        if (!program_code)
            return Fault{"Packed data starts from the program's own code, which cannot be read from its file"};
        if (program_code->size() != *code_size || LzmaBlobCrc32(program_code->data(), *code_size) != *code_crc)
            return CorruptFault("it was packed for another program");
        // Only the pointer is kept, so the caller's vector must outlive the reading of the first
        // block.
        program_code_ = program_code;
    }
    return {};
}

LzmaBlobReader::LzmaBlobReader(ByteSource& blob) : in_(blob) {}

LzmaBlobReader::~LzmaBlobReader() = default;

Outcome<void> LzmaBlobReader::Take(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
        if (piece_left_ == 0) {
            piece_left_ = in_.Next(&piece_, kChunk);
            if (piece_left_ == 0) return StreamReadFault();
        }
        const std::size_t n = std::min(size, piece_left_);
        std::memcpy(out, piece_, n);
        piece_ += n;
        piece_left_ -= n;
        out += n;
        size -= n;
    }
    return {};
}

Outcome<std::uint32_t> LzmaBlobReader::TakeLe32() {
    std::uint8_t bytes[4];
    if (auto taken = Take(bytes, sizeof bytes); !taken) return taken.fault();
    return ReadLe32(bytes);
}

Outcome<void> LzmaBlobReader::StartBlock() {
    // The last block may be shorter: a length of 150000 with blocks of 65536 gives blocks of
    // 65536, 65536 and 18928.
    block_left_ = std::min(block_size_, length_ - delivered_);
    const auto packed = TakeLe32();
    if (!packed) return packed.fault();
    packed_left_ = *packed;
    crc_ = 0;
    auto decoder = std::make_unique<Decoder>();
    Outcome<void> started;
    // Only the first block is primed with the program's code; a first block without it gets no
    // primer, since the ring is still empty.
    if (delivered_ == 0 && program_code_) {
        started = decoder->Start(dictionary_size_, program_code_->data(), program_code_->size());
    } else {
        // The decoder takes its primer whole and oldest first: the ring is turned so.
        std::rotate(recent_.get(), recent_.get() + oldest_, recent_.get() + recent_size_);
        oldest_ = 0;
        started = decoder->Start(dictionary_size_, recent_.get(), recent_size_);
    }
    if (started) block_ = std::move(decoder);
    return started;
}

// Gives the open block's decoder its next packed bytes once it has used those
// it had, and runs it; a block's bytes are never read past its packed size.
Outcome<int> LzmaBlobReader::Step() {
    lzma_stream& s = block_->s;
    if (s.avail_in == 0 && packed_left_ > 0) {
        if (piece_left_ == 0 && (piece_left_ = in_.Next(&piece_, kChunk)) == 0) return StreamReadFault();
        // Capped at the block's remaining packed bytes, so the next block's length or check is
        // never handed to the decoder.
        const std::size_t n = std::min<std::size_t>(piece_left_, packed_left_);
        s.next_in = piece_;
        s.avail_in = n;
        piece_ += n;
        piece_left_ -= n;
        packed_left_ -= static_cast<std::uint32_t>(n);
    }
    // LZMA_FINISH once every packed byte is given and used, so the decoder reports the stream's
    // end or a buffer error instead of waiting for input.
    return lzma_code(&s, s.avail_in == 0 && packed_left_ == 0 ? LZMA_FINISH : LZMA_RUN);
}

// The block's bytes are all out: its stream must end with its packed bytes,
// and its check agree.
Outcome<void> LzmaBlobReader::EndBlock() {
    lzma_stream& s = block_->s;
    std::uint8_t extra;
    for (;;) {
        // A one-byte window: any byte written means the block held more than its length.
        s.next_out = &extra;
        s.avail_out = 1;
        const auto stepped = Step();
        if (!stepped) return stepped.fault();
        const auto rc = static_cast<lzma_ret>(*stepped);
        if (s.avail_out == 0) return CorruptFault("a block holds more bytes than it should");
        if (rc == LZMA_STREAM_END) break;
        if (rc == LZMA_BUF_ERROR) return CorruptFault("a block's packed bytes end inside its stream");
        if (rc == LZMA_MEM_ERROR) return OutOfMemory();
        if (rc != LZMA_OK) return CorruptFault("a block's LZMA2 stream is damaged");
    }
    if (s.avail_in > 0 || packed_left_ > 0) return CorruptFault("a block's packed bytes go on after its end");
    block_.reset();
    const auto crc = TakeLe32();
    if (!crc) return crc.fault();
    if (*crc != crc_) return CorruptFault("a block's check does not match its bytes");
    return {};
}

Outcome<void> LzmaBlobReader::Remember(const std::uint8_t* data, std::size_t size) {
    // No ring is kept when there is no primer or the blob fits in one block, since no later block
    // needs priming.
    if (primer_size_ == 0 || length_ <= block_size_) return {};  // no block to prime
    if (!recent_) {
        recent_ = TryAllocateBytes(primer_size_);
        if (!recent_) return OutOfMemory();
    }
    // Only the last primer_size_ bytes can matter: with a primer of 4096 and 10000 bytes given,
    // the last 4096 are kept.
    if (size > primer_size_) {
        data += size - primer_size_;
        size = primer_size_;
    }
    // A ring of the primer's size, filled first, then written over from its oldest byte.
    if (recent_size_ < primer_size_) {
        const std::size_t n = std::min(size, primer_size_ - recent_size_);
        std::memcpy(recent_.get() + recent_size_, data, n);
        recent_size_ += n;
        data += n;
        size -= n;
    }
    while (size > 0) {
        // Writes up to the ring's end, then wraps: with a primer of 8, oldest_ at 6 and 3 bytes,
        // two land at 6 and 7 and one at 0, leaving oldest_ at 1.
        const std::size_t n = std::min(size, primer_size_ - oldest_);
        std::memcpy(recent_.get() + oldest_, data, n);
        oldest_ = (oldest_ + n) % primer_size_;
        data += n;
        size -= n;
    }
    return {};
}

Outcome<std::size_t> LzmaBlobReader::Read(std::uint8_t* out, std::size_t capacity) {
    const std::size_t want = std::min<std::size_t>(capacity, length_ - delivered_);
    std::size_t given = 0;
    while (given < want) {
        if (!block_)
            if (auto started = StartBlock(); !started) return started.fault();
        lzma_stream& s = block_->s;
        s.next_out = out + given;
        // Never asks past the block's end, so its check and EndBlock fall exactly on the boundary.
        s.avail_out = std::min<std::size_t>(want - given, block_left_);
        const std::size_t asked = s.avail_out;
        while (s.avail_out > 0) {
            const auto stepped = Step();
            if (!stepped) return stepped.fault();
            const auto rc = static_cast<lzma_ret>(*stepped);
            if (rc == LZMA_STREAM_END && s.avail_out > 0)
                return CorruptFault("a block holds fewer bytes than it should");
            if (rc == LZMA_BUF_ERROR) return CorruptFault("a block's packed bytes end inside its stream");
            if (rc == LZMA_MEM_ERROR) return OutOfMemory();
            if (rc != LZMA_OK && rc != LZMA_STREAM_END) return CorruptFault("a block's LZMA2 stream is damaged");
        }
        // The check and the ring take exactly the bytes just written.
        crc_ = LzmaBlobCrc32(out + given, asked, crc_);
        if (auto kept = Remember(out + given, asked); !kept) return kept.fault();
        given += asked;
        block_left_ -= static_cast<std::uint32_t>(asked);
        delivered_ += static_cast<std::uint32_t>(asked);
        // A block is ended as soon as its last byte is out, so its check is verified before any
        // byte of the next block.
        if (block_left_ == 0)
            if (auto ended = EndBlock(); !ended) return ended.fault();
    }
    return want;
}

Outcome<void> LzmaBlobReader::Finish() {
    std::uint8_t scratch[kChunk];
    return SkipRest(*this, scratch, sizeof scratch);
}

}  // namespace zsetup
