#include "platform/FileList.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A column that keeps what the list told it, in order.
class TellingColumn : public FileListColumn {
public:
    QString title() const override { return QStringLiteral("told"); }
    QVariant data(const FileRow &, int) override { return {}; }
    void found(const FileRows &rows) override { told.push_back({QStringLiteral("found"), names(rows)}); }
    void shown(const FileRows &rows) override { told.push_back({QStringLiteral("shown"), names(rows)}); }

    std::vector<std::pair<QString, QStringList>> told;

private:
    static QStringList names(const FileRows &rows)
    {
        QStringList names;
        for (const FileRow &row : *rows)
            names.append(row.name);
        return names;
    }
};

} // namespace

class FileListTest : public QObject {
    Q_OBJECT

private slots:
    // A column may start on the rows of a folder of thousands while they
    // are sorted: it is given them as found, then as shown, sorted, the
    // files the filter takes and no others.
    void aColumnIsGivenTheRowsFoundBeforeTheyAreShown()
    {
        QTemporaryDir folder;
        // Letters alone, of one length: every locale sorts them alike.
        QStringList names;
        for (int i = 0; i < 1500; ++i)
            names.append(QStringLiteral("p") + QChar(u'a' + i / 676) + QChar(u'a' + i / 26 % 26) + QChar(u'a' + i % 26) +
                         QStringLiteral(".icc"));
        for (const QString &name : names + QStringList{QStringLiteral("notes.txt")}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FileListModel model;
        TellingColumn column;
        model.addColumn(&column);
        QSignalSpy listed(&model, &FileListModel::listed);
        model.read(folder.path(), [](const std::filesystem::path &name) { return name.extension() == ".icc"; });
        QVERIFY(listed.wait());

        const auto found = std::find_if(column.told.begin(), column.told.end(),
                                        [](const auto &told) { return told.first == QLatin1String("found"); });
        QVERIFY(found != column.told.end());
        QStringList foundNames = found->second;
        foundNames.sort();
        QCOMPARE(foundNames, names);
        QCOMPARE(column.told.back().first, QStringLiteral("shown"));
        QVERIFY(found < column.told.end() - 1);
        QCOMPARE(column.told.back().second, names);
    }
};

QTEST_MAIN(FileListTest)
#include "FileList_test.moc"
