#pragma once

#include "MessageKelm.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// The message dialog, built at run time: the type's title and icon, the text word-wrapped within a client
// width of at most 600 pixels (300 at least), one 80-pixel button per member of the set, centred, and Esc
// answering Cancel, else No, else OK.
//
// It stays above every other window through the window manager's stay-on-top hint, asked for before it is
// shown: the same effect as re-raising it from a companion thread every 200 ms, without a thread touching
// a window, and without the delay that such a thread adds when the dialog closes.
class TAideEscForm : public QDialog {
    Q_OBJECT

public:
    TAideEscForm(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide);

    // The result that Esc gives; none (0) leaves Esc without effect.
    TModalResult ResultatEchap = mrNone;
    int HelpContext = 0;

    QLabel* Libelle() const { return m_libelle; }
    QLabel* Image() const { return m_image; }
    const QList<QPushButton*>& Boutons() const { return m_boutons; }

    // Closing the window by its frame answers Cancel, as any closed modal window does.
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    void CreerBoutons(TMsgDlgButtons boutons);
    void BoutonAideClick();
    void Disposer(const QString& texte);

    QLabel* m_libelle = nullptr;
    QLabel* m_image = nullptr;
    QList<QPushButton*> m_boutons;
};
