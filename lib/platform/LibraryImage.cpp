/*
 * Checks an ELF library with plain file reads, from the outside in: the file header, then each
 * program header, then the section table. Each offset and count is compared with the file's size
 * before the bytes behind it are read, so later steps rely on the earlier ones having passed. The
 * first check that fails stores its reason and ends the run. Outside Linux the answer is true
 * without the file being opened.
 */
#include "LibraryImage.h"

#include "RegularFile.h"

#include <QFile>

#include <cstring>

#if defined(__linux__)
#include <elf.h>
#endif

namespace libraryimage
{

#if defined(__linux__)

namespace
{

#if defined(__LP64__)
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Shdr = Elf64_Shdr;
constexpr unsigned char NativeClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
using Shdr = Elf32_Shdr;
constexpr unsigned char NativeClass = ELFCLASS32;
#endif

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr unsigned char NativeData = ELFDATA2LSB;
#else
constexpr unsigned char NativeData = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr int NativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int NativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int NativeMachine = EM_386;
#elif defined(__arm__)
constexpr int NativeMachine = EM_ARM;
#else
constexpr int NativeMachine = -1; // not checked
#endif

// A table of count entries of entrySize bytes at offset, inside a file of size bytes; written so
// that no product or sum can overflow.
bool inside(quint64 offset, quint64 count, quint64 entrySize, quint64 size)
{
  // Comes first so that size - offset below cannot wrap round to a huge unsigned number.
  if (offset > size)
    return false;
  // Dividing the room left replaces multiplying the count: with size 1000, offset 900 and entries
  // of 56 bytes, 100 / 56 gives 1, so one entry passes and two fail. A zero entry size skips the
  // division.
  if (entrySize != 0 && count > (size - offset) / entrySize)
    return false;
  return true;
}

bool readAt(QFile &file, quint64 offset, void *into, qint64 bytes)
{
  // A short read counts as failure, so a structure is never used half filled.
  return file.seek(qint64(offset)) && file.read(static_cast<char *>(into), bytes) == bytes;
}

} // namespace

bool looksWhole(const QString &path, QString &reason)
{
  QFile file;
  const regularfile::Status status = regularfile::open(file, path, regularfile::kUnlimited);
  if (status != regularfile::Status::Opened) {
    reason = regularfile::reasonText(status);
    return false;
  }
  const quint64 size = quint64(file.size());
  Ehdr header;
  std::memset(&header, 0, sizeof header);
  if (size < sizeof header || !readAt(file, 0, &header, sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    reason = QStringLiteral("not a shared library (no library header)");
    return false;
  }
  // Word size and byte order are compared before e_machine, because the wider fields can only be
  // read through the native structure once both match.
  if (header.e_ident[EI_CLASS] != NativeClass || header.e_ident[EI_DATA] != NativeData ||
      (NativeMachine >= 0 && header.e_machine != NativeMachine)) {
    reason = QStringLiteral("a library for another kind of machine");
    return false;
  }
  if (header.e_type != ET_DYN) {
    reason = QStringLiteral("not a shared library");
    return false;
  }
  // The entry size must equal sizeof(Phdr), as the loop below steps through the table by that
  // amount.
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(Phdr) ||
      !inside(header.e_phoff, header.e_phnum, sizeof(Phdr), size)) {
    reason = QStringLiteral("its program headers lie past the end of the file");
    return false;
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Phdr segment;
    if (!readAt(file, header.e_phoff + quint64(i) * sizeof(Phdr), &segment, sizeof segment)) {
      reason = QStringLiteral("its program headers cannot be read");
      return false;
    }
    if (segment.p_type == PT_NULL)
      continue;
    // An entry size of 1 turns the count into a length in bytes. A loadable segment may be larger
    // in memory than in the file, the rest being zero-filled, but not the other way round.
    if (!inside(segment.p_offset, segment.p_filesz, 1, size) ||
        (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz)) {
      reason = QStringLiteral("a segment lies past the end of the file");
      return false;
    }
  }
  // A library always carries its section table; the loader does not need it, but a file cut short
  // loses it first, as it stands at the end.
  quint64 sections = header.e_shnum;
  // Only the first entry is checked here, since the number of sections may itself have to be read
  // from it.
  if (header.e_shoff == 0 || header.e_shentsize != sizeof(Shdr) ||
      !inside(header.e_shoff, 1, sizeof(Shdr), size)) {
    reason = QStringLiteral("its section table lies past the end of the file");
    return false;
  }
  Shdr first;
  if (!readAt(file, header.e_shoff, &first, sizeof first)) {
    reason = QStringLiteral("its section table cannot be read");
    return false;
  }
  if (sections == 0)
    sections = first.sh_size; // more sections than the header's field holds
  if (!inside(header.e_shoff, sections, sizeof(Shdr), size)) {
    reason = QStringLiteral("its section table lies past the end of the file");
    return false;
  }
  // Starts at 1: entry 0 describes no section, and its sh_size may be the section count rather
  // than a length.
  for (quint64 i = 1; i < sections; ++i) {
    Shdr section;
    if (!readAt(file, header.e_shoff + i * sizeof(Shdr), &section, sizeof section)) {
      reason = QStringLiteral("its section table cannot be read");
      return false;
    }
    // SHT_NOBITS sections such as .bss take no room in the file, so their size says nothing about
    // where the file ends.
    if (section.sh_type != SHT_NOBITS && !inside(section.sh_offset, section.sh_size, 1, size)) {
      reason = QStringLiteral("a section lies past the end of the file");
      return false;
    }
  }
  return true;
}

#else

bool looksWhole(const QString &, QString &)
{
  return true;
}

#endif

} // namespace libraryimage
