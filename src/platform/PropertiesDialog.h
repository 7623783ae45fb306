#pragma once
// A file's properties: what the file system says of it, then what a
// reader given says of its contents, read on a worker; the whole within
// the screen it opens on, scrolling inside where it needs more.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QFormLayout;
class QLabel;
class QScrollArea;

// What the dialog shows below the file's own rows: label and value rows,
// then a table (one row per item, under `tableHeaders`).
struct PropertySection {
    // A picture above the rows, made on the GUI thread; none when empty.
    std::function<QWidget *()> makeWidget = {};
    std::vector<std::pair<QString, QString>> rows;
    QString tableName; // its accessible name
    QStringList tableHeaders;
    std::vector<QStringList> tableRows;
};

// Called on a worker thread.
using PropertiesReader = std::function<PropertySection(const QString &path)>;

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(const QString &path, const PropertiesReader &reader, QWidget *parent = nullptr);

private:
    void addRow(const QString &label, const QString &value);
    void addSection(const PropertySection &section);
    // As large as its contents, but no larger than the screen's free part.
    void fitScreen();

    QScrollArea *m_scroll;
    QFormLayout *m_form;
    QLabel *m_reading = nullptr;
};
