// Each settings format, on files as its program writes them: what a value
// says, and the file after it names another profile, byte for byte.

#include "links/SettingsFormats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace settings;

// One expectation. The two texts are in decoded form, as a program would see them, while the two
// files are raw bytes, so a case checks reading and escaping at once.
struct Case {
    const char *what;
    std::string file;
    // The first text selects values by exact comparison after decoding: a file holding
    // \sLead\\ing\x3d is matched by " Lead\ing=".
    std::string from, to; // a value's text before and after
    std::string expected; // the whole file after
};

// Every value that says `from` made to say `to`; values saying something
// else stay.
std::string changed(const Format &format, const std::string &file, const std::string &from, const std::string &to)
{
    // Each change keeps the Value found in the untouched file, and nothing is replaced until all
    // are collected, so the positions stay valid even when an earlier value grows or shrinks.
    std::vector<std::pair<Value, std::string>> changes;
    for (const Value &value : format.Find(file))
        if (value.text == from) {
            // The value goes along with the new text because the escaping can depend on where it
            // stands: an apostrophe is written as &apos; in a single-quoted XML attribute but
            // stays as it is in a double-quoted one.
            const std::optional<std::string> encoded = format.Encode(to, value);
            // An EXPECT, since gtest's ASSERT macros return void and cannot stand in a function
            // that returns a string. The fallback below then keeps the old text, so an empty
            // optional is never dereferenced.
            EXPECT_TRUE(encoded) << to;
            changes.emplace_back(value, encoded.value_or(value.text));
        }
    // Without this, a case whose starting text matches nothing would show up only as a difference
    // between two whole files, without saying why.
    EXPECT_FALSE(changes.empty()) << "nothing says " << from;
    return Replaced(file, changes);
}

// Compares whole files, so a changed line end, a touched neighbour or a lost blank line fails a
// case just as a wrong value does.
void check(const Format &format, const std::vector<Case> &cases)
{
    // A failing case does not stop the ones after it; its description is printed to tell them
    // apart.
    for (const Case &each : cases)
        EXPECT_EQ(changed(format, each.file, each.from, each.to), each.expected) << each.what;
}

TEST(KConfigFormat, ReadsAndWritesAsKConfigDoes)
{
    // The empty group name stands for the lines before the first [header]. The key marked true is
    // the one tested with a number after it, as in monitorProfile_1.
    const auto krita = IniFormat(IniDialect::KConfig, "", {{"monitorProfile", true}, {"printerProfile"}});
    // The C++ literals double the backslashes of the file. " C:\x " becomes \sC:\\x\s: a space at
    // either end turns into \s and the backslash is doubled. On reading, \x3d gives "=". Valid
    // UTF-8 such as ü is written raw, but a lone byte 0xff becomes \xff. In the \r\n case the
    // value is "x" without the carriage return, and the line end must survive the change.
    check(*krita,
          {
              {"a plain name, keys in groups untouched",
               "monitorProfile=Display A\nmonitorProfile/OverrideX11=false\n\n[advancedColorSelector]\nmonitorProfile=Display A\n",
               "Display A", "Büro & Co",
               "monitorProfile=Büro & Co\nmonitorProfile/OverrideX11=false\n\n[advancedColorSelector]\nmonitorProfile=Display A\n"},
              {"a second screen's key", "monitorProfile=Other\nmonitorProfile_1=Display A\n", "Display A", "B",
               "monitorProfile=Other\nmonitorProfile_1=B\n"},
              {"spaces at both ends and a backslash", "printerProfile=Laser\n", "Laser", " C:\\x ",
               "printerProfile=\\sC:\\\\x\\s\n"},
              {"escapes read", "printerProfile=\\sLead\\\\ing\\x3d\n", " Lead\\ing=", "Plain", "printerProfile=Plain\n"},
              {"a tab and a control character", "printerProfile=x\r\n", "x", "a\tb\x01", "printerProfile=a\\tb\\x01\r\n"},
              {"a byte that is no UTF-8", "printerProfile=x\n", "x", "a\xff", "printerProfile=a\\xff\n"},
          });
    EXPECT_TRUE(krita->Find("[Group]\nmonitorProfile=x\n").empty()) << "only the root group";
    // A key that merely begins with the name is another key, and the part after the underscore
    // must be a number: _1 counts above, _a does not.
    EXPECT_TRUE(krita->Find("monitorProfileX=x\nmonitorProfile_a=x\n").empty()) << "only numbered keys";
}

