#pragma once
// A column of one of the header's facts (version, class, colour space),
// hidden until the user shows it from the header's menu. The facts come
// with the file's other readings: one read for every column.

#include "app/ProfileReadings.h"
#include "platform/FileList.h"

class FactColumn : public FileListColumn {
    Q_OBJECT
public:
    FactColumn(QString title, std::string HeaderFacts::*fact, ProfileReadings *readings, QObject *parent = nullptr);

    QString title() const override { return m_title; }
    QVariant data(const FileRow &row, int role) override;

private:
    QString m_title;
    std::string HeaderFacts::*m_fact;
    ProfileReadings *m_readings;
};
