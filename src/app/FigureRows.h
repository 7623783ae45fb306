#pragma once
// The colour figures as the properties view shows them: the command's
// keys, each with its value in the user's words and numbers (--info keeps
// its own, for scripts).

#include "colour/ColourFigures.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <utility>
#include <vector>

class FigureRows {
    Q_DECLARE_TR_FUNCTIONS(FigureRows)
public:
    static std::vector<std::pair<std::string, QString>> of(const ColourFigures &figures);
};