TEST(KeyFileFormat, ReadsAndWritesAsGLibDoes)
{
    // Here the group is named, so the same key with the same value under [Output] must be left
    // alone.
    const auto rawTherapee = IniFormat(IniDialect::GKeyFile, "Color Management", {{"MonitorProfile"}});
    // Both leading spaces are escaped one by one while the space inside stays: "  x\y z" is
    // written as \s\sx\\y z.
    check(*rawTherapee,
          {
              {"a name in its group, another group's untouched",
               "[Output]\nMonitorProfile=RT_sRGB\n\n[Color Management]\nICCDirectory=/usr/share/color/icc\nMonitorProfile=RT_sRGB\n",
               "RT_sRGB", "Écran",
               "[Output]\nMonitorProfile=RT_sRGB\n\n[Color Management]\nICCDirectory=/usr/share/color/icc\nMonitorProfile=Écran\n"},
              {"leading spaces and a backslash", "[Color Management]\nMonitorProfile=a\n", "a", "  x\\y z",
               "[Color Management]\nMonitorProfile=\\s\\sx\\\\y z\n"},
          });
}

TEST(PlainLinesFormat, ReadsAndWritesAsDarktableDoes)
{
    // The slashes belong to the key itself; they name no group.
    const auto darktable = IniFormat(IniDialect::Plain, "", {{"ui_last/color/display_filename"}});
    // This dialect has no escapes: the ampersand, the spaces and the single backslash go into the
    // file as they are. The neighbouring display2_filename holds the same value, so matching by
    // value alone would change it too.
    check(*darktable, {{"a file name among other keys",
                        "ui_last/color/display2_filename=a.icc\nui_last/color/display_filename=a.icc\nui_last/x= a.icc\n",
                        "a.icc", "b & c\\d.icc",
                        "ui_last/color/display2_filename=a.icc\nui_last/color/display_filename=b & c\\d.icc\nui_last/x= a.icc\n"}});
    // With no way to escape it, a line feed would split the value in two and turn the rest into a
    // line of its own, so Encode gives an empty optional.
    EXPECT_FALSE(darktable->Encode("a\nb", {})) << "a line end cannot be held";
}

TEST(GimpRcFormat, ReadsAndWritesAsGimpDoes)
{
    // The first argument is the section whose direct entries count, the list the entries sought in
    // it.
    const auto gimp = GimpRcFormat("color-management", {{"display-profile"}, {"rgb-profile"}});
    // The file holds \303\251, octal for 195 and 169 (0xC3 0xA9), the two UTF-8 bytes of é. The
    // second bracket after rgb-profile closes the section, so the last display-profile line stands
    // at the top level although it equals the one inside.
    const std::string before = "# GIMP gimprc\n\n(color-management\n    (mode display)\n"
                               "    (display-profile \"/home/a/.local/share/icc/My \\\"Screen\\\" \\303\\251.icc\")\n"
                               "    (out-of-gamut-color (color-rgb 1 0 1))\n    (rgb-profile \"${gimp_dir}/x.icc\"))\n"
                               "(display-profile \"/home/a/.local/share/icc/My \\\"Screen\\\" \\303\\251.icc\")\n";
    // Octal is read but not written back for é, which goes out as raw UTF-8. Quotes and
    // backslashes get a backslash, a tab becomes \t, and byte 1 becomes \001 with all three
    // digits. The ${gimp_dir} entry is also found, but its text differs and so it stays.
    check(*gimp,
          {
              {"a quoted name, octal escapes read; a key outside the section untouched", before,
               "/home/a/.local/share/icc/My \"Screen\" é.icc", "/home/a/A\\b \"c\"\té.icc",
               "# GIMP gimprc\n\n(color-management\n    (mode display)\n"
               "    (display-profile \"/home/a/A\\\\b \\\"c\\\"\\té.icc\")\n"
               "    (out-of-gamut-color (color-rgb 1 0 1))\n    (rgb-profile \"${gimp_dir}/x.icc\"))\n"
               "(display-profile \"/home/a/.local/share/icc/My \\\"Screen\\\" \\303\\251.icc\")\n"},
              {"a control character in octal", "(color-management (rgb-profile \"a\"))", "a", "a\x01",
               "(color-management (rgb-profile \"a\\001\"))"},
          });
}

