#pragma once
// That work runs for the window, and which: a moving bar and the words of
// the newest job still running. It shows once a job has run for a moment
// (a quick one would only flash) and goes when the last one ends. How far
// a job has got is not known: the bar says it runs, not how much is left.

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

class WorkIndicator : public QWidget {
    Q_OBJECT
public:
    explicit WorkIndicator(QWidget *parent = nullptr);

    // A job begun, said in `doing` ("verifying Foo.icc..."); end it with
    // the number given.
    int begin(const QString &doing);
    void end(int job);
    bool busy() const { return !m_jobs.empty(); }
    QString doing() const;

    static constexpr int DelayMs = 400;

private:
    void showJobs();

    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer *m_delay;
    std::vector<std::pair<int, QString>> m_jobs; // in the order begun
    int m_next = 0;
};
