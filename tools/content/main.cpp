// quonda-content DATA_DIR FONT_FILE: writes the generated part of the game's data folder.
#include <exception>
#include <iostream>

#include "ContentGenerator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quonda-content DATA_DIR FONT_FILE\n";
        return 2;
    }
    try {
        content::OutputFolder out(argv[1]);
        content::ContentGenerator::run(out, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "quonda-content: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
