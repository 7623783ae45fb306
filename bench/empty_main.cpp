// The floor of a small rewrite as a whole process: a C++ program linked as
// quillet-rename is (the C++ runtime loaded with it) that does nothing.
#include <string>

int main(int argc, char **argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    return first == "fail";
}
