/*
 * Finds source text that still shows where a translation should. EnglishRuns cuts each source text
 * of a catalogue at its placeholders and line breaks, and keeps the phrases its translation does
 * not contain. EnglishLeftIn then looks for those phrases in a text that was shown, so its `runs`
 * are meant to come from EnglishRuns.
 */
#include "support/EnglishLeft.h"

#include "support/TempDir.h"

#include <algorithm>
#include <cctype>

namespace {

std::string unescaped(std::string text)
{
    // "&amp;" must come last: "&amp;lt;" stands for the text "&lt;", and undoing the ampersand
    // first would turn it into "<".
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

// The texts between each `open...>` and the `close` after it in `text`.
std::vector<std::string> elements(const std::string &text, const std::string &open, const std::string &close)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const std::size_t begin = text.find('>', at) + 1, end = text.find(close, begin);
        // `begin` is 0 when there is no '>', because npos + 1 wraps round to 0.
        if (begin == 0 || end == std::string::npos)
            break;
        found.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return found;
}

// `text` cut at its places (%1, %L2, %n) and lines.
std::vector<std::string> piecesBetweenPlaces(const std::string &text)
{
    // Starts with one empty piece, so that back() is valid from the first character on.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length of the place found at i, 3 for "%L2" and 2 for "%n"; it stays 0 for a plain
        // percent sign, which is kept as text.
        std::size_t place = 0;
        if (text[i] == '%') {
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == 'L')
                ++j;
            if (j < text.size() && text[j] == 'n')
                place = j + 1 - i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                place = ++j - i;
        }
        if (text[i] == '\n' || place > 0) {
            pieces.emplace_back();
            // One less than the length, since the loop's own ++i takes the last step.
            i += place > 0 ? place - 1 : 0;
        } else {
            pieces.back() += text[i];
        }
    }
    return pieces;
}

} // namespace

std::vector<std::string> EnglishRuns(const std::string &catalogue)
{
    std::vector<std::string> runs;
    for (const std::string &message : elements(ReadFileText(catalogue), "<message", "</message>")) {
        const std::vector<std::string> sources = elements(message, "<source", "</source>");
        if (sources.empty())
            continue;
        std::string translated;
        // Plural messages hold several forms; all are gathered, so a phrase found in any of them
        // is not counted.
        for (const char *form : {"<translation", "<numerusform"})
            for (const std::string &text : elements(message, form, "</"))
                translated += unescaped(text) + "\n";
        for (const std::string &piece : piecesBetweenPlaces(unescaped(sources.front()))) {
            const std::string run = trimmed(piece);
            // A run without a space inside is passed over, so single words do not count.
            if (run.find(' ') != std::string::npos && translated.find(run) == std::string::npos)
                runs.push_back(run);
        }
    }
    std::sort(runs.begin(), runs.end());
    // unique drops only neighbours that are equal, hence the sort before it.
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
