/*
 * Reads resources embedded in the running executable, either copied, viewed in place in the mapped
 * image, or streamed from the executable file on disk, and also reads the manifest and the code
 * sections that lie before the resources. Locate finds a resource through the module's resource
 * table. FileOffset walks the section headers to turn an image address into a file offset.
 * FileRange streams a byte range of an open file through one reused buffer. RcDataFromFile and
 * ProgramCode both open the program's own file and read it through a FileRange.
 */
#include "platform/win32/win32_resources.h"

#include <windows.h>

#include "base/win32/unique_handle.h"
#include "platform/win32/program_path.h"
#include "text/win32/wide_text.h"

namespace zsetup {
namespace {

// The resource's bytes in the mapped image and its length as reported by SizeofResource.
struct Located {
    const std::uint8_t* bytes;
    DWORD size;
};

// Resource memory belongs to the module, mapped with the program's file: it
// needs no release and stays for the program's life.
std::optional<Located> Locate(const wchar_t* name, const wchar_t* type) {
    // A null module name yields the executable itself, so only its resources are searched and
    // never those of a DLL.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC info = FindResourceW(module, name, type);
    if (!info) return std::nullopt;
    const HGLOBAL loaded = LoadResource(module, info);
    // A null result from LoadResource skips LockResource, and either failure is reported as "not
    // found".
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes) return std::nullopt;
    return Located{bytes, SizeofResource(module, info)};
}

// The name is a GBK string converted to wide, and only resources of type RT_RCDATA are searched.
std::optional<Located> Locate(const std::string& name) { return Locate(GbkToWide(name).c_str(), RT_RCDATA); }

// Where the image's bytes at `rva` lie in its file: inside one section's raw
// data, or nowhere (bytes the loader fills with zeros).
std::optional<std::uint64_t> FileOffset(std::uint32_t rva, std::uint32_t size) {
    // The module handle is the image's base address, so the DOS and NT headers are read directly
    // from memory.
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // The end is taken from SizeOfRawData rather than the virtual size, because bytes past the
        // raw data are not in the file; the sum is done in 64 bits so that rva + size cannot wrap.
        // For example, a section at VA 0x3000 with 0x1000 raw bytes at file offset 0x2400 maps rva
        // 0x3100 with size 0x200 to offset 0x2500.
        const std::uint64_t start = section->VirtualAddress, end = start + section->SizeOfRawData;
        if (rva >= start && std::uint64_t{rva} + size <= end) return section->PointerToRawData + (rva - start);
    }
    return std::nullopt;
}

// A range of an open file, read forward through one buffer.
class FileRange final : public ByteSource {
public:
    // Takes ownership of the handle; start is the range's offset in the file and size is its
    // length.
    FileRange(UniqueHandle file, std::uint64_t start, std::uint64_t size)
        : file_(std::move(file)), start_(start), size_(size) {}

    std::uint64_t size() const override { return size_; }
    // Clearing placed_ makes the next Next seek back to the start of the range.
    void Rewind() override { at_ = 0, placed_ = false; }

    std::size_t Next(const std::uint8_t** bytes, std::size_t most) override {
        // The read is the smaller of the request and what remains, so at the end of the range the
        // result is 0.
        const std::uint64_t left = size_ - at_;
        const auto n = static_cast<std::size_t>(most < left ? most : left);
        if (n == 0) return 0;
        // The seek is done only after construction, Rewind or a failed read; otherwise the file
        // pointer already sits at start_ + at_ because the reads are sequential.
        if (!placed_) {
            LARGE_INTEGER to;
            to.QuadPart = static_cast<LONGLONG>(start_ + at_);
            if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) return 0;
            placed_ = true;
        }
        // The buffer only grows, up to the largest request, and the pointer handed out stays valid
        // only until the next call.
        if (buffer_.size() < n) buffer_.resize(n);
        // ReadFile may return fewer bytes than asked, so the loop repeats until the whole piece is
        // in.
        for (std::size_t got = 0; got < n;) {
            DWORD read = 0;
            if (!ReadFile(file_.get(), buffer_.data() + got, static_cast<DWORD>(n - got), &read, nullptr) ||
                read == 0) {
                // A failure or an early end of file returns 0, as at the end of the range, and
                // leaves at_ unchanged; a later call seeks again and rereads the same piece.
                placed_ = false;
                return 0;
            }
            got += read;
        }
        at_ += n;
        *bytes = buffer_.data();
        return n;
    }

