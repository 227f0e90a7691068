/*
 * Checks and reads the tool's input files, and writes its output files so that each one appears
 * whole or not at all. InputFile looks at a path by name, opens it, then looks again at the open
 * descriptor; it refuses anything but a regular file and, where inode numbers exist, a file
 * swapped between the two looks. The size found at open bounds every later read. ReadWholeFile,
 * ReadAt, CopyFileReplacing and FileSha256 all read through InputFile. Every write goes to a
 * ".partial" sibling that is renamed over the target only after the bytes are flushed; otherwise
 * that sibling is removed.
 */
#include "builder/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/failure.h"
#include "builder/input_error.h"

namespace zsetup {
namespace {

// One buffer of 1,048,576 bytes serves a whole copy or hash, so the memory used stays the same for
// a file of any size.
constexpr std::size_t kCopyPiece = 1 << 20;

// Gives text such as: Cannot read "a.bin": No such file or directory.
Failure FileError(const char* what, const std::filesystem::path& file, const std::string& reason) {
    return Failure(std::string(what) + " \"" + file.u8string() + "\": " + reason);
}

// The C library's file calls, by the names each system gives them.
#ifdef _WIN32
using FileStatus = struct _stat64;
int StatusOf(const std::filesystem::path& file, FileStatus& st) { return _wstat64(file.c_str(), &st); }
int StatusOf(int fd, FileStatus& st) { return _fstat64(fd, &st); }
int OpenForReading(const std::filesystem::path& file) {
    return _wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
// _read takes an unsigned count, so the request is capped at 1 GiB. A 5 GiB capacity then reads at
// most 1 GiB, and the caller's loop asks for the rest.
long ReadSome(int fd, std::uint8_t* out, std::size_t capacity) {
    return _read(fd, out, static_cast<unsigned>(std::min<std::size_t>(capacity, 1u << 30)));
}
bool SeekTo(int fd, std::uint64_t offset) { return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0; }
void CloseFile(int fd) { _close(fd); }
// Windows has no block-device or socket type, so these are 0, and RequireRegular tests them only
// when they are nonzero.
constexpr unsigned kTypeBits = _S_IFMT, kRegular = _S_IFREG, kFolder = _S_IFDIR, kCharDevice = _S_IFCHR,
                   kPipe = _S_IFIFO, kBlockDevice = 0, kSocket = 0;
// No inode numbers here: the type checked once open must do.
bool SameObject(const FileStatus&, const FileStatus&) { return true; }
#else
using FileStatus = struct stat;
int StatusOf(const std::filesystem::path& file, FileStatus& st) { return stat(file.c_str(), &st); }
int StatusOf(int fd, FileStatus& st) { return fstat(fd, &st); }
// Without blocking: opening a named pipe would wait for its writer.
int OpenForReading(const std::filesystem::path& file) {
    return open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
long ReadSome(int fd, std::uint8_t* out, std::size_t capacity) {
    // A read cut short by a signal is tried again. Any other error returns -1 with errno left for
    // the caller's strerror.
    for (;;) {
        const ssize_t n = read(fd, out, capacity);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}
bool SeekTo(int fd, std::uint64_t offset) { return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0; }
void CloseFile(int fd) { close(fd); }
constexpr unsigned kTypeBits = S_IFMT, kRegular = S_IFREG, kFolder = S_IFDIR, kCharDevice = S_IFCHR, kPipe = S_IFIFO,
                   kBlockDevice = S_IFBLK, kSocket = S_IFSOCK;
// The same device and inode mean the descriptor opened is the very file that was looked at by
// name.
bool SameObject(const FileStatus& a, const FileStatus& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
#endif

// Refuses anything but a regular file, saying what it is.
void RequireRegular(const std::filesystem::path& file, const FileStatus& st) {
    // Only the type bits of the mode are compared, not the permission bits.
    const unsigned type = static_cast<unsigned>(st.st_mode) & kTypeBits;
    if (type == kRegular) return;
    const char* what = "not a regular file";
    if (type == kPipe) what = "a named pipe (FIFO)";
    else if (type == kCharDevice || (kBlockDevice != 0 && type == kBlockDevice)) what = "a device";
    else if (kSocket != 0 && type == kSocket) what = "a socket";
    else if (type == kFolder) what = "a folder";
    throw InputError("\"" + file.u8string() + "\" is " + what + ", not a file");
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        std::error_code ignored;  // best effort: the failure being reported matters more
        if (!kept_) std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace

InputFile::InputFile(const std::filesystem::path& file) : file_(file) {
    FileStatus named{};
    // Looking by name first refuses a pipe or a device before anything is opened.
    if (StatusOf(file, named) != 0) throw FileError("Cannot read", file, std::strerror(errno));
    RequireRegular(file, named);
    fd_ = OpenForReading(file);
    if (fd_ < 0) throw FileError("Cannot read", file, std::strerror(errno));
    FileStatus opened{};
    if (StatusOf(fd_, opened) != 0) {
        // errno is saved before the close, which may overwrite it.
        const int error = errno;
        CloseFile(fd_);
        throw FileError("Cannot read", file, std::strerror(error));
    }
    // A constructor that throws runs no destructor, so the open descriptor must be closed here
    // before the failure is passed on.
    try {
        RequireRegular(file, opened);  // replaced between the look and the open
        if (!SameObject(named, opened)) throw FileError("Cannot read", file, "it was replaced while it was opened");
    } catch (const Failure&) {
        CloseFile(fd_);
        throw;
    }
    // Later reads are checked against this size, so a file that changes afterwards is reported,
    // not trusted.
    size_ = static_cast<std::uint64_t>(opened.st_size);
}

InputFile::~InputFile() { CloseFile(fd_); }

std::size_t InputFile::Read(std::uint8_t* out, std::size_t capacity) {
    const long n = ReadSome(fd_, out, capacity);
    if (n < 0) throw FileError("Cannot read", file_, std::strerror(errno));
    return static_cast<std::size_t>(n);
}

void InputFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    // The offset is tested first, so size_ - offset cannot wrap. With size 100, offset 90 and
    // count 20, 20 > 10 is refused.
    if (offset > size_ || count > size_ - offset) throw FileError("Cannot read", file_, "a read past its end");
    if (!SeekTo(fd_, offset)) throw FileError("Cannot read", file_, std::strerror(errno));
    // A read may return fewer bytes than asked, so it loops. A 0 before count is reached means the
    // file is now shorter than it was at open.
    for (std::size_t got = 0; got < count;) {
        const std::size_t n = Read(out + got, count - got);
        if (n == 0) throw FileError("Cannot read", file_, "it changed while it was being read");
        got += n;
    }
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file, std::uint64_t most) {
    InputFile in(file);
    if (in.size() > most)
        throw InputError("\"" + file.u8string() + "\" is " + std::to_string(in.size()) + " bytes, over the " +
                         std::to_string(most) + " it may be");
    // The size check above ensures the cast to size_t cannot cut the size short.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.size()));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = in.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0) break;
        got += n;
    }
    // When the buffer is full, one more byte is asked for: if it arrives the file grew, and a
    // short got means it shrank.
    std::uint8_t more = 0;
    if (got != bytes.size() || in.Read(&more, 1) != 0)
        throw FileError("Cannot read", file, "it changed while it was being read");
    return bytes;
}

FileOnDisk::FileOnDisk(const std::filesystem::path& file) : in_(file) {}

void FileOnDisk::Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
    in_.ReadAt(offset, out, count);
}

void WriteFileReplacing(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // Appended to the native name: no round trip through a narrow string.
    std::filesystem::path partial = file;
    partial += ".partial";
    // If anything below throws, the TemporaryFile destructor removes the partial file and the
    // target keeps its bytes.
    TemporaryFile temp(partial);
    {
        std::ofstream out(temp.path(), std::ios::binary | std::ios::trunc);
        if (!out) throw FileError("Cannot write", temp.path(), std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw FileError("Cannot write", temp.path(), "the write failed (is the disk full?)");
    }
    std::error_code ec;
    std::filesystem::rename(temp.path(), file, ec);
    if (ec) throw FileError("Cannot write", file, ec.message());
    // Keep is called only after the rename succeeds; before that, leaving this function removes
    // the partial file.
    temp.Keep();
}

ReplacingFile::ReplacingFile(const std::filesystem::path& file) : file_(file), partial_(file) {
    partial_ += ".partial";
    out_.open(partial_, std::ios::binary | std::ios::trunc);
    if (!out_) throw FileError("Cannot write", partial_, std::strerror(errno));
}

ReplacingFile::~ReplacingFile() {
    // A committed file has already been renamed, so there is nothing to remove.
    if (committed_) return;
    // The stream is closed before removal, since an open file may not be removable.
    out_.close();
    std::error_code ignored;  // best effort: the failure being reported matters more
    std::filesystem::remove(partial_, ignored);
}

void ReplacingFile::Check(const char* what) {
    if (!out_) throw FileError("Cannot write", partial_, what);
}

void ReplacingFile::Append(const std::uint8_t* data, std::size_t size) {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check("the write failed (is the disk full?)");
}

// The write position is saved and restored, so the next Append carries on at the end. After 4,096
// bytes, a patch at offset 0 still leaves the next append at 4,096. A failed seek leaves the
// stream failed, so one Check after the three steps catches it.
void ReplacingFile::Overwrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    const std::streampos end = out_.tellp();
    out_.seekp(static_cast<std::streamoff>(offset));
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out_.seekp(end);
    Check("the write failed");
}

void ReplacingFile::Commit() {
    // Closing flushes, so a full disk shows up here, before the rename.
    out_.close();
    Check("the write failed (is the disk full?)");
    std::error_code ec;
    std::filesystem::rename(partial_, file_, ec);
    if (ec) throw FileError("Cannot write", file_, ec.message());
    // This is set only after the rename, so if the rename fails the destructor still removes the
    // partial file.
    committed_ = true;
}

void CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    InputFile in(from);
    ReplacingFile out(to);
    std::vector<std::uint8_t> piece(kCopyPiece);
    // Reading stops at the first 0 from Read, and the target changes only at Commit.
    for (std::size_t n; (n = in.Read(piece.data(), piece.size())) != 0;) out.Append(piece.data(), n);
    out.Commit();
}

Sha256Digest FileSha256(const std::filesystem::path& file) {
    InputFile in(file);
    Sha256 digest;
    std::vector<std::uint8_t> piece(kCopyPiece);
    for (std::size_t n; (n = in.Read(piece.data(), piece.size())) != 0;) digest.Add(piece.data(), n);
    return digest.Finish();
}

}  // namespace zsetup
