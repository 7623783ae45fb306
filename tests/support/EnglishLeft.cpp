#include "support/EnglishLeft.h"

#include "support/TempDir.h"

#include <algorithm>
#include <regex>

namespace {

std::string unescaped(std::string text)
{
    static const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[entity, character] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::char_traits<char>::length(entity), character);
    return text;
}

std::string trimmed(const std::string &run)
{
    const char *edges = " \t.,;:!?()\"'";
    const auto first = run.find_first_not_of(edges);
    return first == std::string::npos ? std::string() : run.substr(first, run.find_last_not_of(edges) - first + 1);
}

} // namespace

std::vector<std::string> EnglishRuns(const std::string &catalogue)
{
    const std::string text = ReadFileText(catalogue);
    static const std::regex message(R"(<message[^>]*>([\s\S]*?)</message>)");
    static const std::regex source(R"(<source>([\s\S]*?)</source>)");
    static const std::regex translation(R"(<(?:translation|numerusform)[^>]*>([\s\S]*?)</)");
    static const std::regex places(R"(%(?:L?[0-9]+|n)|\n)");
    std::vector<std::string> runs;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), message); m != std::sregex_iterator(); ++m) {
        const std::string body = (*m)[1];
        std::smatch found;
        if (!std::regex_search(body, found, source))
            continue;
        const std::string english = unescaped(found[1]);
        std::string translated;
        for (auto t = std::sregex_iterator(body.begin(), body.end(), translation); t != std::sregex_iterator(); ++t)
            translated += unescaped((*t)[1]) + "\n";
        for (auto piece = std::sregex_token_iterator(english.begin(), english.end(), places, -1);
             piece != std::sregex_token_iterator(); ++piece) {
            const std::string run = trimmed(*piece);
            if (run.find(' ') != std::string::npos && translated.find(run) == std::string::npos)
                runs.push_back(run);
        }
    }
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    return runs;
}

std::vector<std::string> EnglishLeftIn(const std::string &shown, const std::vector<std::string> &runs)
{
    std::vector<std::string> left;
    for (const std::string &run : runs)
        if (shown.find(run) != std::string::npos)
            left.push_back(run);
    return left;
}
