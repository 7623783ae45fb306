#pragma once
// GoogleTest row names from a case's `name`, which may hold spaces.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct RowName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};
