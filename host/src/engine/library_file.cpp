/*
 * Explains why a file cannot be loaded as this host's shared library, or returns "" when no
 * problem is found. libraryFileProblem opens and stats the path. For a regular file, elfProblem
 * reads the ELF header and the program header table with readAt and finds the extent of the
 * section header table. It then compares the furthest byte any of them needs with the file size.
 * Every offset plus length is checked for 64-bit overflow before use.
 */
#include "library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zembora::host {

namespace {

#if defined(__x86_64__)
constexpr Elf64_Half thisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half thisMachine = EM_AARCH64;
#elif defined(__riscv)
constexpr Elf64_Half thisMachine = EM_RISCV;
#else
// On other machines the machine field is not checked.
constexpr Elf64_Half thisMachine = EM_NONE; // not checked
#endif

static_assert(sizeof(void *) == 8, "the host reads 64-bit ELF files");

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char thisByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char thisByteOrder = ELFDATA2MSB;
#endif

// Reads exactly size bytes at offset; false when the file ends before.
bool readAt(int fd, void *out, std::size_t size, std::uint64_t offset)
{
    auto *bytes = static_cast<char *>(out);
    while (size > 0) {
        // pread does not move the file offset. A short read continues from where it stopped, and a
        // read interrupted by a signal is retried.
        const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero means the file ended before size bytes were read.
        if (n <= 0)
            return false;
        bytes += n, size -= static_cast<std::size_t>(n), offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// offset + count × entry, or none when it overflows.
bool tableEnd(std::uint64_t offset, std::uint64_t count, std::uint64_t entry, std::uint64_t &end)
{
    // Dividing instead of multiplying avoids the very overflow being tested for. For offset 64,
    // count 3 and entry 56, end is 232.
    if (entry != 0 && count > (UINT64_MAX - offset) / entry)
        return false;
    end = offset + count * entry;
    return true;
}

std::string cutShort(std::uint64_t size, std::uint64_t needed)
{
    return "the file is cut short (" + std::to_string(size) + " bytes, its contents reach to byte "
        + std::to_string(needed) + ")";
}

std::string elfProblem(int fd, std::uint64_t size)
{
    Elf64_Ehdr header{};
    if (size < sizeof header || !readAt(fd, &header, sizeof header, 0)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a shared library (no ELF header)";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != thisByteOrder
        || (thisMachine != EM_NONE && header.e_machine != thisMachine))
        return "it is built for another kind of machine";
    if (header.e_type != ET_DYN)
        return "it is not a shared library";
    // A differing entry size would make the table below be read with the wrong layout.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr))
        return "it has no program headers";

    std::uint64_t end = 0;
    if (!tableEnd(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), end))
        return "its program headers are damaged";
    // For a 4096-byte file whose table reaches byte 5000, this reports "the file is cut short
    // (4096 bytes, its contents reach to byte 5000)".
    if (end > size)
        return cutShort(size, end);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return cutShort(size, end);
    std::uint64_t needed = 0;
    for (const Elf64_Phdr &segment : segments) {
        if (segment.p_filesz == 0)
            continue; // nothing of it is read from the file (memory only, such as .bss)
        // The check comes before the addition, so offset plus size cannot wrap.
        if (segment.p_filesz > UINT64_MAX - segment.p_offset)
            return "its program headers are damaged";
        needed = std::max<std::uint64_t>(needed, segment.p_offset + segment.p_filesz);
    }
    // The section headers come last in the file: a cut anywhere removes them.
    if (header.e_shoff != 0 && header.e_shnum != 0) {
        // The section entry size is taken from the header as is, unlike the program header size,
        // which had to match exactly.
        if (!tableEnd(header.e_shoff, header.e_shnum, header.e_shentsize, end))
            return "its section headers are damaged";
        needed = std::max(needed, end);
    }
    return needed > size ? cutShort(size, needed) : "";
}

} // namespace

std::string libraryFileProblem(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file gets its own wording; other errors use the system's text.
    if (fd < 0)
        return errno == ENOENT ? "the file does not exist" : std::strerror(errno);
    struct stat status {};
    std::string problem;
    if (fstat(fd, &status) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        problem = "it is a folder, not a file";
    else if (!S_ISREG(status.st_mode))
        problem = "it is not a regular file";
    else
        problem = elfProblem(fd, static_cast<std::uint64_t>(status.st_size));
    // Every path after a successful open reaches this close.
    close(fd);
    return problem;
}

} // namespace zembora::host
