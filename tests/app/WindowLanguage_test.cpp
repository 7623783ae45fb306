// The window in the user's language: German under a German locale,
// English otherwise. ctest runs this twice, with LANG=de_DE.UTF-8 and
// with LANG=C.

#include "app/DescriptionColumn.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "rename/RenameRequest.h"
#include "support/EnglishLeft.h"
#include "support/TempDir.h"
#include "support/TestProfiles.h"
#include "support/TestSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFontDatabase>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

// The texts one run expects. Both tables below fill the members by position, so a new one must
// take the same place in each.
struct Texts {
    QString renameButton, exitButton, prompt, myProfiles, description, size, verify, loading, notFound;
};

const Texts English = {"rename ICC profile", "exit", "please select an ICC profile to rename", "my profiles",
                       "Description", "Size", "verify", "Loading...", "file not found! x"};
const Texts German = {"ICC-Profil umbenennen", "beenden", "bitte wählen Sie ein ICC-Profil zum Umbenennen",
                      "meine Profile", "Beschreibung", "Größe", "prüfen", "Wird geladen …",
                      "Datei nicht gefunden! x"};

} // namespace

class WindowLanguageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Read straight from the environment and not from the code under test, so that a wrong choice
    // of language there shows up as a difference.
    bool m_german = qEnvironmentVariable("LANG").startsWith("de");
    const Texts &expected() const { return m_german ? German : English; }

private slots:
    void initTestCase()
    {
        // Registers the compiled-in translations by hand, which resources linked from a static
        // library need, and must come before they are looked up under ":/translations".
        Q_INIT_RESOURCE(translations);
        // Settings go to a temporary folder, so that those of the person running the tests have no
        // influence.
        UseFreshSettings(m_config.path());
        QGuiApplication::setApplicationDisplayName("Quillet");
        // The result must be true in the German run and false in the other, so a German run
        // without its translation fails here at once.
        QCOMPARE(Application::installTranslations(QLocale::system(), QStringLiteral(":/translations")), m_german);
    }

    void theWindowSpeaksTheUsersLanguage()
    {
        // Built after initTestCase() has installed the translations, from which its texts are
        // taken.
        MainWindow window;
        QCOMPARE(window.renamePanel()->renameButton()->text(), expected().renameButton);
        // The accessible name is what a screen reader speaks, so it has to be translated along
        // with the visible text.
        QCOMPARE(window.renamePanel()->renameButton()->accessibleName(), expected().renameButton);
        QCOMPARE(window.renamePanel()->exitButton()->text(), expected().exitButton);
        QCOMPARE(window.renamePanel()->prompt()->text(), expected().prompt);
        QCOMPARE(window.myProfilesButton()->text(), expected().myProfiles);
        const QAbstractItemModel *model = window.profileList()->model();
        QCOMPARE(model->headerData(DescriptionColumnIndex, Qt::Horizontal).toString(), expected().description);
        QCOMPARE(model->headerData(FileListModel::SizeColumn, Qt::Horizontal).toString(), expected().size);
        QStringList actions;
        for (const QAction *action : window.profileList()->actions())
            actions << action->text();
        // The texts are gathered first, so that a failure can print what the list offers instead.
        QVERIFY2(actions.contains(expected().verify), qPrintable(actions.join(", ")));
        SplashScreen splash;
        QCOMPARE(splash.loading()->text(), expected().loading);
    }

    // The core's messages as the message box shows them.
