#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;
class QPainter;
class QRectF;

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

// The application's picture, a closed ledger with the year's balance lines, drawn in `cadre`: the splash
// shows it, and every window of the run carries it as its icon (IconeApplication), in place of the
// toolkit's own logo that list windows would show otherwise.
void DessinerRegistre(QPainter& peintre, const QRectF& cadre);
QIcon IconeApplication();
