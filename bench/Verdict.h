#pragma once
// Every row of a benchmark says whether its goal is met, so that a run
// cannot show a miss as a figure among others.

inline const char *Verdict(bool met)
{
    return met ? "met" : "missed";
}