#ifndef Q_OS_WIN
    // Chinese and Japanese profile names are drawn with their glyphs, not
    // as boxes: the set-up installs a font that has them (Windows has its
    // own).
    // Counts in the plural the language gives them, English's too.
    void countsTakeTheirPlural()
    {
        // Qt puts the number in for %n and picks the plural form from a loaded translation.
        // Without one the result would be "1 error(s)", so the English run needs a translation for
        // its plurals too.
        const auto count = [](const char *text, int n) { return QCoreApplication::translate("MainWindow", text, nullptr, n); };
        QCOMPARE(count("%n error(s)", 1), m_german ? QStringLiteral("1 Fehler") : QStringLiteral("1 error"));
        QCOMPARE(count("%n warning(s)", 2), m_german ? QStringLiteral("2 Warnungen") : QStringLiteral("2 warnings"));
        QCOMPARE(count("%n warning(s)", 1), m_german ? QStringLiteral("1 Warnung") : QStringLiteral("1 warning"));
    }

    void cjkNamesHaveAFont()
    {
        // Asks only whether some installed font claims the writing system; nothing is drawn.
        for (const auto system : {QFontDatabase::SimplifiedChinese, QFontDatabase::Japanese})
            QVERIFY2(!QFontDatabase::families(system).isEmpty(), "no font for it: fonts-noto-cjk is missing");
    }
