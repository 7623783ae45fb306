#pragma once
// A column of one of the header's facts (version, class, colour space),
// hidden until the user shows it from the header's menu.

#include "app/ReadingColumn.h"
#include "profile/ProfileFacts.h"

#include <optional>

class FactColumn : public ReadingColumn<std::optional<HeaderFacts>> {
    Q_OBJECT
public:
    FactColumn(QString title, std::string HeaderFacts::*fact, QObject *parent = nullptr);

    QString title() const override { return m_title; }
    QVariant data(const FileRow &row, int role) override;

private:
    QString m_title;
    std::string HeaderFacts::*m_fact;
};
