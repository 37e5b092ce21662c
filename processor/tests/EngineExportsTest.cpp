#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the dynamic symbol table and the needed libraries straight from the ELF file, so the
// check does not depend on binutils being installed.
struct DynamicView
{
    std::set<std::string> exported;
    std::set<std::string> uniqueBound;
    std::vector<std::string> needed;
};

template <class T>
T ReadAt(const std::vector<char>& bytes, std::size_t offset)
{
    if (offset + sizeof(T) > bytes.size())
        throw std::runtime_error("truncated ELF file");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::string StringAt(const std::vector<char>& bytes, const Elf64_Shdr& table, std::size_t index)
{
    const std::size_t offset = table.sh_offset + index;
    if (offset >= bytes.size())
        throw std::runtime_error("string outside the ELF file");
    return std::string(bytes.data() + offset, strnlen(bytes.data() + offset, bytes.size() - offset));
}

DynamicView ReadDynamicView(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto header = ReadAt<Elf64_Ehdr>(bytes, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    std::vector<Elf64_Shdr> sections;
    for (unsigned i = 0; i < header.e_shnum; ++i)
        sections.push_back(ReadAt<Elf64_Shdr>(bytes, header.e_shoff + std::size_t(i) * header.e_shentsize));

    DynamicView view;
    for (const Elf64_Shdr& section : sections)
    {
        if (section.sh_type == SHT_DYNSYM)
        {
            const Elf64_Shdr& names = sections.at(section.sh_link);
            for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym))
            {
                const auto symbol = ReadAt<Elf64_Sym>(bytes, section.sh_offset + at);
                const unsigned binding = ELF64_ST_BIND(symbol.st_info);
                if (symbol.st_shndx == SHN_UNDEF || binding == STB_LOCAL)
                    continue;
                view.exported.insert(StringAt(bytes, names, symbol.st_name));
                if (binding == STB_GNU_UNIQUE)
                    view.uniqueBound.insert(StringAt(bytes, names, symbol.st_name));
            }
        }
        else if (section.sh_type == SHT_DYNAMIC)
        {
            const Elf64_Shdr& names = sections.at(section.sh_link);
            for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn))
            {
                const auto entry = ReadAt<Elf64_Dyn>(bytes, section.sh_offset + at);
                if (entry.d_tag == DT_NEEDED)
                    view.needed.push_back(StringAt(bytes, names, entry.d_un.d_val));
            }
        }
    }
    return view;
}

} // namespace

// Any other export could bind to the bundle's copies at load time; a shared template static
// (such as the logger singleton) would then be destroyed by the engine. The factory's entry is
// the only one: everything else, the played frequencies too, is reached through its interface.
TEST(EngineExports, OnlyTheFactoryEntryIsExported)
{
    const DynamicView view = ReadDynamicView(TARSEL_PROCESSOR_LIBRARY);
    EXPECT_EQ(view.exported, (std::set<std::string>{"GetProcessorFactory"}));
    EXPECT_TRUE(view.uniqueBound.empty());
}

TEST(EngineExports, NeedsOnlyTheRuntimeLibraries)
{
    const DynamicView view = ReadDynamicView(TARSEL_PROCESSOR_LIBRARY);
    const std::vector<std::string> allowed = {"libstdc++.so", "libm.so", "libgcc_s.so", "libc.so", "ld-linux"};
    for (const std::string& library : view.needed)
    {
        bool known = false;
        for (const std::string& prefix : allowed)
            known = known || library.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << library;
    }
}
