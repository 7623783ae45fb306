/* The yardstick for listing: each profile of the folders given (.icc and
 * .icm, any case) with its description, as Little CMS reads it. */
#include <dirent.h>
#include <lcms2.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

static int isProfileName(const char *name)
{
    /* Requiring more than four characters keeps the pointer `name + length - 4` inside the string
       and turns away a file called just ".icc"; "a.icc", with five, passes. */
    const size_t length = strlen(name);
    return length > 4 && (strcasecmp(name + length - 4, ".icc") == 0 || strcasecmp(name + length - 4, ".icm") == 0);
}

int main(int argc, char **argv)
{
    char path[4096];
    wchar_t description[512];
    char text[2048];
    /* The %ls below converts wide characters to the locale's encoding; in the "C" locale a program
       starts with, a description outside ASCII could fail to convert. */
    setlocale(LC_ALL, "");
    for (int i = 1; i < argc; ++i) {
        DIR *folder = opendir(argv[i]);
        if (!folder)
            continue;
        for (struct dirent *entry; (entry = readdir(folder)) != NULL;) {
            if (!isProfileName(entry->d_name))
                continue;
            snprintf(path, sizeof path, "%s/%s", argv[i], entry->d_name);
            cmsHPROFILE profile = cmsOpenProfileFromFile(path, "r");
            /* Cleared for each file, so a profile that does not open or yields no description
               prints an empty column, not the previous file's text. */
            text[0] = '\0';
            if (profile) {
                if (cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", description, 512) > 0)
                    snprintf(text, sizeof text, "%ls", description);
                cmsCloseProfile(profile);
            }
            printf("%s\t%s\n", path, text);
        }
        closedir(folder);
    }
    return 0;
}
