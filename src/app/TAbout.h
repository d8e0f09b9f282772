#pragma once
// The start-up window: shows the program's picture while the databases open, writes the start-up
// log "norel.log", and stays alive for the whole run as the holder of the version, the start
// failure flag and the note password.

#include "data/module/TDM4.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QString>

class QLabel;

// The data module reports a failed start through StartupHost::StartFailed(), while the other
// windows read the start window's flag of the same name. A class cannot have both, so this layer
// takes the call and hands it on under another name.
class AboutStartupHost : public StartupHost {
public:
    void StartFailed() final { failStart(); }

protected:
    virtual void failStart() = 0;
};

class TAbout : public QDialog, public AboutStartupHost {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);
    ~TAbout() override;

    // Opens (or creates) "norel.log" in the current folder for appending and writes the record's
    // header. Showing the window for the first time runs it.
    void FormActivate();
    // Writes one line while the log is open; a leading "dbo." is dropped.
    void WriteLog(const QString& Text) override;
    // Ends the record with a line holding one blank and closes the log.
    void CloseLog() override;
    void ShowMessage(const QString& text) override;
    // The name of this computer for the log.
    QString ReadComputerName() const;

    // The window that a failed start closes.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // The log's operating-system line from the kernel's name and release text ("6.1.0-18-amd64").
    static QString osVersionText(const QString& name, const QString& release);

    // The folder of the log: the current folder at activation.
    QString StartDir;
    QString Version = QStringLiteral("2.0.0.0");
    QString Edition = QStringLiteral("LT");
    // The note cipher's password; nothing sets it.
    QString CipherKey;
    // Set when a database could not be opened; the main window then leaves without asking.
    bool StartFailed = false;
    // WriteLog writes only while it is set.
    bool LogOpen = false;
    QFile LogFile;

    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void failStart() override;

private:
    void writeLine(const QString& text);

    QPointer<QWidget> mainWindow_;
    bool activated_ = false;
};
