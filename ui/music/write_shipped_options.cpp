// Writes the shipped "Option.txt" into a folder, with the very bytes the
// options dialog's Apply writes:
//     tg-shipped-options assets
#include <cstdio>

#include "storage/options_file.h"
#include "storage/shipped_options.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const tg::Outcome result = tg::WriteOptionsFile(tg::ShippedGameOptions(), argv[1]);
    if (!result) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], result.Path.c_str(),
                     result.Error.message().c_str());
        return 1;
    }
    return 0;
}
