// Writes the small handmade seeds of the help fuzzer, in Windows-1251 with
// CR LF: each shows one rule of the help file. The shipped help file is the
// big seed; CMake copies it beside these.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "storage/cp1251_codec.h"

namespace {

bool Write(const std::filesystem::path& path, std::initializer_list<std::string_view> lines,
           std::string_view tail = {}) {
    std::string bytes;
    for (const std::string_view line : lines) {
        const auto encoded = tg::EncodeCp1251Exact(line);
        if (!encoded) return false;
        bytes += *encoded + "\r\n";
    }
    bytes += tail;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const bool ok =
        Write(dir / "markup.txt", {"# заметка", "<7>", "[bold]", "Нобелевская премия", "Вторая строка",
                                   "[bullet]", "пункт", "", "[none]", "[Underline]", "подчёркнуто", "[red]",
                                   "тревога", "<end>"}) &&
        Write(dir / "numbers.txt", {"<17>", "семнадцать", "<end>", " <1>", "<01>", "<1>", "один", "<end>",
                                    "<1>", "второй блок", "<end>", "<0>", "ноль", "<end>"}) &&
        Write(dir / "no_end.txt", {"<18>", "[green]", "<12>", "текст до конца"}, "последняя\r") &&
        Write(dir / "line_ends.txt", {}, "<2>\na\rb\r\r\n\r\n<end>\n<3>\r\nx");
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