#endif

    // The properties' labels, the colour figures' among them, in the
    // user's language; the command's keys stay as scripts read them.
    void thePropertiesSpeakTheUsersLanguage()
    {
        // A profile that a system package installs; where it is missing the test is skipped and
        // does not fail.
        const QString srgb = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");
        if (!QFileInfo::exists(srgb))
            QSKIP("colord-data is not installed");
        const PropertySection section = MainWindow::profileProperties(srgb);
        QStringList labels;
        for (const auto &row : section.rows)
            labels << row.first;
        const QStringList wanted = m_german ? QStringList{"Beschreibung:", "Farbraum:", "Profil-ID:"}
                                            : QStringList{"description:", "colour space:", "profile ID:"};
        for (const QString &label : wanted)
            QVERIFY2(labels.contains(label), qPrintable(labels.join(", ")));
        if (section.makeWidget) // Little CMS is there: the figures too
            QVERIFY2(labels.contains(m_german ? "Weiß des Geräts:" : "device white:"), qPrintable(labels.join(", ")));
    }

    // A German user meets no English: not in the window, its menus and
    // marks, nor in what verify, repair, rename, properties and About say.
    void noEnglishLeftInGerman()
    {
        if (!m_german)
            QSKIP("the window in German only");
        QTemporaryDir folder;
        const auto write = [&](const QString &name, const std::vector<std::uint8_t> &bytes) {
            WriteFileBytes(folder.filePath(name).toStdString(), bytes);
        };
        // The five files differ so that the window has different things to say: a good profile,
        // one whose description is not its file name, one with its last three bytes cut off, one
        // with a blank description, and plain text.
        std::vector<std::uint8_t> cut = SmallProfile("Cut");
        cut.resize(cut.size() - 3);
        write("Foo.icc", SmallProfile("Foo"));
        write("Other.icc", SmallProfile("Foo"));
        write("Cut.icc", cut);
        write("Blank.icc", SmallProfile(" "));
        write("Notes.icc", {'n', 'o', 't', 'e', 's'});

        QStringList shown;
        std::size_t messages = 0;
        // Collects each message in place of a box, which would wait for a click. The counter lets
        // the steps below wait for a new message.
        setMessageHandler([&](const std::string &text, const std::string &detail) {
            shown << QString::fromStdString(text + "\n" + detail);
            ++messages;
        });
        // A failing QVERIFY returns from the function, so the handler, which refers to local
        // variables, is removed by a guard. Being declared before the window, the guard runs after
        // the window is gone.
        const auto restore = qScopeGuard([] { setMessageHandler({}); });
        MainWindow window;
        window.show();
        QVERIFY(window.openPath(folder.path()));
        FileListView *list = window.profileList();
        // The folder and its descriptions are read while the event loop runs. The texts are
        // gathered only when all five rows are there and no description is still being read.
        QTRY_COMPARE(list->fileModel()->rowCount(), 5);
        QTRY_VERIFY(!window.descriptionColumn()->reading());

        const QAbstractItemModel *model = list->model();
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->headerData(column, Qt::Horizontal).toString();
        // Selects the row whose first column shows the name. If there is none, the selection stays
        // as it was.
        const auto select = [&](const QString &name) {
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, 0).data().toString() == name)
                    list->setCurrentIndex(model->index(row, 0));
        };
        // Tool tips and accessible descriptions are read as well as the visible text, since
        // English could be left in any of the three.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)})
                    shown << model->index(row, column).data(role).toString();
        for (const QString &name : {"Foo.icc", "Cut.icc", "Blank.icc", "Notes.icc"}) {
            select(name);
            // Verifying must add at least one message to this count and repairing at least one
            // more. Both are waited for, as a result may arrive after the call returns.
            const std::size_t before = messages;
            window.verifySelected();
            QTRY_VERIFY2(messages > before, qPrintable(name));
            window.repairSelected(RepairWhere::NewFile);
            QTRY_VERIFY2(messages > before + 1, qPrintable(name));
            const PropertySection properties = MainWindow::profileProperties(folder.filePath(name));
            for (const auto &[label, value] : properties.rows)
                shown << label << value;
            shown << properties.tableName << properties.tableHeaders;
            for (const QStringList &row : properties.tableRows)
                shown << row;
        }
        const QString srgb = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");
        if (QFileInfo::exists(srgb))
            for (const auto &[label, value] : MainWindow::profileProperties(srgb).rows)
                shown << label << value;
        select("Foo.icc");
        // One name is taken and the other holds a slash, so both are refused with a message and
        // Foo.icc stays in place for the second round.
        for (const QString &name : {"Other", "a/b"}) {
            window.renamePanel()->newNameEdit()->setText(name);
            const std::size_t before = messages;
            QTest::mouseClick(window.renamePanel()->renameButton(), Qt::LeftButton);
            QTRY_VERIFY2(messages > before, qPrintable(name));
        }

        // The search goes through all levels of children and runs after the steps above, so it
        // also sees texts that those steps changed.
        for (const QWidget *widget : window.findChildren<QWidget *>()) {
            shown << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                shown << label->text();
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                shown << button->text();
        }
        for (const QAction *action : window.findChildren<QAction *>())
            shown << action->text() << action->toolTip();
        QAction *about = nullptr;
        // Found by its German text, so a missing translation of this entry already fails the check
        // that follows.
        for (QAction *action : window.findChildren<QAction *>())
            if (action->text() == QStringLiteral("Über Quillet"))
                about = action;
        QVERIFY(about);
        // Triggering the action blocks while the modal box is open, so the box is read and closed
        // from this timer, which runs in the box's own event loop. It has to be started before the
        // trigger.
        QTimer poll; // until the box is up, however long its platform takes
        connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                // Stopped first, so that the labels are collected only once.
                poll.stop();
                for (const QLabel *label : dialog->findChildren<QLabel *>())
                    shown << label->text();
                dialog->close();
            }
        });
        poll.start(10);
        about->trigger();

        const std::string all = shown.join('\n').toStdString();
        // The English to look for comes from the translation file in the source tree, so the test
        // needs no word list of its own.
        const std::vector<std::string> left = EnglishLeftIn(all, EnglishRuns(QUILLET_SOURCE_DIR "/translations/quillet_de.ts"));
        QVERIFY2(left.empty(), qPrintable(QString::fromStdString(std::accumulate(
                                   left.begin(), left.end(), std::string(), [](std::string a, const std::string &b) {
                                       // Puts each piece found in brackets; the whole collected
                                       // text follows, to show where it came from.
                                       return a + "[" + b + "] ";
                                   })) + "\n" + QString::fromStdString(all)));
    }

    void messagesFromTheCoreAreTranslated()
    {
        std::string shown;
        setMessageHandler([&](const std::string &text, const std::string &detail) { shown = text + " " + detail; });
        showMessage(renameText::FileNotFound, "x");
        // Removed before the comparison, which returns from the function on failure and would
        // leave a handler that refers to a dead local variable.
        setMessageHandler({});
        QCOMPARE(QString::fromStdString(shown), expected().notFound);
    }
};

QTEST_MAIN(WindowLanguageTest)
#include "WindowLanguage_test.moc"
