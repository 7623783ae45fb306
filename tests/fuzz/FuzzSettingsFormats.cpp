// libFuzzer target: any bytes as a program's settings file, in each
// format a rename rewrites. Every value found lies inside the file, in
// file order; a new path written in place of one changes only that
// value's bytes, and the file read again gives the new path there and
// every other value as it was.

#include "links/SettingsFormats.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace settings;

const std::vector<std::unique_ptr<Format>> &formats()
{
    static const auto all = [] {
        std::vector<std::unique_ptr<Format>> made;
        made.push_back(IniFormat(IniDialect::KConfig, "", {{"monitorProfile", true}, {"printerProfile"}}));
        made.push_back(IniFormat(IniDialect::GKeyFile, "Color Management", {{"MonitorProfile"}, {"PrinterProfile"}}));
        made.push_back(IniFormat(IniDialect::Plain, "", {{"ui_last/color/display_filename"}}));
        made.push_back(GimpRcFormat("color-management", {{"display-profile"}, {"rgb-profile"}}));
        made.push_back(XsaneRcFormat({{"xsane-scanner-default-color-icm-profile"}}));
        made.push_back(XmlAttributeFormat("CMS", "", {{"DPMo"}, {"DPPr"}}));
        made.push_back(XmlAttributeFormat("group", "displayprofile", {{"uri"}}));
        made.push_back(JsonFormat({{"iccProfilePath"}, {"hdrIccProfilePath"}}));
        made.push_back(PpdFormat("cupsICCProfile"));
        return made;
    }();
    return all;
}

// Paths as users name their profiles: spaces, quotes, escapes, markup,
// letters beyond ASCII.
const char *const NewPaths[] = {
    "/home/u/.local/share/icc/Studio Monitor.icc",
    "/home/u/icc/Caf\xC3\xA9 \xD0\x9C\xD0\xBE\xD0\xBD\xD0\xB8\xD1\x82\xD0\xBE\xD1\x80.icc",
    "/home/u/icc/\"quoted\" & <marked> 'up'.icc",
    "/home/u/icc/back\\slash \\n \\x41 $HOME ${gimp_dir}.icc",
    "/home/u/icc/  leading and trailing  .icc",
    "/home/u/icc/semi;colon#hash=equals[group].icc",
};

void checkFound(const std::vector<Value> &values, std::size_t size)
{
    std::size_t after = 0;
    for (const Value &value : values) {
        if (value.begin > value.end || value.end > size || value.begin < after)
            std::abort();
        after = value.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const Format &format = *formats()[data[0] % formats().size()];
    const std::string path = NewPaths[data[1] % std::size(NewPaths)];
    const std::string_view file(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::vector<Value> values = format.Find(file);
    checkFound(values, file.size());
    for (std::size_t i = 0; i < values.size() && i < 4; ++i) {
        const Value &value = values[i];
        const auto encoded = format.Encode(path, value);
        if (!encoded)
            continue;
        const std::string changed = Replaced(file, {{value, *encoded}});
        if (changed != std::string(file.substr(0, value.begin)) + *encoded + std::string(file.substr(value.end)))
            std::abort();
        const std::vector<Value> again = format.Find(changed);
        checkFound(again, changed.size());
        if (again.size() != values.size())
            std::abort(); // the new text made a value appear or vanish
        for (std::size_t k = 0; k < again.size(); ++k)
            if (again[k].key != values[k].key || again[k].text != (k == i ? path : values[k].text))
                std::abort();
    }
    return 0;
}
