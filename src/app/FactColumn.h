#pragma once
// A column of one of the header's facts (version, class, colour space),
// hidden until the user shows it from the header's menu.

#include "app/ReadingColumn.h"
#include "profile/ProfileFacts.h"

#include <optional>

class TFactColumn : public TReadingColumn<std::optional<HeaderFacts>> {
    Q_OBJECT
public:
    TFactColumn(QString title, std::string HeaderFacts::*fact, QObject *parent = nullptr);

    QString Title() const override { return m_title; }
    QVariant Data(const TListRow &row, int role) override;

private:
    QString m_title;
    std::string HeaderFacts::*m_fact;
};
