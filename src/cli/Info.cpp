// --info: what each profile is, who names it and who sees it.

#include "cli/Modes.h"
#include "cli/Output.h"

#include "fs/PathText.h"
#include "locations/ProfileLocations.h"
#ifdef QUILLET_HAVE_COLOUR
#include "colour/ColourFigures.h"
#endif
#include "profile/ProfileErrors.h"
#include "profile/ProfileFacts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

namespace {

// One line of a list, when there is anything in it.
void printJoined(const char *key, const std::vector<std::string> &items)
{
    std::string line;
    for (const std::string &item : items)
        line += (line.empty() ? "" : ", ") + item;
    if (!line.empty())
        print(stdout, std::string(key) + ": " + escaped(line) + "\n");
}

} // namespace

// Prints a block of "key: value" lines for each operand. A profile whose facts cannot be read is
// complained about and skipped, and the rest are still shown.
int showFacts(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    bool first = true;
    for (const std::string &operand : operands) {
        ProfileFacts facts;
        try {
            // Read before anything is printed, so a file that fails leaves no half block on
            // standard output.
            facts = ReadProfileFacts(TextToPath(operand));
        } catch (const UserError &error) {
            complain(operand, error.what());
            status = ExitRefused;
            continue;
        }
        // An empty line parts the blocks. `first` is cleared only once a block is begun, so a
        // refused first operand does not put an empty line at the top.
        print(stdout, (first ? "file: " : "\nfile: ") + field(TextToPath(operand)) + "\n");
        first = false;
        for (const auto &[key, value] : FactLines(facts))
            print(stdout, key + ": " + escaped(value) + "\n");
#ifdef QUILLET_HAVE_COLOUR
        try {
            for (const auto &[key, value] : FigureLines(ReadColourFigures(TextToPath(operand))))
                print(stdout, key + ": " + escaped(value) + "\n");
        } catch (const UserError &error) {
            // Figures that cannot be read become a line of the block; the status stays as it was,
            // since the facts themselves were read.
            print(stdout, "colour: " + escaped(error.what()) + "\n");
        }
#endif
        const std::filesystem::path path = TextToPath(operand);
        for (const std::string &use : users()->Describe(path))
            print(stdout, "used by: " + escaped(use) + "\n");
        printJoined("named by", users()->NamedBy(path));
        // The operand may be relative to the working folder, so it is made absolute before it is
        // matched with the folders programs read.
        printJoined("seen by", ProgramsSeeing(ProfileLocationsHere().read, std::filesystem::absolute(path)));
    }
    return status;
}

} // namespace cli