TEST(XsaneRcFormat, ReadsAndWritesAsXsaneDoes)
{
    // In this format key and value are quoted strings on lines of their own, so a value is known
    // only by the line before it.
    const auto xsane = XsaneRcFormat({{"xsane-scanner-default-color-icm-profile"}});
    // The unquoted 1 must not upset the pairing of keys with values. Only quotes and backslashes
    // are escaped in the new value; é stays raw.
    check(*xsane, {{"the value after its key; a value saying the same under another key untouched",
                    "\"xsane-device-preferences\"\n\"/p/a.icc\"\n\"xsane-enable-color-management\"\n1\n"
                    "\"xsane-scanner-default-color-icm-profile\"\n\"/p/a.icc\"\n",
                    "/p/a.icc", "/p/\"b\" \\ é.icc",
                    "\"xsane-device-preferences\"\n\"/p/a.icc\"\n\"xsane-enable-color-management\"\n1\n"
                    "\"xsane-scanner-default-color-icm-profile\"\n\"/p/\\\"b\\\" \\\\ é.icc\"\n"}});
}

TEST(XmlAttributeFormat, ReadsAndWritesAsInkscapeAndQtDo)
{
    // Element name, then the id it must carry, then the attributes to read. The id matters because
    // softproof is a group element with a uri as well.
    const auto inkscape = XmlAttributeFormat("group", "displayprofile", {{"uri"}});
    // The comment at the top holds an identical element, so a plain text search would change the
    // wrong place. The sample also leaves its outer elements unclosed, so values must be found
    // without demanding a complete document. In the new value & < > and the double quote become
    // entities, while the apostrophe stays since the attribute is in double quotes.
    check(*inkscape, {{"the display group's uri, not the soft-proofing one's",
                       "<?xml version=\"1.0\"?>\n<!-- <group id=\"displayprofile\" uri=\"/p/a.icc\"/> -->\n"
                       "<inkscape>\n  <group id=\"options\">\n    <group\n       id=\"displayprofile\"\n"
                       "       uri=\"/p/a.icc\" enable=\"1\" />\n    <group id=\"softproof\" uri=\"/p/a.icc\" />\n",
                       "/p/a.icc", "/p/R&D <\"1\">'s.icc",
                       "<?xml version=\"1.0\"?>\n<!-- <group id=\"displayprofile\" uri=\"/p/a.icc\"/> -->\n"
                       "<inkscape>\n  <group id=\"options\">\n    <group\n       id=\"displayprofile\"\n"
                       "       uri=\"/p/R&amp;D &lt;&quot;1&quot;&gt;'s.icc\" enable=\"1\" />\n"
                       "    <group id=\"softproof\" uri=\"/p/a.icc\" />\n"}});
    // The empty id asks for no particular one: the CMS elements here carry none.
    const auto scribus = XmlAttributeFormat("CMS", "", {{"DPMo"}, {"DPPr"}});
    // &#233; is é by its decimal code point and &amp; is read as a plain ampersand, so the decoded
    // text can match. Only the text between the quotes is replaced, so a single-quoted attribute
    // stays single-quoted and an apostrophe in its new value has to become &apos;.
    check(*scribus, {{"entities read, the other attributes untouched",
                      "<SCRIBUSRC><CMS DPSo=\"0\" DPMo=\"Caf&#233; &amp; Bar\" DPPr='It&apos;s'/></SCRIBUSRC>",
                      "Café & Bar", "Screen \"2\"",
                      "<SCRIBUSRC><CMS DPSo=\"0\" DPMo=\"Screen &quot;2&quot;\" DPPr='It&apos;s'/></SCRIBUSRC>"},
                     {"a single-quoted value keeps its quotes", "<CMS DPPr='It&apos;s'/>", "It's", "Y'z",
                      "<CMS DPPr='Y&apos;z'/>"}});
    // XML 1.0 does not allow this character even as a numeric reference, so escaping is no way
    // out.
    EXPECT_FALSE(scribus->Encode("a\x01", {})) << "a control character cannot be held";
}

