#pragma once

#include "MessageKelm.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

// The first-start dialog: where the INI file of the last user name goes.
class TfrmFichIni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFichIni(QWidget* parent = nullptr);

    QLineEdit* cedNom;
    QToolButton* BitBtnFich;
    QPushButton* btOK;
    QPushButton* btAnnuler;

    // The save dialog that picks the file; the chosen name, expanded to a full path, goes to cedNom.
    void BitBtnFichClick();
};

// Shows the dialog with `chemin` and reads the path back into it (also after Cancel).
TModalResult OuvrirFichIni(QString& chemin);
