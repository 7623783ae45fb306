#include "rename/DescriptionStatus.h"

#include "Dstrmath/UserError.h"
#include "profile/ProfileDescription.h"
#include "rename/ProfilePath.h"


DescriptionStatus ReadDescriptionStatus(const std::filesystem::path &path)
{
    DescriptionStatus status;
    try {
        DescriptionText read = ReadProfileDescription(path);
        status.description = std::move(read.text);
        status.asciiPart = std::move(read.asciiPart);
    } catch (const UserError &error) {
        status.reason = error.what();
        return status;
    }
    status.readable = true;
    status.matchesFileName = status.description == SplitProfilePath(path).name;
    return status;
}
