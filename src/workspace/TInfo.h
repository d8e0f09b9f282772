#pragma once
// The information window of the "?" menu: the program's picture with its version and the credits,
// without a frame, centred on the main window; a click or Esc closes it.

#include <QDialog>
#include <QString>

class QAction;
class QLabel;

class TInfo : public QDialog {
    Q_OBJECT
public:
    // The version is the start-up window's.
    explicit TInfo(const QString& version, QWidget* parent = nullptr);
    ~TInfo() override;

    void ShowModal() { exec(); }
    void FormShow();

    QString Version;
    QLabel* Image1;
    QLabel* lbVersia;
    QLabel *Label2, *Label3, *Label4;
    QAction* aExit;

    // The picture: a sheet with rounded corners, clear around them.
    static QPixmap picture();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one information window, once it has been opened.
extern TInfo* Info;
