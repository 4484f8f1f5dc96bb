#pragma once

#include <QWidget>

class QLabel;

// The splash window shown while the session is built, until the main window first shows.
class TfrmIntro : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIntro(QWidget* parent = nullptr);

    QLabel* lVersion;

protected:
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;
    void paintEvent(QPaintEvent* evenement) override;
};

// The splash of the run; empty when none is shown.
extern TfrmIntro* frmIntro;
