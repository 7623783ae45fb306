// The window in the user's language: German under a German locale,
// English otherwise. ctest runs this twice, with LANG=de_DE.UTF-8 and
// with LANG=C.

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "rename/RenameRequest.h"
#include "support/TestSettings.h"

#include <QAction>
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

namespace {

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
    bool m_german = qEnvironmentVariable("LANG").startsWith("de");
    const Texts &expected() const { return m_german ? German : English; }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(translations);
        UseFreshSettings(m_config.path());
        QGuiApplication::setApplicationDisplayName("Quillet");
        QCOMPARE(Application::installTranslations(QLocale::system(), QStringLiteral(":/translations")), m_german);
    }

    void theWindowSpeaksTheUsersLanguage()
    {
        MainWindow window;
        QCOMPARE(window.renamePanel()->renameButton()->text(), expected().renameButton);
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
        const auto count = [](const char *text, int n) { return QCoreApplication::translate("MainWindow", text, nullptr, n); };
        QCOMPARE(count("%n error(s)", 1), m_german ? QStringLiteral("1 Fehler") : QStringLiteral("1 error"));
        QCOMPARE(count("%n warning(s)", 2), m_german ? QStringLiteral("2 Warnungen") : QStringLiteral("2 warnings"));
        QCOMPARE(count("%n warning(s)", 1), m_german ? QStringLiteral("1 Warnung") : QStringLiteral("1 warning"));
    }

    void cjkNamesHaveAFont()
    {
        for (const auto system : {QFontDatabase::SimplifiedChinese, QFontDatabase::Japanese})
            QVERIFY2(!QFontDatabase::families(system).isEmpty(), "no font for it: fonts-noto-cjk is missing");
    }
#endif

    // The properties' labels, the colour figures' among them, in the
    // user's language; the command's keys stay as scripts read them.
    void thePropertiesSpeakTheUsersLanguage()
    {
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

    void messagesFromTheCoreAreTranslated()
    {
        std::string shown;
        setMessageHandler([&](const std::string &text, const std::string &detail) { shown = text + " " + detail; });
        showMessage(renameText::FileNotFound, "x");
        setMessageHandler({});
        QCOMPARE(QString::fromStdString(shown), expected().notFound);
    }
};

QTEST_MAIN(WindowLanguageTest)
#include "WindowLanguage_test.moc"
