// No function of ours is empty. An empty function (clang's resume function of a coroutine
// that never suspends, unless unreachable code gets a trap instruction) lies at the address
// of the next one with an unwind entry of its own; the linker keeps one entry per address in
// the program's unwind index, and an exception thrown through the hidden neighbour ends the
// process instead of reaching its handler. The program was ended so by the updater's
// automatic check on a 404 (`Updater::init`'s empty resume function over `Updater::check`'s).
// This program is built from the same objects with the same options as the program, so its
// own symbol table stands for the program's.

#include "tests/support/test_registry.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <elf.h>

namespace {

template <typename T>
bool readAt(const QByteArray &file, quint64 offset, T *out)
{
    if (offset > quint64(file.size()) || quint64(file.size()) - offset < sizeof(T))
        return false;
    std::memcpy(out, file.constData() + offset, sizeof(T));
    return true;
}

// The defined C++ functions of zero size in the ELF file's symbol table; nullopt without one.
std::optional<QStringList> emptyFunctions(const QByteArray &file)
{
    Elf64_Ehdr header;
    if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    QList<Elf64_Shdr> sections;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s;
        if (!readAt(file, header.e_shoff + quint64(i) * header.e_shentsize, &s))
            return std::nullopt;
        sections.append(s);
    }
    for (const Elf64_Shdr &table : sections) {
        if (table.sh_type != SHT_SYMTAB || table.sh_link >= quint32(sections.size()))
            continue;
        const Elf64_Shdr &names = sections.at(int(table.sh_link));
        QStringList empty;
        for (quint64 at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            if (!readAt(file, table.sh_offset + at, &sym))
                return std::nullopt;
            if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_shndx == SHN_UNDEF || sym.st_size != 0 ||
                sym.st_name >= names.sh_size)
                continue;
            const char *name = file.constData() + names.sh_offset + sym.st_name;
            // Ours and the libraries' C++ code; the C start files' own symbols have no size.
            if (std::strncmp(name, "_Z", 2) == 0)
                empty.append(QString::fromLatin1(name));
        }
        return empty;
    }
    return std::nullopt;
}

} // namespace

class TestUnwindTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noFunctionIsEmpty()
    {
        QFile self(QStringLiteral("/proc/self/exe"));
        QVERIFY(self.open(QIODevice::ReadOnly));
        const QByteArray file = self.readAll();
        const std::optional<QStringList> empty = emptyFunctions(file);
        if (!empty)
            QSKIP("this program carries no symbol table");
        QVERIFY2(empty->isEmpty(), qPrintable(QString::number(empty->size()) + QStringLiteral(" empty, e.g. ") +
                                              QStringList(empty->mid(0, 5)).join(QStringLiteral(", "))));
    }
};

MEWSTEAD_TEST(TestUnwindTables)
#include "test_unwind_tables.moc"
