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
        std::printf("%s: %s\n", key, escaped(line).c_str());
}

} // namespace

int showFacts(const std::vector<std::string> &operands)
{
    int status = ExitDone;
    bool first = true;
    for (const std::string &operand : operands) {
        ProfileFacts facts;
        try {
            facts = ReadProfileFacts(TextToPath(operand));
        } catch (const UserError &error) {
            complain(operand, error.what());
            status = ExitRefused;
            continue;
        }
        std::printf(first ? "file: %s\n" : "\nfile: %s\n", escaped(PathToText(TextToPath(operand))).c_str());
        first = false;
        for (const auto &[key, value] : FactLines(facts))
            std::printf("%s: %s\n", key.c_str(), escaped(value).c_str());
#ifdef QUILLET_HAVE_COLOUR
        try {
            for (const auto &[key, value] : FigureLines(ReadColourFigures(TextToPath(operand))))
                std::printf("%s: %s\n", key.c_str(), escaped(value).c_str());
        } catch (const UserError &error) {
            std::printf("colour: %s\n", escaped(error.what()).c_str());
        }
#endif
        const std::filesystem::path path = TextToPath(operand);
        for (const std::string &use : users()->Describe(path))
            std::printf("used by: %s\n", escaped(use).c_str());
        printJoined("named by", users()->NamedBy(path));
        printJoined("seen by", ProgramsSeeing(ProfileLocationsHere().read, std::filesystem::absolute(path)));
    }
    return status;
}

} // namespace cli