TEST(JsonFormat, ReadsAndWritesAsQtDoes)
{
    const auto kwin = JsonFormat({{"iccProfilePath"}});
    // The two objects differ in order: connectorName comes before the path in the first and after
    // it in the second, so the context can't be taken from what was read so far.
    const std::string file = "[\n    {\n        \"data\": [\n            {\n                \"connectorName\": \"DP-1\",\n"
                             "                \"iccProfilePath\": \"/p/\\u00e9 \\\"a\\\".icc\",\n                \"scale\": 1\n"
                             "            },\n            {\n                \"iccProfilePath\": \"/p/other.icc\",\n"
                             "                \"connectorName\": \"HDMI-A-1\"\n            }\n        ],\n"
                             "        \"name\": \"outputs\"\n    }\n]\n";
    const std::vector<Value> found = kwin->Find(file);
    // Stops the test here on a wrong count, since the lines below index both elements.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "/p/é \"a\".icc");
    EXPECT_EQ(found[0].context, "DP-1");
    EXPECT_EQ(found[1].context, "HDMI-A-1") << "the object's name, wherever it stands";
    std::string expected = file;
    // The length is that of the escaped text as it stands in the file, 19 bytes, not the 13 of the
    // decoded one.
    expected.replace(expected.find("/p/\\u00e9"), std::string("/p/\\u00e9 \\\"a\\\".icc").size(), "/p/b\\\\c\\t\\u0001é.icc");
    check(*kwin, {{"an escaped path", file, "/p/é \"a\".icc", "/p/b\\c\t\x01é.icc", expected}});
    // If each open bracket took another level of the call stack without limit, input like this
    // could exhaust it. The expected answer is simply no values.
    EXPECT_TRUE(kwin->Find(std::string(10000, '[')).empty()) << "nesting too deep for any settings file";
    const std::vector<Value> nested = kwin->Find("{\"iccProfilePath\": \"/a\", \"o\": {\"iccProfilePath\": \"/b\"}}");
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0].text, "/a") << "in the order of the file, an object's own before those it holds";
}

TEST(PpdFormat, ReadsAndWritesAsCupsDoes)
{
    const auto ppd = PpdFormat("cupsICCProfile");
    // An entry is the keyword, an option, a slash and its readable name, then the quoted value.
    // The last line's keyword only begins with the one sought.
    const std::string file = "*PPD-Adobe: \"4.3\"\n*cupsICCProfile RGB.Plain/Plain Paper: \"/p/a.icc\"\n"
                             "*cupsICCProfile RGB.Photo/Photo: \"/p/b.icc\"\n*cupsICCProfileX: \"/p/a.icc\"\n";
    const std::vector<Value> found = ppd->Find(file);
    // Two, not three: cupsICCProfileX is a different keyword.
    ASSERT_EQ(found.size(), 2u);
    // The context is the option in front of the slash, not the readable name "Plain Paper" after
    // it.
    EXPECT_EQ(found[0].context, "RGB.Plain");
    check(*ppd, {{"one option's file", file, "/p/a.icc", "/p/c d.icc",
                  "*PPD-Adobe: \"4.3\"\n*cupsICCProfile RGB.Plain/Plain Paper: \"/p/c d.icc\"\n"
                  "*cupsICCProfile RGB.Photo/Photo: \"/p/b.icc\"\n*cupsICCProfileX: \"/p/a.icc\"\n"}});
    // The value ends at the next double quote, so one inside a path would cut it short.
    EXPECT_FALSE(ppd->Encode("/p/\"q\".icc", {})) << "a quote cannot be held";
}

// Damaged files give what can be read, never read past their end, and
// end (a stray '}' in a list once held the JSON reader for ever).
TEST(SettingsFormats, DamagedFilesAreReadSafely)
{
    // All six look for the same short key, so one set of broken texts can reach the value parsing
    // of each.
    const std::unique_ptr<Format> formats[] = {
        IniFormat(IniDialect::KConfig, "", {{"k"}}),
        GimpRcFormat("color-management", {{"k"}}),
        XsaneRcFormat({{"k"}}),
        XmlAttributeFormat("e", "", {{"k"}}),
        JsonFormat({{"k"}}),
        PpdFormat("k"),
    };
    const std::string damaged[] = {"", "k=\\", "(color-management (k \"a\\", "\"k\"\n\"a\\", "<e k=\"a", "<e k=", "{\"k\": \"\\u12",
                                   "{\"k\"", "[}", "[{\"k\": \"a\"} }]", "*k x: \"a", "<!-- <e k=\"a\"",
                                   std::string("k=\0\n", 4)};
    // Every format gets every text, also those in another format's syntax. Whether a value is
    // found is left open; if one is, its end may equal the file size but not exceed it.
    for (const auto &format : formats)
        for (const std::string &file : damaged)
            for (const Value &value : format->Find(file))
                EXPECT_LE(value.end, file.size());
}

} // namespace
