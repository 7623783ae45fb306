// Each line of standard input (UTF-8) as the core views it, one line out
// per line in, for check_ascii_view.py to compare with ICU: "view" gives
// AsciiView, "nfc" ComposedNfc.

#include "text/AsciiView.h"
#include "text/Normalization.h"
#include "text/StringHelpers.h"

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "view";
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::u32string text = DecodeUtf8(line);
        std::cout << (mode == "nfc" ? EncodeUtf8(ComposedNfc(text)) : AsciiView(text)) << '\n';
    }
    return 0;
}