private:
    UniqueHandle file_;
    std::uint64_t start_, size_, at_ = 0;
    bool placed_ = false;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

// Copies the resource's bytes out of the image.
std::optional<std::vector<std::uint8_t>> Win32Resources::RcData(const std::string& name) {
    const auto at = Locate(name);
    if (!at) return std::nullopt;
    return std::vector<std::uint8_t>(at->bytes, at->bytes + at->size);
}

// Wraps the image memory without copying it; this is valid because resource memory stays mapped
// for the life of the program.
std::unique_ptr<ByteSource> Win32Resources::RcDataInPlace(const std::string& name) {
    const auto at = Locate(name);
    if (!at) return nullptr;
    return std::make_unique<MemorySource>(at->bytes, at->size);
}

std::unique_ptr<ByteSource> Win32Resources::RcDataFromFile(const std::string& name) {
    const auto at = Locate(name);
    if (!at) return nullptr;
    // The resource pointer minus the image base is its relative virtual address, which fits in 32
    // bits.
    const auto rva =
        static_cast<std::uint32_t>(at->bytes - reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr)));
    const auto offset = FileOffset(rva, at->size);
    // Opens the program's own file for reading, while still letting other processes read it.
    UniqueHandle file = AdoptFileHandle(CreateFileW(ProgramPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // Bytes the file does not hold, or a file that cannot be opened: the image's own.
    if (!offset || !file) return std::make_unique<MemorySource>(at->bytes, at->size);
    return std::make_unique<FileRange>(std::move(file), *offset, at->size);
}

// Collects the file bytes from the lowest raw-data offset of any section up to the start of the
// section that holds the resource directory, so the headers and the resources are left out. For
// example, with sections at 0x400, 0x2000 and resources at 0x5000, the result is 0x4C00 bytes.
std::optional<std::vector<std::uint8_t>> Win32Resources::ProgramCode() {
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& resources = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    std::uint64_t first = UINT64_MAX, end = 0;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (section->SizeOfRawData != 0 && section->PointerToRawData < first) first = section->PointerToRawData;
        // When VirtualSize is zero, the raw size is used to test whether the resource directory
        // lies in the section.
        const DWORD mapped = section->Misc.VirtualSize != 0 ? section->Misc.VirtualSize : section->SizeOfRawData;
        if (resources.VirtualAddress >= section->VirtualAddress &&
            resources.VirtualAddress < std::uint64_t{section->VirtualAddress} + mapped)
            end = section->PointerToRawData;
    }
    // This covers a missing resource section (end stays 0) and a resource section that comes first
    // in the file.
    if (end <= first) return std::nullopt;
    UniqueHandle file = AdoptFileHandle(CreateFileW(ProgramPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return std::nullopt;
    FileRange range(std::move(file), first, end - first);
    std::vector<std::uint8_t> code;
    code.reserve(static_cast<std::size_t>(end - first));
    const std::uint8_t* piece = nullptr;
    while (const std::size_t got = range.Next(&piece, 65536)) code.insert(code.end(), piece, piece + got);
    // A short total means a read failed partway through.
    if (code.size() != end - first) return std::nullopt;
    return code;
}

std::string Win32Resources::ProgramManifest() {
    // The manifest with resource ID 1 is returned as raw bytes; the result is empty when there is
    // none.
    const auto at = Locate(MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!at) return {};
    return std::string(reinterpret_cast<const char*>(at->bytes), at->size);
}

}  // namespace zsetup
